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

// The one data type this control knows: GetRecordDataType reports it and SetRecordDataType accepts
// nothing else, so both have to use this constant.
constexpr long kRecordDataType = 9;

// Gives the caller a string of its own, to be freed with SysFreeString. A null header value is
// answered as null with S_OK, so a caller has to expect a null string on success.
HRESULT CopyHeader(const kvcom::unique_bstr& value, BSTR* out) {
    if (!out)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *out = value.get() ? ::SysAllocStringLen(value.get(), value.length()) : nullptr;
    // A null result means a failed allocation only when there was a value to copy.
    return (*out || !value.get()) ? S_OK : E_OUTOFMEMORY;
}

// A null automation string stays null in the record (it is stored apart from
// an empty one).
std::optional<CWString> HeaderText(const kvcom::unique_bstr& b) {
    if (!b.get())
        return std::nullopt;
    return CWString(b.c_str());
}

// The reverse of HeaderText: an absent text becomes a null string again, so null and empty stay
// apart over a write and a read.
kvcom::unique_bstr FromHeader(const std::optional<CWString>& text) {
    return text ? kvcom::unique_bstr(text->c_str()) : kvcom::unique_bstr();
}

} // namespace

// ---- Header ----------------------------------------------------------------

void CContractFace::SetDefaultHeader() {
    // Fields without a default text get an empty string, not null. The time stamp is not touched
    // here; ClearRecordTime resets it.
    m_progId = kvcom::unique_bstr(L"ObdControl.ObdController");
    m_description = kvcom::unique_bstr(L"");
    m_recordType = kvcom::unique_bstr(CWString(IDS_PROJNAME).c_str());
    m_equipmentMaker = kvcom::unique_bstr(L"");
    m_equipmentId = kvcom::unique_bstr(CWString(IDS_EQUIPMENT_DEFAULT).c_str());
    m_auxiliary = kvcom::unique_bstr(L"");
}

void CContractFace::SetEquipment(const CWString& device, const CWString& maker) {
    m_equipmentId = kvcom::unique_bstr(device.c_str());
    m_equipmentMaker = kvcom::unique_bstr(maker.c_str());
}

void CContractFace::SetRecordType(UINT textId) {
    CWString text;
    // When the text is missing the old type is dropped rather than kept, and GetRecordType then
    // answers null with S_OK.
    if (text.LoadString(textId))
        m_recordType = kvcom::unique_bstr(text.c_str());
    else
        m_recordType.reset();
}

void CContractFace::StampRecordTime() {
    // 0 is the mark of an unstamped record, so after a failed clock read GetTimeStamp goes on
    // answering the current time.
    if (!LocalNow(m_timeStamp))
        m_timeStamp = 0;
}

void CContractFace::WriteHeader(CRecordHeader& header) const {
    // The fields are written as they stand, and an unstamped record gets time 0. StampRecordTime
    // has to run first if the record is to carry a time.
    header.progId = HeaderText(m_progId);
    header.description = HeaderText(m_description);
    header.timeStamp = m_timeStamp;
    header.recordType = HeaderText(m_recordType);
    header.equipmentMaker = HeaderText(m_equipmentMaker);
    header.equipmentId = HeaderText(m_equipmentId);
    header.auxiliaryText = HeaderText(m_auxiliary);
}

void CContractFace::ReadHeader(const CRecordHeader& header) {
    // Replaces the whole header, the time included: a stored 0 makes the record count as unstamped
    // again. The tool bar state is not part of the header and stays.
    m_progId = FromHeader(header.progId);
    m_description = FromHeader(header.description);
    m_timeStamp = header.timeStamp;
    m_recordType = FromHeader(header.recordType);
    m_equipmentMaker = FromHeader(header.equipmentMaker);
    m_equipmentId = FromHeader(header.equipmentId);
    m_auxiliary = FromHeader(header.auxiliaryText);
}

// ---- IDiagnosticResult -----------------------------------------------------

HRESULT CContractFace::GetProgID(BSTR* value) const {
    return CopyHeader(m_progId, value);
}
HRESULT CContractFace::GetDescription(BSTR* value) const {
    return CopyHeader(m_description, value);
}

HRESULT CContractFace::GetTimeStamp(DATE* value) const {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    // A stamped record answers its own time. With 0 the current local time is answered and not
    // stored, so two calls can give different times.
    if (m_timeStamp != 0) {
        *value = m_timeStamp;
        return S_OK;
    }
    return LocalNow(*value) ? S_OK : E_FAIL;
}

