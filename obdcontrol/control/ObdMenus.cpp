// The control's context menus: showing a popup of menu resource 291, the
// vehicle-selection popup with the recent vehicles, and the command
// pre-filter that turns recent-vehicle items into connect requests.
#include "ObdController.h"

#include "CommandRules.h"

#include "obdsnaplists/SnaplistMenu.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// Positions in the vehicle-selection popup.
constexpr int kIdentifiedVehiclesItem = 2;
// Positions are zero-based and count separators too, so both constants must follow changes to the
// popup's layout.
constexpr int kEditSnaplistItem = 6;

// Deletes from the front until nothing is left, which also destroys submenus. An invalid handle
// ends the loop at once, as its item count is -1.
void EmptyMenu(HMENU menu) {
    while (::GetMenuItemCount(menu) > 0)
        ::DeleteMenu(menu, 0, MF_BYPOSITION);
}

} // namespace

void CObdController::ShowPopup(int position) {
    HMENU popup = m_menus.Popup(position);
    if (!popup || !m_hWnd)
        return;
    m_menus.Track(popup, m_hWnd, m_contract.ToolbarState(), WM_OBD_MENU_CLOSED);
}

// Brings the popup's items up to date, then has ShowPopup look up the same position again and
// track it.
void CObdController::ShowVehicleSelectMenu() {
    HMENU popup = m_menus.Popup(obdcommands::kPopupVehicleSelect);
    if (!popup)
        return;
    ::EnableMenuItem(popup, ID_MOST_RECENT_VEHICLE,
                     MF_BYCOMMAND | (m_vehicles.MostRecentKnown() ? MF_ENABLED : MF_GRAYED));
    if (HMENU vehicles = ::GetSubMenu(popup, kIdentifiedVehiclesItem)) {
        // The submenu survives between showings, so the old items must go first or the history
        // would appear twice.
        EmptyMenu(vehicles);
        m_vehicles.AppendHistoryItems(vehicles);
        // With no recent vehicles a greyed placeholder keeps the submenu from opening empty.
        if (::GetMenuItemCount(vehicles) == 0)
            ::InsertMenuW(vehicles, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED | MF_DISABLED,
                          ID_NOTHING, CWString(IDS_NONE).c_str());
    }
    // Read again each time, so a snaplist saved or removed since shows.
    if (HMENU snaplists = ::GetSubMenu(popup, kEditSnaplistItem))
        TheSnaplistMenu().FillMenu(snaplists, kSnaplistMenuLive, kSnaplistEditBase);
    ShowPopup(obdcommands::kPopupVehicleSelect);
}

void CObdController::ShowVehicleInfoMenu() {
    const int position =
        m_liveMode ? obdcommands::kPopupLiveVehicleInfo : obdcommands::kPopupPlaybackVehicleInfo;
    // Live and playback mode have separate popups, but both are updated by the same command ids.
    HMENU popup = m_menus.Popup(position);
    if (!popup)
        return;
    ::EnableMenuItem(popup, ID_SELECT_ECUS,
                     MF_BYCOMMAND | (EcuList().Count() < 2 ? MF_GRAYED : MF_ENABLED));
    ::CheckMenuItem(popup, ID_SHOW_DETAIL,
                    MF_BYCOMMAND | (m_record->viewSettings.showDetail ? MF_CHECKED : MF_UNCHECKED));
    ShowPopup(position);
}

// Returns true when the command is used up and needs no further handling. The work itself is
// posted, so it runs after this command has returned.
bool CObdController::PreFilterCommand(WPARAM wParam) {
    const CContextMenus::Request request = m_menus.RequestOf(wParam);
    switch (request.kind) {
    case CContextMenus::Request::Kind::RecentVehicle:
        ::PostMessageW(m_hWnd, WM_OBD_RECENT_VEHICLE, request.value, 0);
        return true;
    // Consumed without any action, so a dropped request does not reach the normal command
    // handling.
    case CContextMenus::Request::Kind::Dropped:
        return true;
    case CContextMenus::Request::Kind::EditSnaplist:
        ::PostMessageW(m_hWnd, WM_OBD_OPEN_SNAPLIST_EDITOR, request.value, 0);
        return true;
    case CContextMenus::Request::Kind::None:
        break;
    }
    return false;
}

} // namespace obdcontrol
