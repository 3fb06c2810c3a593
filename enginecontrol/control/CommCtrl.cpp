#include "CommCtrl.h"

#include "AnalyzerIds.h"
#include "ReportWait.h"
#include "core/CommCtrlLayout.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvwidgets/VerticalToolbar.h"

#include <oleauto.h>

namespace kvanalyzer {
namespace {

constexpr wchar_t kProgId[] = L"LinkController.CommCtrl";
constexpr long kNoFormat = 0, kBitmapFormat = 1;

std::wstring Text(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

HRESULT Failed(CallResult result) {
    return result == CallResult::InvalidArg ? E_INVALIDARG : E_FAIL;
}

DATE LocalNow() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    DATE date = 0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

} // namespace

CCommCtrl::CCommCtrl() = default;

CCommCtrl::~CCommCtrl() {
    StopIoThread();
}

HRESULT CCommCtrl::FinalConstruct() {
    m_targets.bitmap = &m_bitmap;
    m_targets.fileList = &m_fileList;
    m_targets.testerInfo = &m_testerInfo;
    return S_OK;
}

void CCommCtrl::FinalRelease() {
    if (m_state.Connected())
        Disconnect();
    StopIoThread();
}

HRESULT CCommCtrl::CopyText(const std::wstring& text, BSTR* out) const {
    RETURN_HR_IF_NULL(E_POINTER, out);
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// ---- ICommunicationControl ----

STDMETHODIMP CCommCtrl::get_ConnectionState(long* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_state.State();
    return S_OK;
}

STDMETHODIMP CCommCtrl::get_ValidImage(BOOL* valid) {
    RETURN_HR_IF_NULL(E_POINTER, valid);
    // No screen window yet: never a valid image.
    *valid = m_state.ValidImage(false) ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CCommCtrl::get_DIB(long* bitmap) {
    RETURN_HR_IF_NULL(E_POINTER, bitmap);
    *bitmap = 0;
    return S_OK;
}

STDMETHODIMP CCommCtrl::get_LiveMode(BOOL* live) {
    RETURN_HR_IF_NULL(E_POINTER, live);
    *live = m_state.LiveMode() ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CCommCtrl::put_LiveMode(BOOL live) {
    const CallResult result = m_state.PutLiveMode(live != FALSE);
    return result == CallResult::Ok ? S_OK : Failed(result);
}

STDMETHODIMP CCommCtrl::get_TesterIPAddress(BSTR* address) {
    RETURN_HR_IF_NULL(E_POINTER, address);
    *address = nullptr;
    return m_state.HasAddressText() ? CopyText(m_state.AddressText(), address) : S_OK;
}

STDMETHODIMP CCommCtrl::put_TesterIPAddress(BSTR address) {
    const CallResult result = m_state.PutTesterAddress(address);
    return result == CallResult::Ok ? S_OK : Failed(result);
}

STDMETHODIMP CCommCtrl::get_ShowToolbar(BOOL* show) {
    if (show)
        *show = FALSE;
    return E_NOTIMPL;
}

STDMETHODIMP CCommCtrl::put_ShowToolbar(BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP CCommCtrl::get_ShowStatusBar(BOOL* show) {
    if (show)
        *show = FALSE;
    return E_NOTIMPL;
}

STDMETHODIMP CCommCtrl::put_ShowStatusBar(BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP CCommCtrl::ActivateLiveMode(BOOL) {
    try {
        const CallResult checks = m_state.Activate();
        if (checks != CallResult::Ok)
            return Failed(checks);
        BuildToolbar();
        // The analyzer's screen window is not part of this build: the live
        // view cannot start, and saying so is better than a blank success.
        UpdateConnectionDisplay();
        return kvcom::setErrorDescription(E_FAIL, IDS_NO_SCREEN_VIEW);
    }
    CATCH_RETURN()
}

STDMETHODIMP CCommCtrl::CloseConnection() {
    try {
        if (m_thread && m_thread->IsRunning() && IoWindow()) {
            m_busy = true;
            HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
            ::PostMessageW(IoWindow(), LM_CLOSE, 0, 0);
            // The report is swallowed: the state is set here, once.
            WaitForReport(m_hWnd, CM_CLOSED, ReportDispatch::Swallow, kThreadBoundMs);
            StopIoThread();
            ::SetCursor(previous);
            m_busy = false;
        }
        m_state.SetState(kNotConnected);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP CCommCtrl::OpenConnection() {
    try {
        if (m_state.CanOpen() != CallResult::Ok)
            return E_FAIL;
        if (m_state.State() == kNotConnected)
            RunConnectionFlow();
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP CCommCtrl::ShowTesterInfo() {
    // Needs the live screen first: no connected live view in this build.
    return m_state.Connected() ? kvcom::setErrorDescription(E_FAIL, IDS_NO_SCREEN_VIEW) : E_FAIL;
}

STDMETHODIMP CCommCtrl::UploadBitmaps() {
    return m_state.Connected() ? kvcom::setErrorDescription(E_FAIL, IDS_NO_SCREEN_VIEW) : E_FAIL;
}

STDMETHODIMP CCommCtrl::CancelUpload() {
    return S_OK;
}

STDMETHODIMP CCommCtrl::SuspendLiveUpdates() {
    if (!m_state.Connected())
        return E_FAIL;
    if (HWND io = IoWindow())
        ::PostMessageW(io, LM_LIVE_OFF, 0, 0);
    m_state.Suspend(LocalNow());
    return S_OK;
}

STDMETHODIMP CCommCtrl::ResumeLiveUpdates() {
    if (!m_state.Connected())
        return E_FAIL;
    if (HWND io = IoWindow())
        ::PostMessageW(io, LM_LIVE_ON, 0, 0);
    m_state.Resume();
    return S_OK;
}

// ---- IDiagnosticResult ----

STDMETHODIMP CCommCtrl::GetProgID(BSTR* value) {
    return CopyText(kProgId, value);
}

STDMETHODIMP CCommCtrl::GetDescription(BSTR* value) {
    return CopyText(m_notes, value);
}

STDMETHODIMP CCommCtrl::GetTimeStamp(DATE* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_state.TimeStampForHost(LocalNow());
    return S_OK;
}

STDMETHODIMP CCommCtrl::GetRecordType(BSTR* value) {
    return CopyText(Text(m_uploading ? IDS_IMAGE_UPLOAD : IDS_LIVE_SCREEN_CAPTURE), value);
}

STDMETHODIMP CCommCtrl::GetEquipmentID(BSTR* value) {
    return CopyText(Text(m_bitmap.IsColour() ? IDS_EQUIPMENT_E9 : IDS_EQUIPMENT_E8), value);
}

STDMETHODIMP CCommCtrl::GetEquipmentMfg(BSTR* value) {
    return CopyText(Text(IDS_EQUIPMENT_MAKER), value);
}

STDMETHODIMP CCommCtrl::GetReserved(BSTR* value) {
    if (value)
        *value = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CCommCtrl::GetAuxiliaryInfo(BSTR* value) {
    return CopyText(std::wstring(), value);
}

// ---- IDiagnosticInfo ----

STDMETHODIMP CCommCtrl::GedAdaze(BSTR* note) {
    return CopyText(m_notes, note);
}

STDMETHODIMP CCommCtrl::SedAdaze(BSTR note) {
    try {
        m_notes.assign(note ? note : L"", note ? ::SysStringLen(note) : 0);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP CCommCtrl::GetRecordDataType(long* type) {
    RETURN_HR_IF_NULL(E_POINTER, type);
    *type = kAnalyzerRecordDataType;
    return S_OK;
}

STDMETHODIMP CCommCtrl::SetRecordDataType(long type) {
    return CCommCtrlState::SetRecordDataType(type) == CallResult::Ok ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint ----

STDMETHODIMP CCommCtrl::PrintPage(OLE_HANDLE, long, long, long, long top, long, long, short*,
                                  long* bottomReached) {
    if (bottomReached)
        *bottomReached = top;
    // There is no screen picture to print without the screen window.
    return E_FAIL;
}

STDMETHODIMP CCommCtrl::BeginPrint() {
    SuspendLiveUpdates();
    return S_OK;
}

STDMETHODIMP CCommCtrl::EndPrint() {
    ResumeLiveUpdates();
    return S_OK;
}

// ---- IDiagnosticExport ----

STDMETHODIMP CCommCtrl::GetExportFormats(VARIANT* formats) {
    RETURN_HR_IF_NULL(E_POINTER, formats);
    ::VariantInit(formats);
    SAFEARRAY* list = ::SafeArrayCreateVector(VT_I4, 0, 1);
    RETURN_IF_NULL_ALLOC(list);
    LONG index = 0;
    LONG format = m_state.Connected() ? kBitmapFormat : kNoFormat;
    const HRESULT hr = ::SafeArrayPutElement(list, &index, &format);
    if (FAILED(hr)) {
        ::SafeArrayDestroy(list);
        return hr;
    }
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = list;
    return S_OK;
}

STDMETHODIMP CCommCtrl::Export(long format, VARIANT* data) {
    RETURN_HR_IF_NULL(E_POINTER, data);
    ::VariantInit(data);
    if (format != kBitmapFormat)
        return E_INVALIDARG;
    return E_FAIL; // no screen bitmap
}

STDMETHODIMP CCommCtrl::BeginExport() {
    if (!m_state.Connected())
        return E_FAIL;
    SuspendLiveUpdates();
    return S_OK;
}

STDMETHODIMP CCommCtrl::EndExport() {
    ResumeLiveUpdates();
    return S_OK;
}

// ---- IVerticalToolbar ----

STDMETHODIMP CCommCtrl::GetState(long* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP CCommCtrl::SetState(long state) {
    if (!IsToolbarState(state))
        return E_INVALIDARG;
    ApplyToolbarState(state);
    return S_OK;
}

// ---- IPersistStreamInit ----

STDMETHODIMP CCommCtrl::Load(IStream*) {
    return E_FAIL;
}

STDMETHODIMP CCommCtrl::Save(IStream* stream, BOOL) {
    RETURN_HR_IF_NULL(E_POINTER, stream);
    // A record needs the connected analyzer's screen window: nothing is written.
    return E_FAIL;
}

HRESULT CCommCtrl::OnDraw(const kvatl::DrawInfo& di) {
    return kvatl::CompositeControlCore::Draw(m_hWnd, di);
}

} // namespace kvanalyzer