HRESULT CContractFace::GetRecordType(BSTR* value) const {
    return CopyHeader(m_recordType, value);
}
HRESULT CContractFace::GetEquipmentID(BSTR* value) const {
    return CopyHeader(m_equipmentId, value);
}
HRESULT CContractFace::GetEquipmentMfg(BSTR* value) const {
    return CopyHeader(m_equipmentMaker, value);
}
HRESULT CContractFace::GetAuxiliaryInfo(BSTR* value) const {
    return CopyHeader(m_auxiliary, value);
}

// ---- IDiagnosticInfo -------------------------------------------------------

HRESULT CContractFace::GetNote(BSTR* note) const {
    // The note and the description are one field: what SetNote stores is also what GetDescription
    // answers and WriteHeader saves.
    return CopyHeader(m_description, note);
}

HRESULT CContractFace::SetNote(BSTR note) {
    // A null note is stored as an empty string, so after this call the description is no longer
    // null, as it can be after ReadHeader.
    m_description = kvcom::unique_bstr(note ? note : L"");
    return S_OK;
}

HRESULT CContractFace::GetRecordDataType(long* type) const {
    if (!type)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *type = kRecordDataType;
    return S_OK;
}

HRESULT CContractFace::SetRecordDataType(long type) const {
    // Nothing is stored; the call only tells whether the type fits. 9 gives S_OK, 8 gives
    // E_INVALIDARG.
    return type == kRecordDataType ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint ------------------------------------------------------

bool CContractFace::CanPrint() const {
    CViewPane* pane = m_host.ContractPane();
    return !m_host.PrintingHeld() && pane && pane->CanPrint();
}

HRESULT CContractFace::PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top,
                                 long right, long bottom, short* morePages,
                                 long* bottomReached) const {
    // Tested again for each page, because a disconnect can become pending between two pages. It
    // also establishes that there is a pane for the call below.
    if (!CanPrint())
        return E_FAIL;
    // OLE_HANDLE is a 32-bit unsigned value, so it is widened to pointer size before it is cast to
    // a handle.
    return m_host.ContractPane()->PrintPage(reinterpret_cast<HDC>(static_cast<UINT_PTR>(dc)), page,
                                            reserved, left, top, right, bottom, morePages,
                                            bottomReached);
}

HRESULT CContractFace::BeginPrint() const {
    if (!CanPrint())
        return E_FAIL;
    return m_host.ContractPane()->BeginPrint();
}

HRESULT CContractFace::EndPrint() const {
    // Without a pane there is nothing to end (the host calls it only after
    // a successful BeginPrint, which needs one).
    CViewPane* pane = m_host.ContractPane();
    // PrintingHeld is not asked here, so a print begun before a disconnect became pending can
    // still be ended.
    return pane ? pane->EndPrint() : S_OK;
}

// ---- IDiagnosticExport -----------------------------------------------------

HRESULT CContractFace::GetExportFormats(VARIANT* formats) const {
    // The caller must have initialised the variant: VariantClear below reads its type and frees
    // what it holds.
    if (!formats)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    ::VariantClear(formats);
    std::vector<std::int32_t> list;
    if (CViewPane* pane = m_host.ContractPane())
        pane->GetExportFormats(list);
    // The array has at least one element: without a pane, or with a pane that lists nothing, the
    // host gets {0}. Export refuses 0.
    if (list.empty())
        list.push_back(0);
    kvcom::unique_safearray array = kvcom::unique_safearray::vector(VT_I4, list.size());
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        LONG value = list[i];
        ::SafeArrayPutElement(array.get(), &i, &value);
    }
    // Set only once the array is filled, so running out of memory leaves the variant empty.
    // release() hands the array to the variant, and the caller's VariantClear frees it.
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = array.release();
    return S_OK;
}

HRESULT CContractFace::Export(long format, VARIANT* data) const {
    if (!data)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    // Accepts 1 and 3 to 6; 2 is refused like 0 or 7. The test comes before VariantClear, so a
    // refused format leaves the caller's variant as it was.
    if (format != 1 && (format < 3 || format > 6))
        return ObdError(IDS_ERR_INVALID_ARG, E_INVALIDARG);
    ::VariantClear(data);
    CViewPane* pane = m_host.ContractPane();
    if (!pane)
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    HRESULT hr = pane->Export(format, data);
    // These two codes also go through ObdError, whose result is not used; the host gets the pane's
    // own code in every case.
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
    *state = m_toolbarState;
    return S_OK;
}

HRESULT CContractFace::SetState(long state) {
    if (state == m_toolbarState)
        return S_OK;
    // Stored before the layout runs, and kept even when there is no pane or tool bar to lay out.
    m_toolbarState = state;
    CViewPane* pane = m_host.ContractPane();
    if (pane && pane->HasToolBar())
        pane->RecalcLayout();
    return S_OK;
}

} // namespace obdcontrol
