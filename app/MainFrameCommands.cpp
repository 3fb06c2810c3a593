// The main frame's command map, its menus and the handlers of the commands
// whose work is in this build. Commands whose work comes later are mapped to
// their handler and stay disabled.
#include "MainFrame.h"

#include "KelvarinApp.h"
#include "SplashScreen.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shopmgmt/ShopMgmt.h"

namespace {
std::vector<MainFrameRoute>& Routes() {
    static std::vector<MainFrameRoute> routes;
    return routes;
}
} // namespace

const std::vector<MainFrameRoute>& CMainFrame::GetRoutes() {
    return Routes();
}

const MainFrameRoute* CMainFrame::FindRoute(UINT id) {
    for (const MainFrameRoute& r : Routes())
        if (id >= r.first && id <= r.last)
            return &r;
    return nullptr;
}

void CMainFrame::MapCommands() {
    bool record = Routes().empty();
    auto route = [&](UINT first, UINT last, const char* handler, bool available) {
        if (record)
            Routes().push_back({first, last, handler, available});
    };
    // A command whose work is in this build: handler and update handler.
    auto built = [&](UINT id, const char* name, void (CMainFrame::*fn)(),
                     void (CMainFrame::*update)(CCmdUI*) = nullptr) {
        route(id, id, name, true);
        MapCommand(id, fn);
        if (update)
            MapUpdate(id, update);
    };
    // A command whose work comes later: it reaches its named handler, which
    // has nothing to do yet, and its update keeps it disabled.
    auto later = [&](UINT id, const char* name) {
        route(id, id, name, false);
        MapCommand(id, &CMainFrame::OnUnavailable);
        MapUpdate(id, &CMainFrame::OnUpdateUnavailable);
    };

    built(ID_APP_ABOUT, "CMainFrame::OnAppAbout", &CMainFrame::OnAppAbout);
    built(ID_HELP_APPLICATION, "CMainFrame::OnHelp", &CMainFrame::OnHelp);
    built(ID_HELP, "CMainFrame::OnHelp", &CMainFrame::OnHelp);
    later(ID_FILE_SEARCH, "CMainFrame::OnFileSearch");
    later(ID_DATA_CAPTURE, "CMainFrame::OnDataCapture");
    built(ID_TOOLS_GAS, "CMainFrame::OnToolsGasAnalyzer", &CMainFrame::OnToolsGasAnalyzer,
          &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_ENGINE, "CMainFrame::OnToolsEngineAnalyzer", &CMainFrame::OnToolsEngineAnalyzer,
          &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_SCANTOOL, "CMainFrame::OnToolsScanTool", &CMainFrame::OnToolsScanTool,
          &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_CAMERA, "CMainFrame::OnToolsCamera", &CMainFrame::OnToolsCamera,
          &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_GENERICOBD, "CMainFrame::OnToolsGenericOBD", &CMainFrame::OnToolsGenericOBD,
          &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_N6, "CMainFrame::OnToolsN6", &CMainFrame::OnToolsN6, &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_BRAVA, "CMainFrame::OnToolsBravaB5", &CMainFrame::OnToolsBravaB5,
          &CMainFrame::OnUpdateTools);
    built(ID_TOOLS_VCI, "CMainFrame::OnToolsVCI", &CMainFrame::OnToolsVCI,
          &CMainFrame::OnUpdateTools);
    later(ID_SETUP_GAS, "CMainFrame::OnSetupGasAnalyzer");
    later(ID_SETUP_ENGINE, "CMainFrame::OnSetupEngineAnalyzer");
    later(ID_SETUP_SCANTOOL, "CMainFrame::OnSetupScanTool");
    later(ID_SETUP_CAMERA, "CMainFrame::OnSetupCamera");
    later(ID_SETUP_J2534, "CMainFrame::OnSetupJ2534");
    later(ID_SETUP_N6, "CMainFrame::OnSetupN6");
    later(ID_SETUP_VCI, "CMainFrame::OnSetupVCI");
    later(ID_SETUP_USERS, "CMainFrame::OnSetupUsers");
    later(ID_SETUP_VEHICLEDB, "CMainFrame::OnSetupVehicleDatabase");
    later(ID_SETUP_OPTIONS, "CMainFrame::OnSetupOptions");
    built(ID_VIEW_MAINTOOLBAR, "CMainFrame::OnViewMainToolbar", &CMainFrame::OnViewMainToolbar,
          &CMainFrame::OnUpdateViewMainToolbar);
    built(ID_VIEW_STATUSBAR, "CMainFrame::OnViewStatusBar", &CMainFrame::OnViewStatusBar,
          &CMainFrame::OnUpdateViewStatusBar);
    built(ID_VIEW_DOCUMENTBAR, "CMainFrame::OnViewDocumentBar", &CMainFrame::OnViewDocumentBar,
          &CMainFrame::OnUpdateViewDocumentBar);
    later(ID_VIEW_FULLSCREEN, "CMainFrame::OnViewFullScreen");
    built(ID_CANCEL_FULLSCREEN, "CMainFrame::OnCancelFullScreen", &CMainFrame::OnCancelFullScreen);
    later(ID_CONTROL_TOOLBAR_HIDE, "CMainFrame::OnControlToolbarHide");
    later(ID_CONTROL_TOOLBAR_MINIMIZE, "CMainFrame::OnControlToolbarMinimize");
    later(ID_CONTROL_TOOLBAR_MAXIMIZE, "CMainFrame::OnControlToolbarMaximize");
    built(ID_HOME_BUTTON, "CMainFrame::OnHomeButton", &CMainFrame::OnHomeButton,
          &CMainFrame::OnUpdateShowHomePage);
    route(ID_BAND_MAIN, ID_BAND_WEBPAGE, "CMainFrame::OnUpdateToolbarDropDown", true);
    MapUpdateRange(ID_BAND_MAIN, ID_BAND_WEBPAGE, &CMainFrame::OnUpdateAlwaysEnabled);
    route(ID_PRINT_MENU_BUTTON, ID_PRINT_MENU_BUTTON, "CMainFrame::OnUpdatePrintMenuButton", true);
    MapUpdate(ID_PRINT_MENU_BUTTON, &CMainFrame::OnUpdateAlwaysEnabled);
    built(ID_AG_ROLIST, "CMainFrame::OnAshgroveROList", &CMainFrame::OnAshgroveROList,
          &CMainFrame::OnUpdateAshgroveROList);
    built(ID_CORVEL_ROLIST, "CMainFrame::OnCorvelROList", &CMainFrame::OnCorvelROList,
          &CMainFrame::OnUpdateCorvelROList);
    built(ID_WINDOW_CLOSE, "CMainFrame::OnWindowClose", &CMainFrame::OnWindowClose,
          &CMainFrame::OnUpdateWindowClose);
    built(ID_WINDOW_CLOSEALL, "CMainFrame::OnWindowCloseAll", &CMainFrame::OnWindowCloseAll,
          &CMainFrame::OnUpdateWindowCloseAll);
    built(ID_WINDOW_CASCADE_ALL, "CMainFrame::OnWindowCascade", &CMainFrame::OnWindowCascade,
          &CMainFrame::OnUpdateAlwaysEnabled);
    built(ID_WINDOW_TILE_ALL, "CMainFrame::OnWindowTile", &CMainFrame::OnWindowTile,
          &CMainFrame::OnUpdateAlwaysEnabled);
    built(ID_WINDOW_ARRANGE_ALL, "CMainFrame::OnWindowArrange", &CMainFrame::OnWindowArrange,
          &CMainFrame::OnUpdateAlwaysEnabled);
    built(ID_WINDOW_HOMEPAGE, "CMainFrame::ShowHomePage", &CMainFrame::ShowHomePage,
          &CMainFrame::OnUpdateShowHomePage);
    later(ID_WINDOWS_DIALOG, "CMainFrame::OnWindowsDialog");
    later(ID_TESTER_INFO, "CMainFrame::OnTesterInfo");
    route(ID_VIEW_RECORDLIST, ID_VIEW_RECORDLIST, "CMainFrame::OnUpdateNoRecordView", false);
    route(ID_VIEW_RECORDNOTES, ID_VIEW_RECORDNOTES, "CMainFrame::OnUpdateNoRecordView", false);
    MapUpdate(ID_VIEW_RECORDLIST, &CMainFrame::OnUpdateUnavailable);
    MapUpdate(ID_VIEW_RECORDNOTES, &CMainFrame::OnUpdateUnavailable);
    MapNotify(TBN_DROPDOWN, AFX_IDW_TOOLBAR, &CMainFrame::OnToolbarDropDown);
    // The application's File commands, for the record of who handles them.
    route(ID_FILE_NEW, ID_FILE_NEW, "CKelvarinApp::OnFileNew", true);
    route(ID_FILE_OPEN, ID_FILE_OPEN, "CKelvarinApp::OnFileOpen", true);
    route(ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, "CKelvarinApp::OnFilePrintSetup", true);
    route(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, "CKelvarinApp::OnOpenRecentFile", true);
    route(ID_APP_EXIT, ID_APP_EXIT, "CWinApp::OnAppExit", true);
}

