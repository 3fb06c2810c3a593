// CContextMenus: the control's context menus (menu resource 291). It holds
// the loaded menus, tracks a popup over the control's window (the control
// is busy meanwhile), remembers the popup last opened and the subview and
// item an item menu was opened for, and sorts out the commands that are
// requests rather than commands: a recent vehicle to connect to, a snaplist
// to edit.
#pragma once

#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <cstdint>

namespace obdcontrol {

class CContextMenus {
public:
    // What a command from a popup asks before it is routed.
    struct Request {
        enum class Kind {
            // A plain command.
            None,
            // Connect to the recent vehicle whose history index `value` is.
            RecentVehicle,
            // A recent-vehicle item the open popup does not hold: dropped.
            Dropped,
            // Open the snaplist editor for snaplist `value`.
            EditSnaplist,
        };
        Kind kind = Kind::None;
        WPARAM value = 0;
    };

    // Adopts the loaded menus.
    void Load(HMENU menus) { m_menus.reset(menus); }
    // The popup at `position` of the menus; null when there is none.
    HMENU Popup(int position) const;

    // Tracks `popup` at the cursor over `owner` until the user chooses or
    // leaves it, with the tool bar item of `toolbarState` grayed; then posts
    // `closedMessage` to the owner.
    void Track(HMENU popup, HWND owner, long toolbarState, UINT closedMessage);
    bool Tracking() const { return m_tracking; }
    HMENU OpenPopup() const { return m_openPopup; }
    // The popup's last item holds the tool bar states (hide, minimize,
    // maximize): the current one is grayed, the others enabled.
    static void PrepareToolbarItems(HMENU popup, long toolbarState);

    // The subview and item the last item menu was opened for.
    void SetItemContext(std::int32_t subview, std::uint16_t item) {
        m_subview = subview;
        m_item = item;
    }
    std::int32_t ContextSubview() const { return m_subview; }
    std::uint16_t ContextItem() const { return m_item; }

    // The request a WM_COMMAND's wParam makes, read against the popup
    // opened last.
    Request RequestOf(WPARAM wParam) const { return RequestOf(wParam, m_openPopup); }
    static Request RequestOf(WPARAM wParam, HMENU openPopup);

private:
    kvcom::unique_hmenu m_menus;
    HMENU m_openPopup = nullptr;
    bool m_tracking = false;
    std::int32_t m_subview = 0;
    std::uint16_t m_item = 0;
};

} // namespace obdcontrol
