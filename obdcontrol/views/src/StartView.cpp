/*
 * Builds the start pane from a tool bar, a title bar, the ECU list and a strip with the VIN and
 * protocol texts, and passes the user's choices on to the owner window. Button and menu commands
 * come in through ProcessWindowMessage under the tool bar's map id: snaplist ids are split into
 * run and edit requests by OnSnaplistCommand, the rest goes to the control. The menus are made
 * from the shared snaplist menu when the buttons are added, and the run menu again when the
 * snaplist directory changes.
 */
#include "StartView.h"

#include "ControlMessages.h"
#include "DataFrameIds.h"
#include "SharedBitmaps.h"

#include "kvatlwin/Module.h"
#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

namespace {

constexpr UINT kEvapLeakTest = 110;

struct ButtonSpec {
    UINT command, label, tip;
    int kind;
    UINT pressed, normal;
};

constexpr UINT kSeparator = 0;
// The rows of kind kMenuButton are the ones ButtonMenu has a case for; a new menu button needs an
// entry in both places.
constexpr ButtonSpec kButtons[] = {
    {108, IDS_BACK, IDS_BACK_TIP, CViewToolBar::kButton, 231, 232},
    {kSeparator, 0, 0, 0, 0, 0},
    {207, IDS_RUN_SNAPLIST, IDS_RUN_SNAPLIST_TIP, CViewToolBar::kMenuButton, 219, 220},
    {229, IDS_DTC_SNAPLIST, IDS_DTC_SNAPLIST_TIP, CViewToolBar::kMenuButton, 219, 220},
    {109, IDS_CLEAR_CODES, IDS_CLEAR_CODES_TIP, CViewToolBar::kButton, 222, 223},
    {206, IDS_VEHICLE_HEALTH_BUTTON, IDS_VEHICLE_HEALTH_TIP, CViewToolBar::kButton, 216, 217},
    {111, IDS_VEHICLE_INFO_BUTTON, IDS_VEHICLE_INFO_TIP, CViewToolBar::kButton, 226, 227},
    {233, IDS_ONBOARD_CONTROL, IDS_ONBOARD_CONTROL_TIP, CViewToolBar::kMenuButton, 224, 225},
    {kSeparator, 0, 0, 0, 0, 0},
    {106, IDS_EDIT_SNAPLIST, IDS_EDIT_SNAPLIST_TIP, CViewToolBar::kMenuButton, 206, 207},
};

HMENU OnBoardControlMenu() {
    HMENU menu = ::CreatePopupMenu();
    if (menu)
        ::AppendMenuW(menu, MF_STRING, kEvapLeakTest, CWString(IDS_EVAP_LEAK_TEST).c_str());
    return menu;
}

// The pop-up menu a menu button opens; null for a plain button.
HMENU ButtonMenu(UINT command) {
    // Commands 207 and 106 open the same list of live snaplists. Only the base added to the ids
    // differs, and from it OnSnaplistCommand later tells running from editing.
    switch (command) {
    case 207:
        return TheSnaplistMenu().CreateMenu(kSnaplistMenuLive, kSnaplistRunBase);
    case 229:
        return TheSnaplistMenu().CreateMenu(kSnaplistMenuDtc, kSnaplistRunBase);
    case 106:
        return TheSnaplistMenu().CreateMenu(kSnaplistMenuLive, kSnaplistEditBase);
    case 233:
        return OnBoardControlMenu();
    default:
        return nullptr;
    }
}

// The menu is left to the tool bar once SetButtonMenu succeeds; after a failure it still belongs
// to this function and is destroyed here.
void AttachMenu(CViewToolBar& toolBar, UINT command) {
    HMENU menu = ButtonMenu(command);
    if (menu && FAILED(toolBar.SetButtonMenu(kvatl::ModuleInstance(), command, menu)))
        ::DestroyMenu(menu);
}

} // namespace

CStartView::CStartView(HWND owner, IViewPaneHost& host)
    : CPaneWindow(IDD_START_VIEW, owner, host) {}

// Destroying the window already runs DestroyChildren through WM_DESTROY. The second call finds
// null pointers then, and does the work itself if there was no window.
CStartView::~CStartView() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CStartView::DestroyChildren() {
    m_ecuListPane.reset();
    m_titleBar.reset();
    m_vinStrip.reset();
    if (m_toolBar) {
        if (m_toolBar->m_hWnd && ::IsWindow(m_toolBar->m_hWnd))
            ::DestroyWindow(m_toolBar->m_hWnd);
        m_toolBar->RemoveAllButtons();
        m_toolBar.reset();
    }
}

void CStartView::DisableCommands() {
    if (m_toolBar)
        m_toolBar->DisableAllButtons();
}

void CStartView::OnConnectionChanged() {
    if (m_toolBar)
        m_toolBar->EnableAllButtons();
}

void CStartView::UpdateStatusTexts() {
    if (m_vinStrip)
        m_vinStrip->SetTexts(Host().GetVinText(), Host().GetProtocolText());
}