void CMainFrame::OnUnavailable() {}

void CMainFrame::OnUpdateUnavailable(CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) {
    ui->Enable(TRUE);
}

void CMainFrame::OnAppAbout() {
    CString title;
    title.LoadString(IDS_PRODUCT_TITLE);
    AfxMessageBox(title + "\nVersion 5.2", MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnHelp() {
    ShowHelpFile(m_hWnd);
}

// --- live device frames

void CMainFrame::OpenLiveFrame(KvTemplate which, CLiveViewChildFrame*& frame, int kind) {
    if (frame && ::IsWindow(frame->m_hWnd)) {
        frame->ActivateFrame(-1);
        m_nActiveViewKind = kind;
        return;
    }
    frame = nullptr;
    CMultiDocTemplate* tmpl = m_pApp ? m_pApp->Template(which) : nullptr;
    auto* made =
        tmpl ? dynamic_cast<CLiveViewChildFrame*>(tmpl->CreateNewFrame(nullptr, nullptr)) : nullptr;
    if (!made)
        return;
    made->m_pMainFrame = this;
    tmpl->InitialUpdateFrame(made, nullptr, TRUE);
    made->ShowAndConnect();
    frame = made;
    m_nActiveViewKind = kind;
}

void CMainFrame::OnToolsGasAnalyzer() {
    OpenLiveFrame(KvTemplate::LiveGas, m_pGasFrame, 1);
}
void CMainFrame::OnToolsEngineAnalyzer() {
    OpenLiveFrame(KvTemplate::LiveEngine, m_pEngineFrame, 2);
}
void CMainFrame::OnToolsScanTool() {
    OpenLiveFrame(KvTemplate::LiveScanTool, m_pScanToolFrame, 3);
}
void CMainFrame::OnToolsCamera() {
    OpenLiveFrame(KvTemplate::LiveCamera, m_pCameraFrame, 4);
}
void CMainFrame::OnToolsGenericOBD() {
    OpenLiveFrame(KvTemplate::LiveGenericOBD, m_pGenericOBDFrame, 5);
}
void CMainFrame::OnToolsN6() {
    OpenLiveFrame(KvTemplate::LiveN6, m_pN6Frame, 6);
}
void CMainFrame::OnToolsVCI() {
    OpenLiveFrame(KvTemplate::LiveS2, m_pS2Frame, 7);
}
void CMainFrame::OnToolsBravaB5() {
    OpenLiveFrame(KvTemplate::LiveBrava, m_pBravaFrame, 11);
}

void CMainFrame::OnUpdateTools(CCmdUI* ui) {
    static const struct {
        UINT id;
        int kind;
    } kinds[] = {{ID_TOOLS_GAS, 1},    {ID_TOOLS_ENGINE, 2},     {ID_TOOLS_SCANTOOL, 3},
                 {ID_TOOLS_CAMERA, 4}, {ID_TOOLS_GENERICOBD, 5}, {ID_TOOLS_N6, 6},
                 {ID_TOOLS_VCI, 7},    {ID_TOOLS_BRAVA, 11}};
    ui->Enable(TRUE);
    for (const auto& k : kinds)
        if (k.id == ui->m_nID)
            ui->SetCheck(m_nActiveViewKind == k.kind ? 1 : 0);
}

// --- view commands

void CMainFrame::OnViewMainToolbar() {
    if (m_fullScreen)
        return;
    m_mainToolbarVisible = !m_mainToolbarVisible;
    m_pSettings->SetSettingEnabled("Toolbar Visible", m_mainToolbarVisible);
    ShowMainToolbarSet(m_mainToolbarVisible);
}

void CMainFrame::OnUpdateViewMainToolbar(CCmdUI* ui) {
    ui->Enable(!m_fullScreen);
    ui->SetCheck(!m_fullScreen && m_mainToolbarVisible && m_wndReBar.IsVisible() ? 1 : 0);
}

void CMainFrame::OnViewStatusBar() {
    m_statusBarVisible = !m_wndStatusBar.IsVisible();
    m_pSettings->SetSettingEnabled("Status Bar Visible", m_statusBarVisible);
    ShowControlBar(&m_wndStatusBar, m_statusBarVisible, FALSE);
}

void CMainFrame::OnUpdateViewStatusBar(CCmdUI* ui) {
    ui->Enable(!m_fullScreen);
    ui->SetCheck(!m_fullScreen && m_wndStatusBar.IsVisible() ? 1 : 0);
}

void CMainFrame::OnViewDocumentBar() {
    if (m_fullScreen)
        return;
    m_documentBarVisible = !m_wndDocumentBar.IsVisible();
    m_pSettings->SetSettingEnabled("Doc Toolbar Visible", m_documentBarVisible);
    ShowControlBar(&m_wndDocumentBar, m_documentBarVisible, FALSE);
}

void CMainFrame::OnUpdateViewDocumentBar(CCmdUI* ui) {
    ui->Enable(!m_fullScreen);
    ui->SetCheck(!m_fullScreen && m_wndDocumentBar.IsVisible() ? 1 : 0);
}

void CMainFrame::OnCancelFullScreen() {
    // Full-screen mode comes with the view kinds; nothing to leave yet.
}

// --- home page, partners, windows

void CMainFrame::ShowHomePage() {
    if (!m_homePageAvailable || !m_pHomePageFrame)
        return;
    m_pHomePageFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    m_nActiveViewKind = 8;
}

void CMainFrame::OnHomeButton() {
    ShowHomePage();
}

void CMainFrame::OnUpdateShowHomePage(CCmdUI* ui) {
    ui->Enable(m_homePageAvailable && m_pHomePageFrame);
    if (ui->m_nID == ID_WINDOW_HOMEPAGE)
        ui->SetCheck(m_nActiveViewKind == 8 ? 1 : 0);
}

void CMainFrame::OpenROBrowser(KvTemplate which, const char* failure) {
    if (m_pROBrowserFrame && ::IsWindow(m_pROBrowserFrame->m_hWnd)) {
        m_pROBrowserFrame->ShowAndConnect();
        m_nActiveViewKind = 12;
        return;
    }
    CWaitCursor wait;
    CMultiDocTemplate* tmpl = m_pApp ? m_pApp->Template(which) : nullptr;
    auto* frame =
        tmpl ? dynamic_cast<CROBrowserFrame*>(tmpl->CreateNewFrame(nullptr, nullptr)) : nullptr;
    if (!frame)
        return;
    if (!frame->CanConnect()) {
        AfxMessageBox(failure, MB_OK);
        frame->DestroyWindow();
        return;
    }
    tmpl->InitialUpdateFrame(frame, nullptr, TRUE);
    frame->ShowAndConnect();
    m_pROBrowserFrame = frame;
    m_nActiveViewKind = 12;
}

void CMainFrame::OnAshgroveROList() {
    OpenROBrowser(KvTemplate::AGROBrowser, "Unable to communicate with LedgerPlus.");
}

void CMainFrame::OnCorvelROList() {
    OpenROBrowser(KvTemplate::CorvelROBrowser, "Unable to communicate with CORVEL Tallis.");
}

void CMainFrame::OnUpdateAshgroveROList(CCmdUI* ui) {
    ui->Enable(m_ashgrovePresent);
}
void CMainFrame::OnUpdateCorvelROList(CCmdUI* ui) {
    ui->Enable(m_corvelPresent);
}

void CMainFrame::OnWindowClose() {
    if (m_nActiveViewKind == 8)
        return;
    if (CMDIChildWnd* child = MDIGetActive())
        child->PostMessage(WM_CLOSE);
}

void CMainFrame::OnUpdateWindowClose(CCmdUI* ui) {
    ui->Enable(m_nActiveViewKind != 8 && MDIGetActive() != nullptr);
}

void CMainFrame::OnWindowCloseAll() {
    HWND home = m_pHomePageFrame ? m_pHomePageFrame->m_hWnd : nullptr;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && child != home && !::GetWindow(child, GW_OWNER))
            ::PostMessage(child, WM_CLOSE, 0, 0);
}

void CMainFrame::OnUpdateWindowCloseAll(CCmdUI* ui) {
    HWND home = m_pHomePageFrame ? m_pHomePageFrame->m_hWnd : nullptr;
    bool any = false;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child && !any;
         child = ::GetWindow(child, GW_HWNDNEXT))
        any = ::IsWindowVisible(child) && child != home && !::GetWindow(child, GW_OWNER);
    ui->Enable(any);
}

