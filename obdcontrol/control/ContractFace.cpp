// The host/control contract: record header, note, printing, export and the
// vertical tool bar.
#include "ContractFace.h"

#include "ObdControlIds.h"
#include "ObdTexts.h"

#include "kvcom/SafeArray.h"

#include <optional>
#include <vector>

namespace obdcontrol {

namespace {

constexpr long kRecordDataType = 9;

HRESULT CopyHeader(const kvcom::unique_bstr& value, BSTR* out) {
    if (!out)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *out = value.get() ? ::SysAllocStringLen(value.get(), value.length()) : nullptr;
    return (*out || !value.get()) ? S_OK : E_OUTOFMEMORY;
}

// A null automation string stays null in the record (it is stored apart from
// an empty one).
std::optional<CWString> HeaderText(const kvcom::unique_bstr& b) {
    if (!b.get())
        return std::nullopt;
    return CWString(b.c_str());
}

kvcom::unique_bstr FromHeader(const std::optional<CWString>& text) {
    return text ? kvcom::unique_bstr(text->c_str()) : kvcom::unique_bstr();
}

} // namespace

// ---- Header ----------------------------------------------------------------

void CContractFace::SetDefaultHeader() {
    progId_ = kvcom::unique_bstr(L"ObdControl.ObdController");
    description_ = kvcom::unique_bstr(L"");
    recordType_ = kvcom::unique_bstr(CWString(IDS_PROJNAME).c_str());
    equipmentMaker_ = kvcom::unique_bstr(L"");
    equipmentId_ = kvcom::unique_bstr(CWString(IDS_EQUIPMENT_DEFAULT).c_str());
    auxiliary_ = kvcom::unique_bstr(L"");
}

void CContractFace::SetEquipment(const CWString& device, const CWString& maker) {
    equipmentId_ = kvcom::unique_bstr(device.c_str());
    equipmentMaker_ = kvcom::unique_bstr(maker.c_str());
}

void CContractFace::SetRecordType(UINT textId) {
    CWString text;
    if (text.LoadString(textId))
        recordType_ = kvcom::unique_bstr(text.c_str());
    else
        recordType_.reset();
}

void CContractFace::StampRecordTime() {
    if (!LocalNow(timeStamp_))
        timeStamp_ = 0;
}

void CContractFace::WriteHeader(CRecordHeader& header) const {
    header.progId = HeaderText(progId_);
    header.description = HeaderText(description_);
    header.timeStamp = timeStamp_;
    header.recordType = HeaderText(recordType_);
    header.equipmentMaker = HeaderText(equipmentMaker_);
    header.equipmentId = HeaderText(equipmentId_);
    header.auxiliaryText = HeaderText(auxiliary_);
}

void CContractFace::ReadHeader(const CRecordHeader& header) {
    progId_ = FromHeader(header.progId);
    description_ = FromHeader(header.description);
    timeStamp_ = header.timeStamp;
    recordType_ = FromHeader(header.recordType);
    equipmentMaker_ = FromHeader(header.equipmentMaker);
    equipmentId_ = FromHeader(header.equipmentId);
    auxiliary_ = FromHeader(header.auxiliaryText);
}

// ---- IDiagnosticResult -----------------------------------------------------

HRESULT CContractFace::GetProgID(BSTR* value) const {
    return CopyHeader(progId_, value);
}
HRESULT CContractFace::GetDescription(BSTR* value) const {
    return CopyHeader(description_, value);
}

HRESULT CContractFace::GetTimeStamp(DATE* value) const {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (timeStamp_ != 0) {
        *value = timeStamp_;
        return S_OK;
    }
    return LocalNow(*value) ? S_OK : E_FAIL;
}

HRESULT CContractFace::GetRecordType(BSTR* value) const {
    return CopyHeader(recordType_, value);
}
HRESULT CContractFace::GetEquipmentID(BSTR* value) const {
    return CopyHeader(equipmentId_, value);
}
HRESULT CContractFace::GetEquipmentMfg(BSTR* value) const {
    return CopyHeader(equipmentMaker_, value);
}
HRESULT CContractFace::GetAuxiliaryInfo(BSTR* value) const {
    return CopyHeader(auxiliary_, value);
}

// ---- IDiagnosticInfo -------------------------------------------------------

HRESULT CContractFace::GetNote(BSTR* note) const {
    return CopyHeader(description_, note);
}

HRESULT CContractFace::SetNote(BSTR note) {
    description_ = kvcom::unique_bstr(note ? note : L"");
    return S_OK;
}

HRESULT CContractFace::GetRecordDataType(long* type) const {
    if (!type)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *type = kRecordDataType;
    return S_OK;
}

HRESULT CContractFace::SetRecordDataType(long type) const {
    return type == kRecordDataType ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint ------------------------------------------------------

bool CContractFace::CanPrint() const {
    CViewPane* pane = host_.ContractPane();
    return !host_.PrintingHeld() && pane && pane->CanPrint();
}

HRESULT CContractFace::PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top,
                                 long right, long bottom, short* morePages,
                                 long* bottomReached) const {
    if (!CanPrint())
        return E_FAIL;
    return host_.ContractPane()->PrintPage(reinterpret_cast<HDC>(static_cast<UINT_PTR>(dc)), page,
                                           reserved, left, top, right, bottom, morePages,
                                           bottomReached);
}

HRESULT CContractFace::BeginPrint() const {
    if (!CanPrint())
        return E_FAIL;
    return host_.ContractPane()->BeginPrint();
}

HRESULT CContractFace::EndPrint() const {
    // Without a pane there is nothing to end (the host calls it only after
    // a successful BeginPrint, which needs one).
    CViewPane* pane = host_.ContractPane();
    return pane ? pane->EndPrint() : S_OK;
}

// ---- IDiagnosticExport -----------------------------------------------------

HRESULT CContractFace::GetExportFormats(VARIANT* formats) const {
    if (!formats)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    ::VariantClear(formats);
    std::vector<std::int32_t> list;
    if (CViewPane* pane = host_.ContractPane())
        pane->GetExportFormats(list);
    if (list.empty())
        list.push_back(0);
    kvcom::unique_safearray array = kvcom::unique_safearray::vector(VT_I4, list.size());
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        LONG value = list[i];
        ::SafeArrayPutElement(array.get(), &i, &value);
    }
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = array.release();
    return S_OK;
}

HRESULT CContractFace::Export(long format, VARIANT* data) const {
    if (!data)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (format != 1 && (format < 3 || format > 6))
        return ObdError(IDS_ERR_INVALID_ARG, E_INVALIDARG);
    ::VariantClear(data);
    CViewPane* pane = host_.ContractPane();
    if (!pane)
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    HRESULT hr = pane->Export(format, data);
    if (hr == E_FAIL)
        ObdError(IDS_ERR_GENERAL, hr);
    else if (hr == E_INVALIDARG)
        ObdError(IDS_ERR_INVALID_ARG, hr);
    return hr;
}

// ---- IVerticalToolbar ------------------------------------------------------

HRESULT CContractFace::GetState(long* state) const {
    if (!state)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *state = toolbarState_;
    return S_OK;
}

HRESULT CContractFace::SetState(long state) {
    if (state == toolbarState_)
        return S_OK;
    toolbarState_ = state;
    CViewPane* pane = host_.ContractPane();
    if (pane && pane->HasToolBar())
        pane->RecalcLayout();
    return S_OK;
}

} // namespace obdcontrol
