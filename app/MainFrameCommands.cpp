// The main frame's View, Window and partner commands, the tool bar drop-downs
// and the menus rebuilt at each opening.
#include "MainFrame.h"
#include "dialogs/KvAboutDlg.h"

#include "KelvarinApp.h"
#include "SplashScreen.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"
#include "dialogs/SetupOptionsDlg.h"
#include "users/UserDatabaseDlg.h"
#include "dialogs/VehicleSetupPropSheetDlg.h"
#include "shopmgmt/ShopMgmt.h"
#include "shell/SelectFolderDialog.h"

void CMainFrame::OnUnavailable() {}

void CMainFrame::OnUpdateUnavailable(CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) {
    ui->Enable(TRUE);
}

void CMainFrame::OnAppAbout() {
    CKvAboutDlg about;
    about.DoModal();
}

void CMainFrame::OnHelp() {
    ShowHelpFile(m_hWnd);
}

// --- view commands

void CMainFrame::OnViewMainToolbar() {
    if (m_fullScreen)
        return;
    m_mainToolbarVisible = !m_mainToolbarVisible;
    m_pSettings->SetSettingEnabled("Toolbar Visible", m_mainToolbarVisible);
    if (m_mainToolbarVisible)
        ShowMainToolbarSet();
    else
        HideMainToolbarSet();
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

// --- home page, partners, windows

void CMainFrame::ShowHomePage() {
    if (!m_homePageAvailable || !m_pHomePageFrame)
        return;
    m_pHomePageFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    m_nActiveViewKind = ViewHomePage;
    UpdateDeviceToolbars();
}

void CMainFrame::OnHomeButton() {
    if (!m_pHomePageFrame)
        return;
    if (m_nActiveViewKind == ViewHomePage) {
        if (CSplashScreenView* view = m_pHomePageFrame->GetView())
            view->NavigateToPage(1);
        return;
    }
    CommitTargetROViewer();
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE,
                  reinterpret_cast<WPARAM>(m_pHomePageFrame->m_hWnd), 0);
    m_pHomePageFrame->ShowView();
}

void CMainFrame::OnUpdateShowHomePage(CCmdUI* ui) {
    ui->Enable(m_homePageAvailable && m_pHomePageFrame);
    if (ui->m_nID == ID_WINDOW_HOMEPAGE)
        ui->SetCheck(m_nActiveViewKind == 8 ? 1 : 0);
}

void CMainFrame::OpenROBrowser(KvTemplate which, UINT failureId) {
    OpenROBrowser(m_pApp ? m_pApp->Template(which) : nullptr, failureId);
}

void CMainFrame::OpenROBrowser(CMultiDocTemplate* tmpl, UINT failureId) {
    if (m_pROBrowserFrame && ::IsWindow(m_pROBrowserFrame->m_hWnd)) {
        m_pROBrowserFrame->MDIActivate();
        m_pROBrowserFrame->ShowAndConnect();
    } else {
        auto* frame =
            tmpl ? dynamic_cast<CROBrowserFrame*>(tmpl->CreateNewFrame(nullptr, nullptr)) : nullptr;
        if (!frame)
            return;
        frame->SetOwner(this);
        if (!frame->IsConnected()) {
            AfxMessageBox(failureId, MB_OK);
            frame->DestroyWindow();
            return;
        }
        m_pROBrowserFrame = frame;
        frame->RestoreWindowPlacement();
        frame->ShowWindow(SW_SHOW);
        frame->MDIActivate();
        frame->ShowAndConnect();
        frame->MDIMaximize();
    }
    m_nActiveViewKind = ViewROBrowser;
    UpdateDeviceToolbars();
}

void CMainFrame::OnAshgroveROList() {
    OpenROBrowser(KvTemplate::AGROBrowser, IDS_ROBROWSER_NO_PARTNER);
}

void CMainFrame::OnCorvelROList() {
    CWaitCursor wait;
    OpenROBrowser(KvTemplate::CorvelROBrowser, IDS_ROBROWSER_NO_CORVEL);
}

BOOL CMainFrame::PickSaveDirectory(const CString& start, CString& chosen) {
    CSelectFolderDialog dlg(FALSE, start, 6);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    chosen = dlg.GetSelectedFolder();
    return TRUE;
}

