#include "VehicleSelectionPane.h"

#include "ControlMessages.h"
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
constexpr COLORREF kPictureBack = RGB(160, 183, 207);

} // namespace

CVehicleSelectionPane::CVehicleSelectionPane(HWND owner, IViewPaneHost& host)
    : CPaneWindow(IDD_SELECTION_VIEW, owner, host),
      m_picture(static_cast<HBITMAP>(::LoadImageW(kvatl::ModuleInstance(),
                                                  MAKEINTRESOURCEW(IDB_SELECTION_PICTURE),
                                                  IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))) {
    BITMAP info{};
    if (m_picture && ::GetObjectW(m_picture.get(), sizeof info, &info))
        m_pictureSize = SIZE{info.bmWidth, info.bmHeight};
}

CVehicleSelectionPane::~CVehicleSelectionPane() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CVehicleSelectionPane::DestroyChildren() {
    m_titleBar.reset();
    m_noConnectionBar.reset();
    if (m_toolBar) {
        if (m_toolBar->m_hWnd && ::IsWindow(m_toolBar->m_hWnd))
            ::DestroyWindow(m_toolBar->m_hWnd);
        m_toolBar->RemoveAllButtons();
        m_toolBar.reset();
    }
    // The button that owned it is gone with the tool bar.
    m_recentMenu = nullptr;
}

void CVehicleSelectionPane::BuildRecentVehiclesMenu() {
    m_recentMenu = nullptr;
    if (!m_toolBar)
        return;
    HMENU popup = ::CreatePopupMenu();
    if (!popup)
        return;
    Host().FillVehicleHistoryMenu(popup);
    // The button destroys the popup it had and owns this one.
    if (SUCCEEDED(m_toolBar->SetButtonMenu(kvatl::ModuleInstance(), kRecentVehicles, popup)))
        m_recentMenu = popup;
    else
        ::DestroyMenu(popup);
}

void CVehicleSelectionPane::OnInit() {
    m_titleBar = std::make_unique<CViewTitleBar>(this, Host(), true);
    m_titleBar->Create(m_hWnd);
    m_toolBar = std::make_unique<CViewToolBar>(this);
    if (m_toolBar->CreateBar(m_hWnd)) {
        HINSTANCE module = kvatl::ModuleInstance();
        m_toolBar->AddButton(module, SharedBitmap(202), SharedBitmap(203), kNewScan, IDS_NEW_SCAN,
                             IDS_NEW_SCAN_TIP, CViewToolBar::kButton);
        m_toolBar->AddButton(module, SharedBitmap(372), SharedBitmap(373), kRecentVehicles,
                             IDS_RECENT_VEHICLES, IDS_RECENT_VEHICLES_TIP,
                             CViewToolBar::kMenuButton);
    }
    BuildRecentVehiclesMenu();
    m_noConnectionBar = std::make_unique<CNoConnectionBar>(this, Owner());
    m_noConnectionBar->Create(m_hWnd);
}

void CVehicleSelectionPane::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int cw = client.right, ch = client.bottom;
    const int W = GetToolBarWidth();
    m_pictureRect = RECT{W, 30, cw, ch - 46};
    m_titleRect = RECT{W, 0, cw, 30};
    if (m_titleBar && m_titleBar->m_hWnd) {
        ::MoveWindow(m_titleBar->m_hWnd, W, 0, cw - W, 30, TRUE);
        ::ShowWindow(m_titleBar->m_hWnd, SW_SHOW);
    }
    if (m_toolBar && m_toolBar->m_hWnd)
        ::MoveWindow(m_toolBar->m_hWnd, 0, 0, W, ch, TRUE);
    if (m_noConnectionBar && m_noConnectionBar->m_hWnd) {
        ::MoveWindow(m_noConnectionBar->m_hWnd, W, ch - 46, cw - W, 46, TRUE);
        ::ShowWindow(m_noConnectionBar->m_hWnd, SW_SHOW);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVehicleSelectionPane::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    HBRUSH back = ::CreateSolidBrush(kPictureBack);
    ::FillRect(dc, &m_pictureRect, back);
    ::DeleteObject(back);
    if (m_picture) {
        const int W = m_pictureRect.left;
        const int rw = m_pictureRect.right - m_pictureRect.left;
        const int rh = m_pictureRect.bottom - m_pictureRect.top;
        const int width = std::min(rw, static_cast<int>(m_pictureSize.cx) - W);
        const int y = rh < m_pictureSize.cy ? m_pictureRect.top
                                            : m_pictureRect.top + (rh - m_pictureSize.cy) / 2;
        const int height = std::min(rh, static_cast<int>(m_pictureSize.cy));
        if (width > 0 && height > 0) {
            HDC memory = ::CreateCompatibleDC(dc);
            if (memory) {
                HGDIOBJ old = ::SelectObject(memory, m_picture.get());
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
    if (m_recentMenu && ::GetMenuItemInfoW(m_recentMenu, id, FALSE, &item))
        ::PostMessageW(Owner(), WM_OBD_RECENT_VEHICLE, item.dwItemData, 0);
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
        ::PostMessageW(Owner(), WM_OBD_VEHICLE_SELECT_MENU, 0, 0);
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
