/*
 * Runs the start page: an MDI child frame that holds a browser view, and the view's choice of what
 * to show. On its first update the view launches a worker that checks the connection and reports
 * back with a posted result message, which leads either to the offline page or to the remembered
 * start page. Page changes go through NavigateToPage, which picks an address and hands it to Go or
 * stops the browser. Frame and view point at each other, so the view clears the frame's pointer
 * when its window is gone, and the worker is stopped while that window is being destroyed.
 */
#include "SplashScreen.h"

#include "MainFrame.h"
#include "resource.h"
#include "pages/InternetConnectThread.h"
#include "shell/KelvarinSettings.h"
#include "shell/NavigationAddress.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"

#include <memory>

namespace {

// An existing local HTML file named by a plain path (not a network path).
BOOL IsLocalHtmlPage(const CString& address) {
    // The length test comes first because the next two read characters 1 and 2. A network path has
    // a backslash at position 1 and fails there.
    if (address.GetLength() < 3 || address[1] != ':' || address[2] != '\\')
        return FALSE;
    CString extension = GetFileExtension(address);
    extension.MakeLower();
    return (extension == "htm" || extension == "html") && FileExists(address);
}

constexpr char kSplashPageLast[] = "Splash Page Last";
constexpr char kSplashPageOffline[] = "Splash Page Offline";
constexpr char kConnectionCheckPage[] = "Connection Check Page";

// Bound of the wait of the user-interface thread for the worker's end.
constexpr DWORD kWorkerStopTimeoutMs = 3000;

} // namespace

// The machine-wide setting wins; the built-in default address is used when it is missing or empty.
CString GetConnectionCheckAddress() {
    CString address;
    GetAppSettings()->ReadMachineString(kvreg::kSettings, kConnectionCheckPage, address);
    if (address.IsEmpty())
        address.LoadString(IDS_DEFAULT_WEB_ADDRESS);
    return address;
}

// --- frame

BOOL CSplashScreenFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CSpawnMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    // Without the system menu the frame has no close button, and it starts maximized.
    cs.style &= ~WS_SYSMENU;
    cs.style |= WS_MAXIMIZE;
    return TRUE;
}

int CSplashScreenFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CSpawnMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    // The create context may name a class derived from the start page view.
    std::unique_ptr<CSplashScreenView> view;
    CCreateContext* context = m_pPendingContext;
    if (context && context->m_pNewViewClass &&
        context->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CSplashScreenView)))
        view.reset(dynamic_cast<CSplashScreenView*>(context->m_pNewViewClass->CreateObject()));
    if (!view)
        view = std::make_unique<CSplashScreenView>();
    // Both links are set before Create, because a view that loses its window during creation uses
    // m_pFrame in PostNcDestroy to clear m_pView.
    view->m_pFrame = this;
    view->m_pMainFrame = GetMainFrame();
    m_pView = view.get();
    CRect client;
    GetClientRect(&client);
    // Without the browser the frame stays empty and nothing is reported; a
    // view that got a window and lost it again has deleted itself.
    BOOL made = view->Create(nullptr, "", WS_CHILD, client, this, kViewId);
    CSplashScreenView* raw = view.release();
    if (!made) {
        // PostNcDestroy clears m_pView, so a pointer that still equals raw means the object is
        // alive. That test has to come first: reading raw->m_hWnd of a view that deleted itself
        // would touch freed memory.
        if (m_pView == raw && !raw->m_hWnd)
            delete raw;
        m_pView = nullptr;
        return 0;
    }
    // The view stays hidden until ShowView is called.
    m_pView->ShowWindow(SW_HIDE);
    SetActiveView(m_pView, FALSE);
    return 0;
}

void CSplashScreenFrame::OnSize(UINT type, int cx, int cy) {
    CSpawnMDIChildWnd::OnSize(type, cx, cy);
    if (m_bSizing)
        return;
    // Moving the view can lead to another size message for the frame; the flag ends such a nested
    // call after the base class has handled it.
    m_bSizing = TRUE;
    if (m_pView && m_pView->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_pView->MoveWindow(&client);
    }
    m_bSizing = FALSE;
}

void CSplashScreenFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (!activate)
        return;
    CMainFrame* main = GetMainFrame();
    if (!main)
        return;
    main->ShowHomePageToolbars();
    main->SetHomePageActive(); // its status panes
    if (m_pView)
        main->SetActiveView(m_pView, FALSE);
    ::SetActiveWindow(main->m_hWnd);
}

void CSplashScreenFrame::ShowView() {
    if (m_pView && m_pView->m_hWnd)
        m_pView->ShowWindow(SW_SHOW);
}