void CMainFrame::OnWindowCascade() {
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}
void CMainFrame::OnWindowTile() {
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, 1, 0);
}
void CMainFrame::OnWindowArrange() {
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

void CMainFrame::OnToolbarDropDown(NMHDR* hdr, LRESULT* result) {
    auto* tb = reinterpret_cast<NMTOOLBAR*>(hdr);
    *result = TBDDRET_DEFAULT;
    RECT r{};
    ::SendMessage(hdr->hwndFrom, TB_GETRECT, static_cast<WPARAM>(tb->iItem),
                  reinterpret_cast<LPARAM>(&r));
    ::MapWindowPoints(hdr->hwndFrom, nullptr, reinterpret_cast<POINT*>(&r), 2);
    UINT id = static_cast<UINT>(tb->iItem);
    if (id >= ID_BAND_MAIN && id <= ID_BAND_WEBPAGE) {
        for (auto& bar : m_toolBars)
            if (bar && bar->m_hWnd == hdr->hwndFrom)
                bar->TrackDropDownMenu(r);
    } else if (id == ID_PRINT_MENU_BUTTON) {
        HMENU menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PRINT_MENU));
        if (menu) {
            ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_VERTICAL, r.left, r.bottom, 0, m_hWnd,
                             nullptr);
            ::DestroyMenu(menu);
        }
    } else if (id == ID_HOME_BUTTON) {
        ShowHomePage();
    }
}

