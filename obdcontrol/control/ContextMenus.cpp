/*
 * Opens the context popups and turns the chosen command back into a request. Track prepares and
 * shows a popup, then tells the owner it closed; RequestOf later decodes the command word, reading
 * a recent vehicle's data from the popup itself.
 */
#include "ContextMenus.h"

#include "ObdControlIds.h"

#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

namespace {
constexpr UINT kToolbarIds[] = {ID_TOOLBAR_HIDE, ID_TOOLBAR_MINIMIZE, ID_TOOLBAR_MAXIMIZE};
// Command ids carry the snaplist-edit flag above their 14 bits.
constexpr UINT kCommandIdMask = 0x3FFF;
// The snaplist ids of the edit items start here.
constexpr UINT kFirstEditedSnaplist = 1000;
} // namespace

HMENU CContextMenus::Popup(int position) const {
    return m_menus.get() ? ::GetSubMenu(m_menus.get(), position) : nullptr;
}

// The toolbar submenu is expected as the popup's last item; without one there, nothing changes.
// The item of the current state is greyed, so state 1 greys minimize.
void CContextMenus::PrepareToolbarItems(HMENU popup, long toolbarState) {
    if (HMENU toolbar = ::GetSubMenu(popup, ::GetMenuItemCount(popup) - 1))
        for (long state = 0; state < 3; ++state)
            ::EnableMenuItem(toolbar, kToolbarIds[state],
                             MF_BYCOMMAND | (state == toolbarState ? MF_GRAYED : MF_ENABLED));
}

void CContextMenus::Track(HMENU popup, HWND owner, long toolbarState, UINT closedMessage) {
    // The handle stays set after the menu closes.
    m_openPopup = popup;
    PrepareToolbarItems(popup, toolbarState);
    POINT at{};
    ::GetCursorPos(&at);
    m_tracking = true;
    ::TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, owner, nullptr);
    m_tracking = false;
    ::PostMessageW(owner, closedMessage, 0, 0);
}

CContextMenus::Request CContextMenus::RequestOf(WPARAM wParam, HMENU openPopup) {
    const UINT id = LOWORD(wParam) & kCommandIdMask;
    if (id >= ID_RECENT_VEHICLE_FIRST && id <= ID_RECENT_VEHICLE_LAST) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_DATA;
        // The id only locates the item; the vehicle is told by the item's data, so without the
        // popup the request is dropped.
        if (openPopup && ::GetMenuItemInfoW(openPopup, id, FALSE, &item))
            return Request{Request::Kind::RecentVehicle, static_cast<WPARAM>(item.dwItemData)};
        return Request{Request::Kind::Dropped, 0};
    }
    // The flag is tested on the unmasked word, because the mask keeps only the low 14 bits.
    if ((LOWORD(wParam) & kSnaplistEditBase) && id >= kFirstEditedSnaplist)
        return Request{Request::Kind::EditSnaplist, id};
    return Request{};
}

} // namespace obdcontrol
