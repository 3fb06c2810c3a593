// The VCI (the scan tool's S2 screens over the vehicle communication
// interface): resolving its address through the resolver library, the
// messages of the S2 view and of the resolver's worker, the VCI status pane.
#include "MainFrame.h"

#include "KelvarinApp.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsServices.h"
#include "shell/TextFunctions.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Names of the outside VCI selector program's two messages.
const UINT g_selectorSaved = ::RegisterWindowMessageA("FVCISelector_ConfigurationSaved");
// Windows hands out these numbers at run time and gives the same one to every program that
// registers the same string, so the spelling is the link to the selector program and must not
// change.
const UINT g_selectorCancelled = ::RegisterWindowMessageA("FVCISelector_Cancelled");

// The next token as the C library's tokeniser gives it: leading delimiters
// skipped, then up to the next delimiter; null when nothing is left.
bool NextToken(const char*& p, const char* delimiters, CString& token) {
    // The test for the terminating zero has to come first: strchr also finds that zero in the
    // delimiter list, so without the test the loop would run past the end of the text.
    while (*p && std::strchr(delimiters, *p))
        ++p;
    if (!*p)
        return false;
    const char* start = p;
    while (*p && !std::strchr(delimiters, *p))
        ++p;
    token = CString(start, static_cast<int>(p - start));
    // Steps over the delimiter that ended the token, so the next call can start behind it with
    // other delimiters. After the token "ab" of "ab,cd", p points at "c".
    if (*p)
        ++p;
    return true;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Two independent scans of one text. "a-123.b,c,usb]" gives kind 2 from the third comma field,
// read up to "]", and serial 123 from between the first "-" and the next ".". A part that cannot
// be read leaves its value 0, which VCIStatusText shows as no configuration.
void ParseVCIConfiguration(const CString& configuration, int& kind, unsigned long& serial) {
    kind = 0;
    serial = 0;
    // Only the first 511 characters count; a field that reaches beyond them is cut.
    CString copy = configuration.Left(511);
    CString first, second, third;
    const char* p = copy;
    if (NextToken(p, ",", first) && NextToken(p, ",", second) && NextToken(p, "]", third)) {
        // The comparison is exact and minds upper and lower case. The kind is later an index into
        // kKindNames in VCIStatusText, so a new kind needs an entry there too.
        if (third == "usb")
            kind = 2;
        else if (third == "wifi")
            kind = 3;
        else if (third == "eth")
            kind = 1;
    }
    // The first scan has moved p, and the serial stands before the commas, so the second one
    // starts over from the beginning.
    p = copy;
    // atol reads digits up to the first other character and gives 0 when there are none at the
    // start.
    if (NextToken(p, "-", first) && NextToken(p, ".", second))
        serial = static_cast<unsigned long>(std::atol(second));
}

void CMainFrame::MapVCIMessages() {
    MapMessage(WM_KV_START_VCI_RESOLVER, &CMainFrame::OnStartVCIResolver);
    MapMessage(CFVCIResolver::kResolved, &CMainFrame::OnVCIResolved);
    MapMessage(CFVCIResolver::kFailed, &CMainFrame::OnVCIResolveFailed);
    MapMessage(CFVCIResolver::kCancelled, &CMainFrame::OnVCIResolveCancelled);
    MapMessage(WM_KV_OPEN_SCAN_TOOL, &CMainFrame::OnOpenScanToolRequest);
    MapMessage(WM_KV_OPEN_VCI, &CMainFrame::OnOpenVCIRequest);
    MapMessage(WM_KV_VCI_CONFIGURATION_CHANGED, &CMainFrame::OnVCIConfigurationChanged);
    MapMessage(WM_KV_INVALID_VCI_CONFIGURATION, &CMainFrame::OnInvalidVCIConfiguration);
    MapMessage(WM_KV_VCI_APPLICATION_STATE, &CMainFrame::OnVCIApplicationState);
    MapMessage(WM_KV_LAUNCH_VCI_SELECTOR, &CMainFrame::OnLaunchVCISelector);
    MapMessage(WM_KV_VCI_APPLICATION_BUSY, &CMainFrame::OnVCIApplicationBusy);
    MapMessage(WM_KV_VCI_APP_NOT_INSTALLED, &CMainFrame::OnVCIAppNotInstalled);
    MapMessage(WM_KV_VCI_APPLICATIONS_READ, &CMainFrame::OnVCIApplicationsRead);
    MapMessage(WM_KV_VCI_RECONNECT, &CMainFrame::OnVCIReconnectRequest);
    MapMessage(WM_KV_VCI_VERSION_MISMATCH, &CMainFrame::OnVCIVersionMismatch);
    // These two ids are variables filled in at run time, unlike the constants above, so they could
    // not be case labels of a switch.
    MapMessage(g_selectorSaved, &CMainFrame::OnVCISelectorSaved);
    MapMessage(g_selectorCancelled, &CMainFrame::OnVCISelectorCancelled);
}

LRESULT CMainFrame::OnStartVCIResolver(WPARAM, LPARAM) {
    CWaitCursor wait;
    // The window and the settings are set before anything is started, because the outcome comes
    // back to this frame as one of the resolver's three messages.
    m_resolver.m_hNotifyWnd = m_hWnd;
    m_resolver.m_pSettings = m_pSettings;
    m_resolver.Load();
    RestartResolving();
    return 0;
}

// Starts over from the stored configuration: groups, address, serial and kind are forgotten, the
// text is read and parsed again, and the resolver is started. An empty configuration starts
// nothing and leaves the zeros in place.
void CMainFrame::RestartResolving() {
    m_vciGroupsRead = FALSE; // the application groups are read again
    m_vciAppGroups.Reset();
    // Without the library only the application groups are dropped; address, serial, kind, buttons
    // and panes stay as they were.
    if (!m_resolver.IsLoaded())
        return;
    m_vciIPAddress = 0;
    m_vciSerial = 0;
    m_vciConnectionKind = 0;
    m_pSettings->GetVCIServiceInstance(m_vciConfiguration);
    EnableVCIApplications(FALSE);
    if (!m_vciConfiguration.IsEmpty()) {
        ParseVCIConfiguration(m_vciConfiguration, m_vciConnectionKind, m_vciSerial);
        m_resolver.Start(m_vciConfiguration);
    }
    // Runs last so the panes are filled from the values just set and from the state of the
    // resolver after Start.
    UpdateDeviceToolbars();
}

void CMainFrame::EnableVCIApplications(BOOL enable) {
    if (auto* view = DeviceView<CLiveS2View>(S2))
        view->EnableApplicationButtons(enable);
    // The arrow is set directly, then the pointer is moved to where it already is, which makes
    // Windows ask the window beneath it for the right cursor. This happens even when no S2 view is
    // open.
    POINT at{};
    ::GetCursorPos(&at);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    ::SetCursorPos(at.x, at.y);
}

LRESULT CMainFrame::OnVCIResolved(WPARAM, LPARAM) {
    CString address, port;
    m_resolver.GetResult(address, port);
    DWORD ip = 0;
    // An address that cannot be parsed is stored as 0, the value that VCIStatusText takes as
    // unknown.
    m_vciIPAddress = ParseIPAddress(address, ip) ? ip : 0;
    UpdateDeviceToolbars();
    if (CLiveViewChildFrame* scanTool = m_devices[ScanTool].frame)
        scanTool->ApplyDeviceSettings();
    // The settings are applied before the connection is opened, and both come after the new
    // address is stored, so whatever they read from the frame is current.
    if (CLiveViewChildFrame* s2 = m_devices[S2].frame) {
        s2->ApplyDeviceSettings();
        if (auto* view = DeviceView<CLiveS2View>(S2))
            view->OpenConnection();
    }
    return 0;
}

LRESULT CMainFrame::OnVCIResolveFailed(WPARAM, LPARAM) {
    EnableVCIApplications(FALSE);
    UpdateDeviceToolbars();
    if (CLiveViewChildFrame* s2 = m_devices[S2].frame) {
        s2->ApplyDeviceSettings();
        // The question is asked only when an S2 view is open. The box runs its own message loop,
        // so the view may be gone when it returns; RestartResolving looks the view up again
        // instead of relying on this test.
        if (DeviceView<CLiveS2View>(S2) &&
            AfxMessageBox(IDS_VCI_NOT_RESOLVED, MB_ICONQUESTION | MB_RETRYCANCEL) == IDRETRY)
            RestartResolving();
    }
    return 0;
}

LRESULT CMainFrame::OnVCIResolveCancelled(WPARAM, LPARAM) {
    EnableVCIApplications(FALSE);
    UpdateDeviceToolbars();
    return 0;
}

// The text waits in m_postedTexts until the handler takes it under the same message number. The
// handlers ignore WPARAM and LPARAM, so the sender need not keep anything alive for them.
BOOL CMainFrame::PostVCIText(UINT message, const CString& text) {
    return m_postedTexts.Post(m_hWnd, message, text);
}

LRESULT CMainFrame::OnVCIApplicationBusy(WPARAM, LPARAM) {
    // The text is the frame's own: a notice without one (a stranger's, or
    // one whose text was taken) asks nothing.
    CString application;
    if (!m_postedTexts.Take(WM_KV_VCI_APPLICATION_BUSY, application))
        return 0;
    CString format = LoadText(IDS_VCI_APPLICATION_BUSY), text;
    // The name is passed twice because the resource text may use it in two places; a changed text
    // must not ask for more than two strings.
    text.Format(format, static_cast<LPCSTR>(application), static_cast<LPCSTR>(application));
    // The view is looked up after the box has closed, since it can be closed while the box is up.
    if (AfxMessageBox(text, MB_ICONINFORMATION | MB_RETRYCANCEL) == IDRETRY)
        if (auto* view = DeviceView<CLiveS2View>(S2))
            view->LaunchApplication(application);
    return 0;
}

LRESULT CMainFrame::OnVCIAppNotInstalled(WPARAM, LPARAM) {
    CString application;
    if (!m_postedTexts.Take(WM_KV_VCI_APP_NOT_INSTALLED, application))
        return 0;
    CString text;
    text.Format(LoadText(IDS_VCI_APP_NOT_INSTALLED), static_cast<LPCSTR>(application));
    AfxMessageBox(text, MB_ICONWARNING);
    return 0;
}

// Without an S2 view the groups and the flag stay untouched. Otherwise the buttons are enabled
// last, when the groups have been read.
void CMainFrame::ReloadVCIApplicationGroups() {
    auto* view = DeviceView<CLiveS2View>(S2);
    if (!view)
        return;
    m_vciAppGroups.Reset();
    view->ReadVCIApplicationGroups(m_vciAppGroups);
    m_vciGroupsRead = TRUE;
    EnableVCIApplications(TRUE);
}

LRESULT CMainFrame::OnVCIApplicationsRead(WPARAM, LPARAM) {
    UpdateDeviceToolbars();
    return 0;
}

void CMainFrame::ResetScanToolTesterType() {
    // OnVCIApplicationState drops a state equal to the stored one. With 0 stored here, the next
    // non-zero state is handled even if it is the same as before the reset.
    m_vciApplicationState = 0;
    auto* scanTool = DeviceView<CLiveScanToolView>(ScanTool);
    if (scanTool && scanTool->GetVCIMode())
        scanTool->SetTesterType(FALSE, 0);
}

LRESULT CMainFrame::OnVCIReconnectRequest(WPARAM, LPARAM) {
    // A resolver already at work reports its own outcome, so a second request during that time is
    // dropped.
    if (!m_resolver.IsRunning())
        RestartResolving();
    return 0;
}

LRESULT CMainFrame::OnVCIApplicationState(WPARAM wParam, LPARAM) {
    int state = static_cast<int>(wParam);
    if (state == m_vciApplicationState)
        return 0;
    m_vciApplicationState = state;
    auto* scanTool = DeviceView<CLiveScanToolView>(ScanTool);
    if (scanTool && scanTool->GetVCIMode()) {
        // These stay 0 when no S2 view is open, and the scan tool then gets the same tester type
        // as after ResetScanToolTesterType.
        int reported = 0, value = 0;
        if (auto* s2 = DeviceView<CLiveS2View>(S2))
            s2->GetSubApplicationInfo(reported, value);
        scanTool->SetTesterType(reported, value);
    }
    return 0;
}

LRESULT CMainFrame::OnVCIConfigurationChanged(WPARAM, LPARAM) {
    // Reads and parses the stored configuration without starting the resolver, unlike
    // RestartResolving, and leaves the address alone.
    auto reread = [this] {
        m_vciGroupsRead = FALSE;
        m_vciAppGroups.Reset();
        m_vciSerial = 0;
        m_vciConnectionKind = 0;
        m_pSettings->GetVCIServiceInstance(m_vciConfiguration);
        ParseVCIConfiguration(m_vciConfiguration, m_vciConnectionKind, m_vciSerial);
    };
    CLiveViewChildFrame* s2 = m_devices[S2].frame;
    if (!s2) {
        reread();
        return 0;
    }
    // Only a view that is neither connected nor connecting takes the new
    // configuration.
    auto* view = DeviceView<CLiveS2View>(S2);
    if (s2->IsViewConnected() || (view && view->IsConnecting()))
        return 0;
    if (view)
        view->EnableApplicationButtons(view->IsConnected());
    reread();
    if (view)
        view->EnableApplicationButtons(view->IsConnected());
    s2->ApplyDeviceSettings();
    if (CLiveViewChildFrame* scanTool = m_devices[ScanTool].frame)
        scanTool->ApplyDeviceSettings();
    if (m_nActiveViewKind == ViewS2)
        UpdateDeviceToolbars();
    return 0;
}

LRESULT CMainFrame::OnInvalidVCIConfiguration(WPARAM, LPARAM) {
    AfxMessageBox("Invalid VCI configuration. Click VCI Setup to launch the F-VCI Selector.",
                  MB_OK);
    return 0;
}

LRESULT CMainFrame::OnVCIVersionMismatch(WPARAM, LPARAM) {
    AfxMessageBox(IDS_VCI_VERSION_MISMATCH, MB_ICONWARNING);
    return 0;
}

LRESULT CMainFrame::OnOpenScanToolRequest(WPARAM, LPARAM) {
    OnToolsScanTool();
    return 0;
}

LRESULT CMainFrame::OnOpenVCIRequest(WPARAM, LPARAM) {
    OnToolsVCI();
    return 0;
}

LRESULT CMainFrame::OnLaunchVCISelector(WPARAM, LPARAM) {
    OnSetupVCI();
    return 0;
}

LRESULT CMainFrame::OnVCISelectorSaved(WPARAM, LPARAM) {
    CLiveViewChildFrame* scanTool = m_devices[ScanTool].frame;
    // While the scan tool is connected the saved configuration is not taken up here, so its
    // connection is not disturbed.
    if (!(scanTool && scanTool->IsViewConnected()))
        RestartResolving();
    return 0;
}

LRESULT CMainFrame::OnVCISelectorCancelled(WPARAM, LPARAM) {
    return 0;
}

void CMainFrame::OnSetupVCI() {
    if (auto* view = DeviceView<CLiveS2View>(S2))
        if (view->IsConnected())
            return;
    // A running search is stopped before the selector opens, as the configuration may be about to
    // change. Resolving starts again when the selector reports that it has saved.
    if (m_resolver.IsRunning())
        m_resolver.Cancel();
    CString path;
    GetFVCISelectorPath(path);
    if (path.IsEmpty() || !FileExists(path)) {
        AfxMessageBox("FVCISelector.exe not found.", MB_ICONWARNING);
        return;
    }
    HINSTANCE started = ::ShellExecuteA(m_hWnd, nullptr, path, "mode=2", nullptr, SW_SHOW);
    // ShellExecute returns a number dressed as a handle: above 32 means started, anything up to 32
    // is an error.
    if (reinterpret_cast<INT_PTR>(started) <= 32)
        AfxMessageBox("Error launching FVCI Selector.", MB_ICONWARNING);
}

// Returns the text and, through the references, its colours: menu colours without a configuration,
// otherwise white on navy while resolving, on green with an address, on red without one.
// FillVCIPanes recognises the first case by its background, so that one must stay the menu colour.
CString CMainFrame::VCIStatusText(COLORREF& background, COLORREF& text) const {
    background = ::GetSysColor(COLOR_MENU);
    text = ::GetSysColor(COLOR_MENUTEXT);
    // This also keeps the empty entry 0 of kKindNames from being used; the parser yields no kind
    // above 3, so the index stays in range.
    if (m_vciConnectionKind == 0 || m_vciSerial == 0)
        return LoadText(IDS_VCI_NO_CONFIGURATION);
    static const UINT kKindNames[] = {0, IDS_VCI_DIRECT_ETHERNET, IDS_VCI_USB_CABLE,
                                      IDS_VCI_WIRELESS};
    CString kindName = LoadText(kKindNames[m_vciConnectionKind]), result;
    // Format takes its arguments unchecked, so their types and order here must match the
    // placeholders in the resource texts.
    int serial = static_cast<int>(m_vciSerial);
    text = RGB(255, 255, 255);
    if (m_resolver.IsRunning()) {
        background = RGB(0, 0, 128);
        result.Format(LoadText(IDS_VCI_RESOLVING), serial, static_cast<LPCSTR>(kindName));
    } else if (m_vciIPAddress != 0) {
        background = RGB(0, 128, 0);
        CString address;
        FormatIPAddress(m_vciIPAddress, address);
        result.Format(LoadText(IDS_VCI_AT_ADDRESS), serial, static_cast<LPCSTR>(kindName),
                      static_cast<LPCSTR>(address));
    } else {
        background = RGB(128, 0, 0);
        result.Format(LoadText(IDS_VCI_ADDRESS_UNKNOWN), serial, static_cast<LPCSTR>(kindName));
    }
    return result;
}

// The engine analyzer's tester information, asked of the control only while
// it is connected (it refuses otherwise).
CLiveEngineAnalyzerView* CMainFrame::ConnectedEngineAnalyzerView() {
    if (m_nActiveViewKind != ViewEngine)
        return nullptr;
    auto* view = DeviceView<CLiveEngineAnalyzerView>(Engine);
    return view && view->IsConnected() ? view : nullptr;
}

// An unconnected engine analyzer is passed over silently, while an unconnected S2 view brings up a
// warning. OnUpdateTesterInfo follows this: S2 only needs a view, the engine analyzer needs a
// connection.
void CMainFrame::OnTesterInfo() {
    if (m_nActiveViewKind == ViewEngine) {
        if (CLiveEngineAnalyzerView* view = ConnectedEngineAnalyzerView())
            view->ShowTesterInfo();
        return;
    }
    if (m_nActiveViewKind != ViewS2)
        return;
    auto* view = DeviceView<CLiveS2View>(S2);
    if (!view)
        return;
    if (view->IsConnected())
        view->ShowVCIInformation();
    else
        AfxMessageBox(IDS_VCI_NOT_DETECTED, MB_ICONWARNING);
}

void CMainFrame::OnUpdateTesterInfo(CCmdUI* ui) {
    ui->Enable((m_nActiveViewKind == ViewS2 && DeviceView<CLiveS2View>(S2) != nullptr) ||
               ConnectedEngineAnalyzerView() != nullptr);
}