// --- menus rebuilt at each opening

void CMainFrame::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
    // The menus that change with the frame's state are rebuilt first, so
    // the update handlers then decide every item of the new contents.
    if (!sysMenu && popup && ::GetMenuItemCount(popup) > 0) {
        switch (::GetMenuItemID(popup, 0)) {
        case ID_HELP_APPLICATION:
            RebuildHelpMenu(popup);
            break;
        case ID_WINDOW_CLOSE:
            RebuildWindowMenu(popup);
            break;
        case ID_SETUP_N6:
            TrimSetupMenu(popup);
            break;
        case ID_TOOLS_N6:
            TrimToolsMenu(popup);
            break;
        default:
            break;
        }
    }
    CSpawnMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMainFrame::RebuildHelpMenu(HMENU popup) {
    while (::GetMenuItemCount(popup) > 0)
        ::DeleteMenu(popup, 0, MF_BYPOSITION);
    CString help, about;
    help.LoadString(IDS_HELP_ITEM);
    about.LoadString(IDS_ABOUT_ITEM);
    ::AppendMenuA(popup, MF_STRING, ID_HELP_APPLICATION, help);
    ::AppendMenuA(popup, MF_STRING, ID_APP_ABOUT, about);
    m_menu.ConvertMenu(popup);
}