void CStartView::OnSnaplistDirectoryChanged() {
    // Only the run menu is read again: the user snaplists it lists are the
    // ones a run command's id names.
    if (m_toolBar)
        AttachMenu(*m_toolBar, 207);
}

void CStartView::OnInit() {
    m_ecuListPane = std::make_unique<CEcuListPane>(this, Host().GetEcuList());
    // The empty rectangle is only a start; RecalcLayout gives the list its place and size.
    m_ecuListPane->Create(m_hWnd, RECT{}, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_titleBar = std::make_unique<CViewTitleBar>(this, Host(), true);
    m_titleBar->Create(m_hWnd);
    m_toolBar = std::make_unique<CViewToolBar>(this);
    if (m_toolBar->CreateBar(m_hWnd)) {
        HINSTANCE module = kvatl::ModuleInstance();
        for (const ButtonSpec& b : kButtons) {
            if (b.command == kSeparator) {
                m_toolBar->AddSeparator();
                continue;
            }
            // The button has to exist before AttachMenu, which finds it by its command id. For a
            // plain button ButtonMenu returns null and nothing is attached.
            m_toolBar->AddButton(module, SharedBitmap(b.pressed), SharedBitmap(b.normal), b.command,
                                 b.label, b.tip, b.kind);
            AttachMenu(*m_toolBar, b.command);
        }
    }
    m_vinStrip = std::make_unique<CVinProtocolStrip>(this);
    m_vinStrip->Create(m_hWnd);
    UpdateStatusTexts();
}

// The tool bar fills the left side; to its right lie the title (30 pixels), the list and the strip
// (46 pixels), so the list's height is h - 76. With 800 by 600 and a bar 100 wide, the list covers
// y 30 to 554 and the strip 554 to 600.
void CStartView::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    const int W = GetToolBarWidth();
    m_paneRect = RECT{W, 30, w, h - 46};
    if (m_ecuListPane && m_ecuListPane->m_hWnd) {
        ::MoveWindow(m_ecuListPane->m_hWnd, W, 30, w - W, h - 76, TRUE);
        ::ShowWindow(m_ecuListPane->m_hWnd, SW_SHOW);
    }
    m_titleRect = RECT{W, 0, w, 30};
    if (m_titleBar && m_titleBar->m_hWnd) {
        ::MoveWindow(m_titleBar->m_hWnd, W, 0, w - W, 30, TRUE);
        ::ShowWindow(m_titleBar->m_hWnd, SW_SHOW);
    }
    if (m_toolBar && m_toolBar->m_hWnd)
        ::MoveWindow(m_toolBar->m_hWnd, 0, 0, W, h, TRUE);
    if (m_vinStrip && m_vinStrip->m_hWnd) {
        ::MoveWindow(m_vinStrip->m_hWnd, W, h - 46, w - W, 46, TRUE);
        ::ShowWindow(m_vinStrip->m_hWnd, SW_SHOW);
    }
}

// Returns false for plain button commands, which then go on to the control: masking cannot raise a
// value, so 108 stays below 1000. From 1000 up the command counts as a snaplist and is consumed,
// even if it carries neither the run nor the edit base.
bool CStartView::OnSnaplistCommand(WPARAM command) {
    const UINT w = LOWORD(command);
    const UINT id = w & kSnaplistIdMask;
    if (id < 1000)
        return false;
    if (w & kSnaplistRunBase)
        ::PostMessageW(Owner(), WM_OBD_RUN_SNAPLIST, id, 0);
    else if (w & kSnaplistEditBase)
        ::PostMessageW(Owner(), WM_OBD_OPEN_SNAPLIST_EDITOR, id, 0);
    return true;
}

BOOL CStartView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    switch (mapId) {
    case 0:
        break;
    case kMapToolBar:
        if (msg == WM_COMMAND && OnSnaplistCommand(wParam)) {
            lResult = 0;
            return TRUE;
        }
        return PassToControl(msg, wParam, lParam, lResult);
    case kMapEcuList:
        if (msg == WM_RBUTTONUP) {
            ::PostMessageW(Owner(), WM_OBD_MAIN_MENU, 0, 0);
            lResult = 0;
            return TRUE;
        }
        return PassToControl(msg, wParam, lParam, lResult);
    default:
        return PassToControl(msg, wParam, lParam, lResult);
    }
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        RecalcLayout();
        lResult = 0;
        return TRUE;
    case WM_RBUTTONUP:
    case WM_OBD_TITLE_RIGHT_CLICK:
    case WM_OBD_VIN_STRIP_RIGHT_CLICK:
        ::PostMessageW(Owner(), WM_OBD_MAIN_MENU, 0, 0);
        lResult = 0;
        return TRUE;
    // The children go while the pane's window still exists. FALSE lets the default handling of the
    // message follow.
    case WM_DESTROY:
        DestroyChildren();
        return FALSE;
    default:
        return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace obdcontrol
