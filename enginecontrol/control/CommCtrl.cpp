/*
 * Serves the host's COM calls: connection and live mode, record texts, printing, export and
 * saving. Simple queries are answered from m_state, m_view and m_bitmap. Work for the analyzer is
 * posted as an LM_ message to the I/O thread's window, and where the answer matters the call
 * waits, within a bound, for the matching CM_ report at the control's own window. ActivateLiveMode
 * has to come first for anything that needs a picture, since it creates the view whose bitmap is
 * handed out, printed, exported and saved. Printing and export suspend live updates at their start
 * and resume them at their end.
 */
#include "CommCtrl.h"

#include "AnalyzerIds.h"
#include "ReportWait.h"
#include "AnalyzerLink.h"
#include "AnalyzerRecordWriter.h"
#include "ScreenPrinter.h"
#include "core/AnalyzerRecordStream.h"
#include "core/CommCtrlLayout.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvwidgets/VerticalToolbar.h"

#include <oleauto.h>

namespace kvanalyzer {
namespace {

constexpr wchar_t kProgId[] = L"LinkController.CommCtrl";

std::wstring Text(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

// Folds every result other than InvalidArg into E_FAIL, Ok included, so callers test for Ok before
// they come here.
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

// StopIoThread returns at once when m_thread is empty, so running it again after FinalRelease does
// nothing. The destructor is defined here because deleting m_toolbar needs the complete type from
// VerticalToolbar.h.
CCommCtrl::~CCommCtrl() {
    StopIoThread();
}

// The I/O thread fills the three stores through these pointers, so they are set before any thread
// can be started. The window for its reports is added later, in OnInitDialog and StartIoThread.
HRESULT CCommCtrl::FinalConstruct() {
    m_targets.bitmap = &m_bitmap;
    m_targets.fileList = &m_fileList;
    m_targets.testerInfo = &m_testerInfo;
    return S_OK;
}

void CCommCtrl::FinalRelease() {
    if (m_state.Connected())
        Disconnect();
    // Needed besides Disconnect: after a failed connect the state is not connected, yet the thread
    // is still held.
    StopIoThread();
}

// The caller owns the returned BSTR. The length is passed along, so embedded nulls survive, and an
// empty text gives an allocated BSTR of length 0, not null.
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
    *valid = m_state.ValidImage(m_view != nullptr) ? TRUE : FALSE;
    return S_OK;
}

// Without a valid image the result is 0 with S_OK, not an error. Windows handles carry 32
// significant bits, so the cast to long loses nothing in a 64-bit process.
STDMETHODIMP CCommCtrl::get_DIB(long* bitmap) {
    RETURN_HR_IF_NULL(E_POINTER, bitmap);
    *bitmap = m_state.ValidImage(m_view != nullptr)
                  ? static_cast<long>(reinterpret_cast<INT_PTR>(m_view->Bitmap()))
                  : 0;
    return S_OK;
}

STDMETHODIMP CCommCtrl::get_LiveMode(BOOL* live) {
    RETURN_HR_IF_NULL(E_POINTER, live);
    *live = m_state.LiveMode() ? TRUE : FALSE;
    return S_OK;
}

// The toolbar is not touched here. BuildToolbar reads the mode when ActivateLiveMode runs, so a
// later change shows in the buttons at the next activation.
STDMETHODIMP CCommCtrl::put_LiveMode(BOOL live) {
    const CallResult result = m_state.PutLiveMode(live != FALSE);
    return result == CallResult::Ok ? S_OK : Failed(result);
}

STDMETHODIMP CCommCtrl::get_TesterIPAddress(BSTR* address) {
    RETURN_HR_IF_NULL(E_POINTER, address);
    *address = nullptr;
    // With no address text the host gets S_OK and a null BSTR, which by COM convention reads as an
    // empty string.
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

STDMETHODIMP CCommCtrl::ActivateLiveMode(BOOL connect) {
    try {
        const CallResult checks = m_state.Activate();
        if (checks != CallResult::Ok)
            return Failed(checks);
        if (!m_hWnd)
            return E_FAIL;
        BuildToolbar();
        // The old window goes before m_view is replaced below, as its messages are handled by the
        // old view object.
        if (m_view && m_view->m_hWnd)
            m_view->DestroyWindow();
        ScreenViewOwner owner;
        owner.control = m_hWnd;
        owner.store = &m_bitmap;
        // Both callbacks post and return, so input never waits for the link. IoWindow() is read
        // again at each tap because the thread may have been stopped or replaced since. The point
        // travels in one LPARAM, x in the low word: (10, 20) becomes 0x0014000A.
        owner.tap = [this](int x, int y) {
            if (LiveAndConnected() && IoWindow())
                ::PostMessageW(IoWindow(), LM_TAP, 0, MAKELPARAM(x, y));
        };
        owner.key = [this](int key) {
            if (LiveAndConnected() && IoWindow())
                ::PostMessageW(IoWindow(), LM_KEY, 0, key);
        };
        // Held in a local until both Create and Initialize succeed, so m_view never refers to a
        // half-built view.
        auto view = std::make_unique<CAnalyzerScreenView>(std::move(owner));
        RECT area{};
        ScreenRect(area);
        view->SetToolbarState(m_toolbarState);
        if (!view->Create(m_hWnd, area, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                              WS_HSCROLL) ||
            !view->Initialize()) {
            // The window must be gone before the local view object is deleted on return.
            if (view->m_hWnd)
                view->DestroyWindow();
            m_view.reset();
            return E_FAIL;
        }
        view->SetToolbarState(m_toolbarState);
        m_view = std::move(view);
        if (connect && m_state.State() == kNotConnected)
            RunConnectionFlow();
        // Also needed when connect is FALSE or the I/O thread did not start: the new toolbar and
        // view take on the current state here. The host gets a connection event with it.
        UpdateConnectionDisplay();
        return S_OK;
    }
    CATCH_RETURN()
}

// Waits for CM_CLOSED and then for the thread's end, each bounded by kThreadBoundMs, so the two
// waits can add up to about 20 seconds. No event is fired and the display is not updated here;
// Disconnect adds both.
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
        // Set even if no thread was running, so closing a closed connection succeeds.
        m_state.SetState(kNotConnected);
        return S_OK;
    }
    CATCH_RETURN()
}

// S_OK does not mean the link is up: it is also returned when the user cancelled or the connect
// failed. The host learns the outcome from the event or from ConnectionState.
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
    try {
        if (!m_state.Connected() || !IoWindow())
            return E_FAIL;
        m_busy = true;
        // Set before the request is posted. OnTesterInfo runs inside the wait below, clears the
        // flag and shows its dialog; a report that arrives once the flag is down is ignored.
        m_testerInfoRequested = true;
        ::PostMessageW(IoWindow(), LM_TESTER_INFO, 0, 0);
        // Bounded: an I/O thread that never reports ends as "not sent".
        const ReportWaitResult got =
            WaitForReport(m_hWnd, CM_TESTER_INFO, ReportDispatch::Dispatch, kThreadBoundMs);
        // The flag still being up means the handler has not run, so it is called directly with a
        // made-up "not sent" report. It then disconnects and tells the user.
        if (!got.arrived && m_testerInfoRequested)
            OnTesterInfo(static_cast<WPARAM>(kLinkNotUsable), kInfoNotSent);
        m_testerInfoRequested = false;
        m_busy = false;
        return S_OK;
    }
    CATCH_RETURN()
}