void CMainFrame::TrimToolsMenu(HMENU popup) {
    const struct {
        UINT id;
        bool keep;
    } items[] = {{ID_TOOLS_N6, m_pSettings->IsDeviceShown(KvDevice::N6Analyzer) != FALSE},
                 {ID_TOOLS_GAS, m_pSettings->IsDeviceShown(KvDevice::GasAnalyzer) != FALSE},
                 {ID_TOOLS_ENGINE, m_pSettings->IsDeviceShown(KvDevice::EngineAnalyzer) != FALSE},
                 {ID_TOOLS_SCANTOOL, m_pSettings->IsDeviceShown(KvDevice::ScanTool) != FALSE}};
    for (const auto& item : items)
        if (!item.keep)
            ::DeleteMenu(popup, item.id, MF_BYCOMMAND);
    m_menu.ConvertMenu(popup);
}

void CMainFrame::TrimSetupMenu(HMENU popup) {
    if (m_ashgrovePresent || m_corvelPresent)
        ::DeleteMenu(popup, ID_SETUP_USERS, MF_BYCOMMAND);
    m_menu.ConvertMenu(popup);
}

void CMainFrame::RebuildWindowMenu(HMENU popup) {
    while (::GetMenuItemCount(popup) > 7)
        ::DeleteMenu(popup, 7, MF_BYPOSITION);
    bool homeAdded = false;
    if (m_pHomePageFrame) {
        CString text;
        text.LoadString(IDS_HOME_PAGE_ITEM);
        ::AppendMenuA(popup, MF_STRING, ID_WINDOW_HOMEPAGE, text);
        homeAdded = true;
    }
    const struct {
        CLiveViewChildFrame* frame;
        UINT text;
        UINT command;
    } devices[] = {{m_pScanToolFrame, IDS_WND_SCAN_TOOL, ID_TOOLS_SCANTOOL},
                   {m_pEngineFrame, IDS_WND_ENGINE_ANALYZER, ID_TOOLS_ENGINE},
                   {m_pGenericOBDFrame, IDS_WND_GENERIC_OBD, ID_TOOLS_GENERICOBD},
                   {m_pGasFrame, IDS_WND_GAS_ANALYZER, ID_TOOLS_GAS},
                   {m_pN6Frame, IDS_WND_N6, ID_TOOLS_N6},
                   {m_pS2Frame, IDS_WND_VCI, ID_TOOLS_VCI},
                   {m_pCameraFrame, IDS_WND_CAMERA, ID_TOOLS_CAMERA},
                   {m_pBravaFrame, IDS_WND_BRAVA, ID_TOOLS_BRAVA}};
    bool anyItem = homeAdded;
    bool firstDevice = true;
    for (const auto& d : devices) {
        if (!d.frame || !::IsWindow(d.frame->m_hWnd))
            continue;
        if (firstDevice && homeAdded)
            ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        firstDevice = false;
        CString text;
        text.LoadString(d.text);
        ::AppendMenuA(popup, MF_STRING, d.command, text);
        anyItem = true;
    }
    int number = 0;
    HWND home = m_pHomePageFrame ? m_pHomePageFrame->m_hWnd : nullptr;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child && number < 9;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || child == home || ::GetWindow(child, GW_OWNER) ||
            dynamic_cast<CLiveViewChildFrame*>(CWnd::FromHandlePermanent(child)))
            continue;
        if (number == 0 && anyItem)
            ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        char title[200] = {};
        ::GetWindowTextA(child, title, sizeof(title));
        CString text;
        text.Format("&%d %s", number + 1, title);
        ::AppendMenuA(popup, MF_STRING, ID_WINDOW_LIST_FIRST + number, text);
        ++number;
    }
    CString windows;
    windows.LoadString(IDS_WINDOWS_DIALOG);
    ::AppendMenuA(popup, MF_STRING, ID_WINDOWS_DIALOG, windows);
    m_menu.ConvertMenu(popup);
}