// Uses the stored main frame if there is one, otherwise the application's main window. The result
// is null when that window is of another class, so callers test it.
CMainFrame* CSplashScreenFrame::GetMainFrame() const {
    if (m_pMainFrame)
        return m_pMainFrame;
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// --- view

CSplashScreenView::CSplashScreenView() : m_pSettings(GetAppSettings()) {
    // The page last navigated to, or page 1 if none was saved. The number is checked against the
    // current page count later, in OnConnectResult.
    m_nCurrentPage = m_pSettings->ReadInt(kvreg::kSettings, kSplashPageLast, 1);
    MapMessage(WM_KV_CONNECT_CHECK_RESULT, &CSplashScreenView::OnConnectResult);
    MapCommand(ID_BROWSER_BACK, &CSplashScreenView::OnBack);
    MapCommand(ID_BROWSER_FORWARD, &CSplashScreenView::OnForward);
    MapCommand(ID_BROWSER_STOP, &CSplashScreenView::OnStop);
    MapCommand(ID_BROWSER_REFRESH, &CSplashScreenView::OnRefresh);
    MapUpdateRange(ID_BROWSER_BACK, ID_BROWSER_BACK + 4,
                   &CSplashScreenView::OnUpdateBrowserCommand);
    MapCommand(ID_FILE_PRINT, &CHtmlView::OnFilePrint);
    MapCommand(ID_FILE_PRINT_DIRECT, &CHtmlView::OnFilePrintDirect);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CSplashScreenView::OnPrintPreview);
    // Without a browser there is no page to print: the commands say so by
    // being disabled rather than doing nothing.
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        MapUpdate(id, &CSplashScreenView::OnUpdatePrint);
    MapCommand(ID_CONNECT_INTERNET, &CSplashScreenView::OnConnect);
    MapUpdate(ID_CONNECT_INTERNET, &CSplashScreenView::OnUpdateConnect);
}

void CSplashScreenView::OnPrintPreview() {
    ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DONTPROMPTUSER);
}

void CSplashScreenView::OnUpdatePrint(CCmdUI* ui) {
    ui->Enable(GetBrowser() != nullptr);
}

CSplashScreenView::~CSplashScreenView() {
    // Normally gone with the window already.
    if (m_pWorker)
        CInternetConnectThread::Stop(m_pWorker, kWorkerStopTimeoutMs);
}

BOOL CSplashScreenView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CHtmlView::PreCreateWindow(cs))
        return FALSE;
    // A class registered without a background brush, together with clipped children, keeps the
    // view from painting over the browser window it contains.
    cs.lpszClass = AfxRegisterWndClass(0);
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CSplashScreenView::PreTranslateMessage(MSG* msg) {
    // F1 is taken here, before the message is dispatched to the browser window, which could answer
    // it with help of its own.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ShowHelpFile(m_hWnd);
        return TRUE;
    }
    return CHtmlView::PreTranslateMessage(msg);
}

BOOL CSplashScreenView::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The help message is answered here as well and reported as handled, so that it does not
    // travel on to the parent windows.
    if (msg == WM_HELP) {
        ShowHelpFile(m_hWnd);
        *result = TRUE;
        return TRUE;
    }
    return CHtmlView::OnWndMsg(msg, wParam, lParam, result);
}

// Launches the worker at most once, even if the update runs again. If no worker can be launched,
// no page is opened here; otherwise the start page follows later, when the check's result arrives
// in OnConnectResult.
void CSplashScreenView::OnInitialUpdate() {
    CHtmlView::OnInitialUpdate();
    // The worker's start is not waited for: its first check runs as soon as
    // it is ready, and the program shows meanwhile.
    if (!m_pWorker)
        m_pWorker = CInternetConnectThread::Launch(m_hWnd, GetConnectionCheckAddress());
    if (!m_pWorker)
        return;
    if (IsSystemOffline())
        ShowOfflinePage();
    else
        m_pWorker->StartCheck();
}

// A result of 0 leads to a start page, any other value to the offline page.
LRESULT CSplashScreenView::OnConnectResult(WPARAM, LPARAM result) {
    m_lastResult = result;
    if (result != 0) {
        ShowOfflinePage();
        return 0;
    }
    int page = m_nCurrentPage;
    // The saved number may be out of date: with 4 saved and three pages left in the settings, page
    // 1 is opened.
    if (page <= 0 || page > m_pSettings->CountSplashPages())
        page = 1;
    NavigateToPage(page);
    return 0;
}

CString CSplashScreenView::OfflinePage() const {
    CString page;
    m_pSettings->ReadMachineString(kvreg::kSettings, kSplashPageOffline, page);
    return page;
}

