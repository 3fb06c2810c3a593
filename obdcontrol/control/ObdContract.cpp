// The host/control contract: record header, note, printing, export and the
// vertical tool bar.
#include "ObdController.h"

#include "ObdTexts.h"

#include "kvcom/SafeArray.h"
#include "obdshared/ComHelpers.h"

namespace {

constexpr long kRecordDataType = 9;

HRESULT CopyHeader(const kvcom::unique_bstr& value, BSTR* out) {
    if (!out)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *out = value.get() ? ::SysAllocStringLen(value.get(), value.length()) : nullptr;
    return (*out || !value.get()) ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// ---- IDiagnosticResult -----------------------------------------------------

STDMETHODIMP CObdController::GetProgID(BSTR* value) {
    return CopyHeader(progId_, value);
}
STDMETHODIMP CObdController::GetDescription(BSTR* value) {
    return CopyHeader(description_, value);
}

STDMETHODIMP CObdController::GetTimeStamp(DATE* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (timeStamp_ != 0) {
        *value = timeStamp_;
        return S_OK;
    }
    return LocalNow(*value) ? S_OK : E_FAIL;
}

STDMETHODIMP CObdController::GetRecordType(BSTR* value) {
    return CopyHeader(recordType_, value);
}
STDMETHODIMP CObdController::GetEquipmentID(BSTR* value) {
    return CopyHeader(equipmentId_, value);
}
STDMETHODIMP CObdController::GetEquipmentMfg(BSTR* value) {
    return CopyHeader(equipmentMaker_, value);
}
STDMETHODIMP CObdController::GetReserved(BSTR*) {
    return E_NOTIMPL;
}
STDMETHODIMP CObdController::GetAuxiliaryInfo(BSTR* value) {
    return CopyHeader(auxiliary_, value);
}

// ---- IDiagnosticInfo -------------------------------------------------------

STDMETHODIMP CObdController::GedAdaze(BSTR* note) {
    return CopyHeader(description_, note);
}

STDMETHODIMP CObdController::SedAdaze(BSTR note) {
    description_ = kvcom::unique_bstr(note ? note : L"");
    return S_OK;
}

STDMETHODIMP CObdController::GetRecordDataType(long* type) {
    if (!type)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *type = kRecordDataType;
    return S_OK;
}

STDMETHODIMP CObdController::SetRecordDataType(long type) {
    return type == kRecordDataType ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint ------------------------------------------------------

bool CObdController::CanPrint() const {
    return !disconnectPending_ && currentView_ && currentView_->CanPrint();
}

STDMETHODIMP CObdController::PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top,
                                       long right, long bottom, short* morePages,
                                       long* bottomReached) {
    if (!CanPrint())
        return E_FAIL;
    return currentView_->PrintPage(reinterpret_cast<HDC>(static_cast<UINT_PTR>(dc)), page, reserved,
                                   left, top, right, bottom, morePages, bottomReached);
}

STDMETHODIMP CObdController::BeginPrint() {
    if (!CanPrint())
        return E_FAIL;
    return currentView_->BeginPrint();
}

STDMETHODIMP CObdController::EndPrint() {
    // Without a pane there is nothing to end (the host calls it only after
    // a successful BeginPrint, which needs one).
    return currentView_ ? currentView_->EndPrint() : S_OK;
}

// ---- IDiagnosticExport -----------------------------------------------------

STDMETHODIMP CObdController::GetExportFormats(VARIANT* formats) {
    if (!formats)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    ::VariantClear(formats);
    std::vector<std::int32_t> list;
    if (currentView_)
        currentView_->GetExportFormats(list);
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

STDMETHODIMP CObdController::Export(long format, VARIANT* data) {
    if (!data)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (format != 1 && (format < 3 || format > 6))
        return ObdError(IDS_ERR_INVALID_ARG, E_INVALIDARG);
    ::VariantClear(data);
    if (!currentView_)
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    HRESULT hr = currentView_->Export(format, data);
    if (hr == E_FAIL)
        ObdError(IDS_ERR_GENERAL, hr);
    else if (hr == E_INVALIDARG)
        ObdError(IDS_ERR_INVALID_ARG, hr);
    return hr;
}

// ---- IVerticalToolbar ------------------------------------------------------

STDMETHODIMP CObdController::GetState(long* state) {
    if (!state)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *state = toolbarState_;
    return S_OK;
}

STDMETHODIMP CObdController::SetState(long state) {
    if (state == toolbarState_)
        return S_OK;
    toolbarState_ = state;
    if (currentView_ && currentView_->HasToolBar())
        currentView_->RecalcLayout();
    return S_OK;
}

void CObdController::OnToolbarCommand(long state) {
    if (state == toolbarState_)
        return;
    SetState(state);
    FireToolbarStateChanged(state);
}