BOOL CMainFrame::EnsureSaveDirectory(CString& directory) {
    CKelvarinSettings* settings = GetAppSettings();
    directory.Empty();
    // The stored text as it stands: reading it must not make the folder.
    if (settings)
        settings->ReadString(kvreg::kHistory, kvreg::kSaveDir, "", directory);
    directory.TrimLeft();
    directory.TrimRight();
    for (int asked = 0;; ++asked) {
        if (!directory.IsEmpty() && IsDirectory(directory)) {
            if (directory[directory.GetLength() - 1] != '\\')
                directory += '\\';
            return TRUE;
        }
        if (asked == 2)
            return FALSE;
        AfxMessageBox(IDS_SAVE_DIRECTORY_INVALID, MB_OK | MB_ICONWARNING);
        CString chosen;
        if (!PickSaveDirectory(directory, chosen))
            return FALSE;
        directory = chosen;
        if (settings && !directory.IsEmpty() && IsDirectory(directory))
            settings->SetSaveDirectory(directory);
    }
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
        TrackHomePageMenu(r);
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
                 {ID_TOOLS_SCANTOOL, m_pSettings->IsDeviceShown(KvDevice::ScanTool) != FALSE},
                 {ID_TOOLS_BRAVA, m_bravaMenuPresent != FALSE}};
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
    } devices[] = {{m_devices[ScanTool].frame, IDS_WND_SCAN_TOOL, ID_TOOLS_SCANTOOL},
                   {m_devices[Engine].frame, IDS_WND_ENGINE_ANALYZER, ID_TOOLS_ENGINE},
                   {m_devices[GenericOBD].frame, IDS_WND_GENERIC_OBD, ID_TOOLS_GENERICOBD},
                   {m_devices[Gas].frame, IDS_WND_GAS_ANALYZER, ID_TOOLS_GAS},
                   {m_devices[N6].frame, IDS_WND_N6, ID_TOOLS_N6},
                   {m_devices[S2].frame, IDS_WND_VCI, ID_TOOLS_VCI},
                   {m_devices[Camera].frame, IDS_WND_CAMERA, ID_TOOLS_CAMERA},
                   {m_devices[Brava].frame, IDS_WND_BRAVA, ID_TOOLS_BRAVA}};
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
    for (HWND child : ListedWindows()) {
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

// A frame that closed: when no document or device window is left, the page
// tool bars go and the main set comes back.
LRESULT CMainFrame::OnChildFrameClosed(WPARAM, LPARAM) {
    HWND home = m_pHomePageFrame ? m_pHomePageFrame->m_hWnd : nullptr;
    bool anyVisible = false, otherThanHome = false;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || ::GetWindow(child, GW_OWNER))
            continue;
        anyVisible = true;
        if (home && child != home)
            otherThanHome = true;
    }
    if (m_fullScreen) {
        if (!otherThanHome)
            LeaveFullScreen();
        if (m_fullScreen)
            return 0;
    }
    if (anyVisible)
        return 0;
    for (int kind : {16, 2, 48, 80, 112, 96})
        if (CMainFrmToolBar* bar = GetToolBar(kind))
            ShowBand(bar->m_hWnd, FALSE);
    if (m_deviceButtonCount > 0)
        if (CMainFrmToolBar* bar = GetToolBar(KindCapture))
            ShowBand(bar->m_hWnd, FALSE);
    if (m_homePageAvailable)
        if (CMainFrmToolBar* bar = GetToolBar(KindHomePage))
            ShowBand(bar->m_hWnd, FALSE);
    if (m_mainToolbarVisible) {
        if (CMainFrmToolBar* bar = GetToolBar(KindMain))
            ShowBand(bar->m_hWnd, TRUE);
        ShowBand(m_wndUserBar.m_hWnd, TRUE);
    }
    UpdateReBar();
    return 0;
}

// --- Setup menu

void CMainFrame::OnSetupUsers() {
    CUserDatabaseDlg dialog(this);
    if (dialog.DoModal() == IDOK)
        m_wndUserBar.FillUserList();
}

void CMainFrame::OnSetupVehicleDatabase() {
    CVehicleSetupPropSheetDlg dialog(this);
    dialog.DoModal();
}

// An administrative function: only for a user with the administrative right.
void CMainFrame::OnSetupOptions() {
    if (!m_pSettings->IsCurrentUserAdministrative())
        return;
    CSetupOptionsDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnUpdateSetupOptions(CCmdUI* ui) {
    ui->Enable(m_pSettings->IsCurrentUserAdministrative());
}
