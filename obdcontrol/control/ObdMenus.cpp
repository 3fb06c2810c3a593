// The control's context menus: showing a popup of menu resource 291, the
// vehicle-selection popup with the recent vehicles, and the command
// pre-filter that turns recent-vehicle items into connect requests.
#include "ObdController.h"

#include "obdsnaplists/SnaplistMenu.h"

#include <algorithm>

namespace obdcontrol {

namespace {

constexpr UINT kToolbarIds[] = {ID_TOOLBAR_HIDE, ID_TOOLBAR_MINIMIZE, ID_TOOLBAR_MAXIMIZE};
// Positions in the vehicle-selection popup.
constexpr int kVehicleSelectPopup = 8;
constexpr int kIdentifiedVehiclesItem = 2;
constexpr int kEditSnaplistItem = 6;

void EmptyMenu(HMENU menu) {
    while (::GetMenuItemCount(menu) > 0)
        ::DeleteMenu(menu, 0, MF_BYPOSITION);
}

} // namespace

void CObdController::ShowPopup(int position) {
    HMENU popup = m_contextMenus.get() ? ::GetSubMenu(m_contextMenus.get(), position) : nullptr;
    if (!popup || !m_hWnd)
        return;
    m_openPopup = popup;
    if (HMENU toolbar = ::GetSubMenu(popup, ::GetMenuItemCount(popup) - 1))
        for (long state = 0; state < 3; ++state)
            ::EnableMenuItem(toolbar, kToolbarIds[state],
                             MF_BYCOMMAND |
                                 (state == m_contract.ToolbarState() ? MF_GRAYED : MF_ENABLED));
    POINT at{};
    ::GetCursorPos(&at);
    m_menuTracking = true;
    ::TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    m_menuTracking = false;
    ::PostMessageW(m_hWnd, WM_OBD_MENU_CLOSED, 0, 0);
}

void CObdController::ShowVehicleSelectMenu() {
    HMENU popup =
        m_contextMenus.get() ? ::GetSubMenu(m_contextMenus.get(), kVehicleSelectPopup) : nullptr;
    if (!popup)
        return;
    ::EnableMenuItem(popup, ID_MOST_RECENT_VEHICLE,
                     MF_BYCOMMAND | (m_vehicles.MostRecentKnown() ? MF_ENABLED : MF_GRAYED));
    if (HMENU vehicles = ::GetSubMenu(popup, kIdentifiedVehiclesItem)) {
        EmptyMenu(vehicles);
        m_vehicles.AppendHistoryItems(vehicles);
        if (::GetMenuItemCount(vehicles) == 0)
            ::InsertMenuW(vehicles, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED | MF_DISABLED,
                          ID_NOTHING, CWString(IDS_NONE).c_str());
    }
    // Read again each time, so a snaplist saved or removed since shows.
    if (HMENU snaplists = ::GetSubMenu(popup, kEditSnaplistItem))
        TheSnaplistMenu().FillMenu(snaplists, kSnaplistMenuLive, kSnaplistEditBase);
    ShowPopup(kVehicleSelectPopup);
}

void CObdController::ShowVehicleInfoMenu() {
    const int position = m_liveMode ? 7 : 10;
    HMENU popup = m_contextMenus.get() ? ::GetSubMenu(m_contextMenus.get(), position) : nullptr;
    if (!popup)
        return;
    ::EnableMenuItem(popup, ID_SELECT_ECUS,
                     MF_BYCOMMAND | (EcuList().Count() < 2 ? MF_GRAYED : MF_ENABLED));
    ::CheckMenuItem(popup, ID_SHOW_DETAIL,
                    MF_BYCOMMAND | (m_record->viewSettings.showDetail ? MF_CHECKED : MF_UNCHECKED));
    ShowPopup(position);
}

bool CObdController::PreFilterCommand(WPARAM wParam) {
    const UINT id = LOWORD(wParam) & 0x3FFF;
    if (id >= ID_RECENT_VEHICLE_FIRST && id <= ID_RECENT_VEHICLE_LAST) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_DATA;
        if (m_openPopup && ::GetMenuItemInfoW(m_openPopup, id, FALSE, &item))
            ::PostMessageW(m_hWnd, WM_OBD_RECENT_VEHICLE, item.dwItemData, 0);
        return true;
    }
    if ((LOWORD(wParam) & 0x4000) && id >= 1000) {
        ::PostMessageW(m_hWnd, WM_OBD_OPEN_SNAPLIST_EDITOR, id, 0);
        return true;
    }
    return false;
}

} // namespace obdcontrol
