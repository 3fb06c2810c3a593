#include "VehicleSelectionPane.h"

#include "DataFrameIds.h"
#include "SharedBitmaps.h"

#include "kvatlwin/Module.h"

#include <algorithm>

namespace obdcontrol {

namespace {

constexpr UINT kNewScan = 105;
constexpr UINT kRecentVehicles = 218;
constexpr UINT kFirstRecent = 219;
constexpr UINT kLastRecent = 228;
constexpr UINT kRecentVehicleChosen = 1182;
constexpr UINT kVehicleSelectPopup = 1183;
constexpr COLORREF kPictureBack = RGB(160, 183, 207);

} // namespace

CVehicleSelectionPane::CVehicleSelectionPane(HWND owner, IViewPaneHost& host)
    : CPaneWindow(IDD_SELECTION_VIEW, owner, host),
      picture_(static_cast<HBITMAP>(::LoadImageW(kvatl::ModuleInstance(),
                                                 MAKEINTRESOURCEW(IDB_SELECTION_PICTURE),
                                                 IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))) {
    BITMAP info{};
    if (picture_ && ::GetObjectW(picture_.get(), sizeof info, &info))
        pictureSize_ = SIZE{info.bmWidth, info.bmHeight};
}

CVehicleSelectionPane::~CVehicleSelectionPane() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CVehicleSelectionPane::DestroyChildren() {
    titleBar_.reset();
    noConnectionBar_.reset();
    if (toolBar_) {
        if (toolBar_->m_hWnd && ::IsWindow(toolBar_->m_hWnd))
            ::DestroyWindow(toolBar_->m_hWnd);
        toolBar_->RemoveAllButtons();
        toolBar_.reset();
    }
    // The button that owned it is gone with the tool bar.
    recentMenu_ = nullptr;
}

void CVehicleSelectionPane::BuildRecentVehiclesMenu() {
    recentMenu_ = nullptr;
    if (!toolBar_)
        return;
    HMENU popup = ::CreatePopupMenu();
    if (!popup)
        return;
    Host().FillVehicleHistoryMenu(popup);
    // The button destroys the popup it had and owns this one.
    if (SUCCEEDED(toolBar_->SetButtonMenu(kvatl::ModuleInstance(), kRecentVehicles, popup)))
        recentMenu_ = popup;
    else
        ::DestroyMenu(popup);
}

void CVehicleSelectionPane::OnInit() {
    titleBar_ = std::make_unique<CViewTitleBar>(this, Host(), true);
    titleBar_->Create(m_hWnd);
    toolBar_ = std::make_unique<CViewToolBar>(this);
    if (toolBar_->CreateBar(m_hWnd)) {
        HINSTANCE module = kvatl::ModuleInstance();
        toolBar_->AddButton(module, SharedBitmap(202), SharedBitmap(203), kNewScan, IDS_NEW_SCAN,
                            IDS_NEW_SCAN_TIP, CViewToolBar::kButton);
        toolBar_->AddButton(module, SharedBitmap(372), SharedBitmap(373), kRecentVehicles,
                            IDS_RECENT_VEHICLES, IDS_RECENT_VEHICLES_TIP,
                            CViewToolBar::kMenuButton);
    }
    BuildRecentVehiclesMenu();
    noConnectionBar_ = std::make_unique<CNoConnectionBar>(this, Owner());
    noConnectionBar_->Create(m_hWnd);
}

void CVehicleSelectionPane::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int cw = client.right, ch = client.bottom;
    const int W = GetToolBarWidth();
    pictureRect_ = RECT{W, 30, cw, ch - 46};
    titleRect_ = RECT{W, 0, cw, 30};
    if (titleBar_ && titleBar_->m_hWnd) {
        ::MoveWindow(titleBar_->m_hWnd, W, 0, cw - W, 30, TRUE);
        ::ShowWindow(titleBar_->m_hWnd, SW_SHOW);
    }
    if (toolBar_ && toolBar_->m_hWnd)
        ::MoveWindow(toolBar_->m_hWnd, 0, 0, W, ch, TRUE);
    if (noConnectionBar_ && noConnectionBar_->m_hWnd) {
        ::MoveWindow(noConnectionBar_->m_hWnd, W, ch - 46, cw - W, 46, TRUE);
        ::ShowWindow(noConnectionBar_->m_hWnd, SW_SHOW);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVehicleSelectionPane::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    HBRUSH back = ::CreateSolidBrush(kPictureBack);
    ::FillRect(dc, &pictureRect_, back);
    ::DeleteObject(back);
    if (picture_) {
        const int W = pictureRect_.left;
        const int rw = pictureRect_.right - pictureRect_.left;
        const int rh = pictureRect_.bottom - pictureRect_.top;
        const int width = std::min(rw, static_cast<int>(pictureSize_.cx) - W);
        const int y =
            rh < pictureSize_.cy ? pictureRect_.top : pictureRect_.top + (rh - pictureSize_.cy) / 2;
        const int height = std::min(rh, static_cast<int>(pictureSize_.cy));
        if (width > 0 && height > 0) {
            HDC memory = ::CreateCompatibleDC(dc);
            if (memory) {
                HGDIOBJ old = ::SelectObject(memory, picture_.get());
                ::BitBlt(dc, W, y, width, height, memory, W, 0, SRCCOPY);
                ::SelectObject(memory, old);
                ::DeleteDC(memory);
            }
        }
    }
    ::EndPaint(hWnd, &ps);
}

bool CVehicleSelectionPane::OnRecentVehicle(WPARAM command) {
    const UINT id = LOWORD(command) & 0x3FFF;
    if (id < kFirstRecent || id > kLastRecent)
        return false;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_DATA;
    if (recentMenu_ && ::GetMenuItemInfoW(recentMenu_, id, FALSE, &item))
        ::PostMessageW(Owner(), kRecentVehicleChosen, item.dwItemData, 0);
    return true;
}

BOOL CVehicleSelectionPane::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& lResult, DWORD mapId) {
    if (mapId == kMapToolBar && msg == WM_COMMAND && OnRecentVehicle(wParam)) {
        lResult = 0;
        return TRUE;
    }
    if (mapId != 0)
        return PassToControl(msg, wParam, lParam, lResult);
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        RecalcLayout();
        lResult = 0;
        return TRUE;
    case WM_PAINT:
        Paint(hWnd);
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        if (OnRecentVehicle(wParam)) {
            lResult = 0;
            return TRUE;
        }
        return PassToControl(msg, wParam, lParam, lResult);
    case WM_RBUTTONUP:
    case WM_OBD_TITLE_RIGHT_CLICK:
        ::PostMessageW(Owner(), kVehicleSelectPopup, 0, 0);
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
