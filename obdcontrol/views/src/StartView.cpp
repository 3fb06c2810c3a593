#include "StartView.h"

#include "DataFrameIds.h"
#include "SharedBitmaps.h"

#include "kvatlwin/Module.h"
#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

namespace {

constexpr UINT kMainMenuPopup = 1185;
constexpr UINT kVinStripRightClick = 1186;
constexpr UINT kRunSnaplist = 1130;
constexpr UINT kEditSnaplist = 1178;
constexpr UINT kEvapLeakTest = 110;

struct ButtonSpec {
    UINT command, label, tip;
    int kind;
    UINT pressed, normal;
};

constexpr UINT kSeparator = 0;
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

void AttachMenu(CViewToolBar& toolBar, UINT command) {
    HMENU menu = ButtonMenu(command);
    if (menu && FAILED(toolBar.SetButtonMenu(kvatl::ModuleInstance(), command, menu)))
        ::DestroyMenu(menu);
}

} // namespace

CStartView::CStartView(HWND owner, IViewPaneHost& host)
    : CPaneWindow(IDD_START_VIEW, owner, host) {}

CStartView::~CStartView() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CStartView::DestroyChildren() {
    ecuListPane_.reset();
    titleBar_.reset();
    vinStrip_.reset();
    if (toolBar_) {
        if (toolBar_->m_hWnd && ::IsWindow(toolBar_->m_hWnd))
            ::DestroyWindow(toolBar_->m_hWnd);
        toolBar_->RemoveAllButtons();
        toolBar_.reset();
    }
}

void CStartView::DisableCommands() {
    if (toolBar_)
        toolBar_->DisableAllButtons();
}

void CStartView::OnConnectionChanged() {
    if (toolBar_)
        toolBar_->EnableAllButtons();
}

void CStartView::UpdateStatusTexts() {
    if (vinStrip_)
        vinStrip_->SetTexts(Host().GetVinText(), Host().GetProtocolText());
}

void CStartView::OnSnaplistDirectoryChanged() {
    // Only the run menu is read again: the user snaplists it lists are the
    // ones a run command's id names.
    if (toolBar_)
        AttachMenu(*toolBar_, 207);
}

void CStartView::OnInit() {
    ecuListPane_ = std::make_unique<CEcuListPane>(this, Host().GetEcuList());
    ecuListPane_->Create(m_hWnd, RECT{}, nullptr,
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    titleBar_ = std::make_unique<CViewTitleBar>(this, Host(), true);
    titleBar_->Create(m_hWnd);
    toolBar_ = std::make_unique<CViewToolBar>(this);
    if (toolBar_->CreateBar(m_hWnd)) {
        HINSTANCE module = kvatl::ModuleInstance();
        for (const ButtonSpec& b : kButtons) {
            if (b.command == kSeparator) {
                toolBar_->AddSeparator();
                continue;
            }
            toolBar_->AddButton(module, SharedBitmap(b.pressed), SharedBitmap(b.normal), b.command,
                                b.label, b.tip, b.kind);
            AttachMenu(*toolBar_, b.command);
        }
    }
    vinStrip_ = std::make_unique<CVinProtocolStrip>(this);
    vinStrip_->Create(m_hWnd);
    UpdateStatusTexts();
}

void CStartView::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    const int W = GetToolBarWidth();
    paneRect_ = RECT{W, 30, w, h - 46};
    if (ecuListPane_ && ecuListPane_->m_hWnd) {
        ::MoveWindow(ecuListPane_->m_hWnd, W, 30, w - W, h - 76, TRUE);
        ::ShowWindow(ecuListPane_->m_hWnd, SW_SHOW);
    }
    titleRect_ = RECT{W, 0, w, 30};
    if (titleBar_ && titleBar_->m_hWnd) {
        ::MoveWindow(titleBar_->m_hWnd, W, 0, w - W, 30, TRUE);
        ::ShowWindow(titleBar_->m_hWnd, SW_SHOW);
    }
    if (toolBar_ && toolBar_->m_hWnd)
        ::MoveWindow(toolBar_->m_hWnd, 0, 0, W, h, TRUE);
    if (vinStrip_ && vinStrip_->m_hWnd) {
        ::MoveWindow(vinStrip_->m_hWnd, W, h - 46, w - W, 46, TRUE);
        ::ShowWindow(vinStrip_->m_hWnd, SW_SHOW);
    }
}

bool CStartView::OnSnaplistCommand(WPARAM command) {
    const UINT w = LOWORD(command);
    const UINT id = w & kSnaplistIdMask;
    if (id < 1000)
        return false;
    if (w & kSnaplistRunBase)
        ::PostMessageW(Owner(), kRunSnaplist, id, 0);
    else if (w & kSnaplistEditBase)
        ::PostMessageW(Owner(), kEditSnaplist, id, 0);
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
            ::PostMessageW(Owner(), kMainMenuPopup, 0, 0);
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
    case kVinStripRightClick:
        ::PostMessageW(Owner(), kMainMenuPopup, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        DestroyChildren();
        return FALSE;
    default:
        return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace obdcontrol
