// The Window menu's numbered windows, the Windows dialog and the Home
// button's menu of start pages.
#include "MainFrame.h"

#include "SplashScreen.h"
#include "WindowsDlg.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "mainview/KelvarinView.h"
#include "shell/SettingsServices.h"

namespace {
// Slot entries of the same menu use the ids from 1 up to GetMaxSplashPages(), so these two ids
// have to stay above that range and differ from each other.
constexpr UINT kDefaultAddressItem = 600;
constexpr UINT kBackToHomeItem = 603;
constexpr size_t kListedAtMost = ID_WINDOW_LIST_LAST - ID_WINDOW_LIST_FIRST + 1;
} // namespace

// Walks the MDI client's children from the top of the z-order down, so the active window comes
// first if it is listed at all. The handlers below turn a menu id into a position in this list and
// depend on that order.
std::vector<HWND> CMainFrame::ListedWindows() const {
    std::vector<HWND> listed;
    HWND home = m_pHomePageFrame ? m_pHomePageFrame->m_hWnd : nullptr;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD);
         child && listed.size() < kListedAtMost; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // An owner marks the title window that MDI keeps for a minimized child, which is no entry
        // of its own.
        if (!::IsWindowVisible(child) || child == home || ::GetWindow(child, GW_OWNER) ||
            dynamic_cast<CLiveViewChildFrame*>(CWnd::FromHandlePermanent(child)))
            continue;
        listed.push_back(child);
    }
    return listed;
}

void CMainFrame::OnWindowListItem(UINT id) {
    std::vector<HWND> listed = ListedWindows();
    // An id below the range wraps to a huge unsigned number, so the one test that follows rejects
    // both ends. The third id gives n = 2, the third window.
    const size_t n = id - ID_WINDOW_LIST_FIRST;
    if (n >= listed.size())
        return;
    BOOL maximized = FALSE;
    MDIGetActive(&maximized);
    // A minimized target would otherwise be activated as an icon. With a maximized active child
    // the restore is left out, so that the maximized state passes on to the newly activated
    // window.
    if (!maximized)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(listed[n]), 0);
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(listed[n]), 0);
}

void CMainFrame::OnUpdateWindowListItem(CCmdUI* ui) {
    ui->Enable(TRUE);
    // Position 0 is the topmost listed window, which is the active one when a document is active.
    if (ui->m_nID == ID_WINDOW_LIST_FIRST)
        ui->SetCheck(m_nActiveViewKind == ViewDocument ? 1 : 0);
}

void CMainFrame::OnWindowsDialog() {
    CWindowsDlg dialog(this, m_pSettings);
    dialog.DoModal();
}

void CMainFrame::TrackHomePageMenu(const RECT& button) {
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    const int slots = GetMaxSplashPages();
    // One element more than there are slots, so that a slot number serves as both index and menu
    // id. Index 0 stays unused, because a returned 0 means that nothing was chosen.
    std::vector<CString> addresses(static_cast<size_t>(slots) + 1);
    bool any = false;
    for (int slot = 1; slot <= slots; ++slot) {
        m_pSettings->GetSplashPage(addresses[slot], slot);
        if (addresses[slot].IsEmpty())
            continue;
        ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(slot), addresses[slot]);
        any = true;
    }
    CString fallback;
    fallback.LoadString(IDS_DEFAULT_WEB_ADDRESS);
    if (!any)
        ::AppendMenuA(menu, MF_STRING, kDefaultAddressItem, fallback);
    if (m_nActiveViewKind != ViewHomePage) {
        CString back;
        back.LoadString(IDS_BACK_TO_HOME);
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_STRING, kBackToHomeItem, back);
    }
    UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    if (chosen == 0)
        return;
    if (chosen == kBackToHomeItem) {
        ShowHomePage();
        return;
    }
    CString address = chosen == kDefaultAddressItem        ? fallback
                      : chosen <= static_cast<UINT>(slots) ? addresses[chosen]
                                                           : CString();
    if (m_nActiveViewKind == ViewDocument) {
        CMDIChildWnd* child = MDIGetActive();
        if (auto* view = child ? dynamic_cast<CKelvarinView*>(child->GetActiveView()) : nullptr)
            view->AddROWebSurferPage(address);
    } else if (m_pHomePageFrame) {
        // The start page view is created hidden, so a switch from another view has to activate the
        // frame and show the view before navigating.
        if (m_nActiveViewKind != ViewHomePage) {
            CommitTargetROViewer();
            ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE,
                          reinterpret_cast<WPARAM>(m_pHomePageFrame->m_hWnd), 0);
            m_pHomePageFrame->ShowView();
        }
        if (CSplashScreenView* view = m_pHomePageFrame->GetView())
            view->NavigateToPage(chosen == kDefaultAddressItem ? 1 : static_cast<int>(chosen));
    }
    UpdateDeviceToolbars();
}