// Uses the same request flag scheme as ShowTesterInfo. The selection dialog and the whole upload
// run inside the dispatched CM_FILE_LIST, so this call returns after the upload has ended.
STDMETHODIMP CCommCtrl::UploadBitmaps() {
    try {
        if (!m_state.Connected() || !IoWindow())
            return E_FAIL;
        m_busy = true;
        m_fileListRequested = true;
        ::PostMessageW(IoWindow(), LM_FILE_LIST, 0, 0);
        const ReportWaitResult got =
            WaitForReport(m_hWnd, CM_FILE_LIST, ReportDispatch::Dispatch, kThreadBoundMs);
        if (!got.arrived && m_fileListRequested)
            OnFileList(0, kListFailed);
        m_fileListRequested = false;
        m_busy = false;
        return S_OK;
    }
    CATCH_RETURN()
}

// The pointer is set just while RunUpload's modal dialog is open, so this call arrives through
// that dialog's message loop. At other times it does nothing and succeeds.
STDMETHODIMP CCommCtrl::CancelUpload() {
    if (m_uploadDialog)
        m_uploadDialog->CancelUpload();
    return S_OK;
}

// LM_LIVE_OFF is posted, not awaited, so a picture already on its way may still arrive after this
// returns.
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

// m_uploading stays set until RunUpload has fired its last event, so a host asking from an upload
// event gets the upload text.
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