// Tries the requested page, then the first page with an address, then the offline page.
// m_nCurrentPage follows the page really chosen: if page 3 is empty and page 1 is filled, it
// becomes 1.
void CSplashScreenView::NavigateToPage(int number) {
    m_nCurrentPage = number;
    CString address;
    m_pSettings->GetSplashPage(address, number);
    int count = m_pSettings->CountSplashPages();
    for (int n = 1; address.IsEmpty() && n <= count; ++n) {
        m_pSettings->GetSplashPage(address, n);
        if (!address.IsEmpty())
            m_nCurrentPage = n;
    }
    CString offline = OfflinePage();
    if (address.IsEmpty()) {
        address = offline;
        m_nCurrentPage = 1;
    }
    // Start pages come from the settings: web pages, the offline page and
    // local HTML pages an administrator chose; a web page only while there is
    // a connection.
    BOOL navigable = IsNavigableAddress(address, offline) || IsLocalHtmlPage(address);
    // An existing file opens without asking for a connection. The page number is saved just in
    // this branch, so a page that could not be opened is not remembered for the next start.
    if (navigable && (FileExists(address) || IsOnline())) {
        m_pSettings->WriteInt(kvreg::kSettings, kSplashPageLast, m_nCurrentPage);
        Go(address);
    } else {
        StopBrowser();
    }
}

// Does nothing when no offline page is set or its file is missing; the browser then keeps what it
// shows.
void CSplashScreenView::ShowOfflinePage() {
    CString offline = OfflinePage();
    if (!offline.IsEmpty() && FileExists(offline))
        Go(offline);
}

BOOL CSplashScreenView::IsOnline() const {
    return IsSystemOffline() || (m_pWorker && m_pWorker->IsConnected());
}

BOOL CSplashScreenView::IsSystemOffline() const {
    return IsWorkOffline();
}

BOOL CSplashScreenView::IsSystemDialUp() const {
    return IsDialUpConnection();
}

// The address and the action are recorded before the browser is called, so they are already up to
// date if it reports back during the call.
void CSplashScreenView::Go(const CString& address) {
    m_strNavigated = address;
    m_lastAction = BrowserAction::Navigate;
    Navigate2(address, 0, nullptr, nullptr, nullptr);
}

void CSplashScreenView::StopBrowser() {
    m_lastAction = BrowserAction::Stop;
    Stop();
}

// Keeps the address the browser reports as loaded, apart from the requested one in m_strNavigated,
// and refreshes the toolbars. A null address is stored as an empty string.
void CSplashScreenView::OnDocumentComplete(LPCTSTR url) {
    m_strLoaded = url ? url : "";
    if (CMainFrame* main = m_pFrame ? m_pFrame->GetMainFrame() : nullptr)
        main->UpdateDeviceToolbars();
}

void CSplashScreenView::OnBack() {
    if (IsOnline()) {
        m_lastAction = BrowserAction::Back;
        GoBack();
    } else
        StopBrowser();
}

void CSplashScreenView::OnForward() {
    if (IsOnline()) {
        m_lastAction = BrowserAction::Forward;
        GoForward();
    } else
        StopBrowser();
}

void CSplashScreenView::OnStop() {
    StopBrowser();
}

void CSplashScreenView::OnRefresh() {
    if (IsOnline()) {
        m_lastAction = BrowserAction::Refresh;
        Refresh();
    } else
        StopBrowser();
}

void CSplashScreenView::OnUpdateBrowserCommand(CCmdUI* ui) {
    ui->Enable(TRUE);
}

// The worker is tested first, because the last condition calls it. A running check rules out a
// second one.
BOOL CSplashScreenView::CanConnect() const {
    return m_pWorker && !IsOnline() && IsSystemDialUp() && !m_pWorker->IsBusy();
}

void CSplashScreenView::OnConnect() {
    // Tested again here, since the state may have changed after the command was last enabled. The
    // outcome arrives in OnConnectResult, as for the first check.
    if (CanConnect())
        m_pWorker->StartCheck();
}

void CSplashScreenView::OnUpdateConnect(CCmdUI* ui) {
    ui->Enable(CanConnect());
}

void CSplashScreenView::OnDestroy() {
    // The worker may sit in a check: the wait is bounded, and a worker that
    // does not end in time frees itself when it leaves.
    CInternetConnectThread* worker = m_pWorker;
    // Cleared before the wait, so code that runs meanwhile finds no worker and the destructor does
    // not stop it a second time.
    m_pWorker = nullptr;
    CInternetConnectThread::Stop(worker, kWorkerStopTimeoutMs);
    CHtmlView::OnDestroy();
}

void CSplashScreenView::PostNcDestroy() {
    // The frame's pointer is cleared before the base class call, which may delete this object; no
    // member may be used after that call. The comparison leaves alone a frame that already holds
    // another view.
    if (m_pFrame && m_pFrame->m_pView == this)
        m_pFrame->m_pView = nullptr;
    CHtmlView::PostNcDestroy();
}