// A null note clears the text. SysStringLen keeps embedded nulls that a plain copy would cut off.
// The same m_notes is returned by GetDescription and written by Save, and it is cleared when an
// upload run ends.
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

// The check is static and stores nothing in the control: GetRecordDataType goes on returning its
// one constant.
STDMETHODIMP CCommCtrl::SetRecordDataType(long type) {
    return CCommCtrlState::SetRecordDataType(type) == CallResult::Ok ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint ----

STDMETHODIMP CCommCtrl::PrintPage(OLE_HANDLE dc, long, long fullPage, long left, long top,
                                  long right, long bottom, short* morePages, long* bottomReached) {
    try {
        // Preset to top, so a failure below reports that no part of the page was used.
        if (bottomReached)
            *bottomReached = top;
        HBITMAP screen = m_view ? m_view->Bitmap() : nullptr;
        if (!screen)
            return E_FAIL;
        // The resolution passed on is that of the window's DC, not of the printer DC in dc.
        HDC window = ::GetDC(m_hWnd);
        const int dpiX = ::GetDeviceCaps(window, LOGPIXELSX);
        const int dpiY = ::GetDeviceCaps(window, LOGPIXELSY);
        ::ReleaseDC(m_hWnd, window);
        PrintRequest request{RECT{left, top, right, bottom}, fullPage ? TRUE : FALSE, top == 0,
                             dpiX, dpiY};
        BOOL more = FALSE;
        long reached = top;
        const HRESULT hr = PrintScreenPicture(reinterpret_cast<HDC>(static_cast<INT_PTR>(dc)),
                                              screen, request, &more, &reached);
        if (morePages)
            *morePages = more ? TRUE : FALSE;
        if (bottomReached)
            *bottomReached = reached;
        return hr;
    }
    CATCH_RETURN()
}

// The result of the suspension is ignored, so printing can start without a connection.
// BeginExport, in contrast, refuses.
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
    return CScreenExport::Formats(m_state.Connected(), formats);
}

STDMETHODIMP CCommCtrl::Export(long format, VARIANT* data) {
    try {
        return m_export.Export(format, m_view ? m_view->Bitmap() : nullptr, data);
    }
    CATCH_RETURN()
}

STDMETHODIMP CCommCtrl::BeginExport() {
    if (!m_state.Connected())
        return E_FAIL;
    m_export.Free();
    SuspendLiveUpdates();
    return S_OK;
}

// Succeeds even if the link was lost during the export and ResumeLiveUpdates fails.
STDMETHODIMP CCommCtrl::EndExport() {
    m_export.Free();
    ResumeLiveUpdates();
    return S_OK;
}

// ---- IVerticalToolbar ----

STDMETHODIMP CCommCtrl::GetState(long* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_toolbarState;
    return S_OK;
}

// Fires no toolbar event. OnCommand does that itself after a menu choice, so a host that sets the
// state is not told of its own change.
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
    try {
        RETURN_HR_IF_NULL(E_POINTER, stream);
        // A record needs the connected analyzer's screen: else nothing is written.
        if (!m_state.ValidImage(m_view != nullptr))
            return E_FAIL;
        // The picture is encoded in memory first, so a failed encoding leaves the stream
        // untouched.
        std::vector<std::uint8_t> image;
        RETURN_IF_FAILED(EncodeRecordImage(m_view->Bitmap(), kvatl::ModuleInstance(), image));
        AnalyzerRecordHeader header;
        header.notes = m_notes;
        header.captureTime = m_state.CaptureTime();
        header.recordType = Text(m_uploading ? IDS_IMAGE_UPLOAD : IDS_LIVE_SCREEN_CAPTURE);
        header.equipmentMaker = Text(IDS_EQUIPMENT_MAKER);
        header.equipmentId = Text(m_bitmap.IsColour() ? IDS_EQUIPMENT_E9 : IDS_EQUIPMENT_E8);
        return WriteAnalyzerRecord(stream, header, image);
    }
    CATCH_RETURN()
}

HRESULT CCommCtrl::OnDraw(const kvatl::DrawInfo& di) {
    return kvatl::CompositeControlCore::Draw(m_hWnd, di);
}

} // namespace kvanalyzer
