// The control's context menus without the control: which commands are
// requests (a recent vehicle, a snaplist to edit), read against real menus,
// and the tool bar items a popup shows for each state.
#include "ContextMenus.h"
#include "ObdControlIds.h"

#include "kvcom/UniqueHandle.h"
#include "obdsnaplists/SnaplistMenu.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

using Kind = CContextMenus::Request::Kind;

// The command id only finds the item; the history index is the data stored in that item. The first
// item therefore yields 2 and the second 0, and code that worked out the index from the id would
// get both wrong.
TEST(ContextMenus, RecentVehicleItemsConnectToTheHistoryIndexTheOpenPopupHolds) {
    kvcom::unique_hmenu popup(::CreatePopupMenu());
    ASSERT_TRUE(popup.get());
    // The history's third and first vehicles, in that order.
    for (auto [id, index] : {std::pair<UINT, ULONG_PTR>{ID_RECENT_VEHICLE_FIRST, 2},
                             std::pair<UINT, ULONG_PTR>{ID_RECENT_VEHICLE_FIRST + 1, 0}}) {
        // AppendMenuW has no parameter for item data on a string item, so the index is added in a
        // second step. FALSE makes that call look the item up by id, not by position.
        ASSERT_TRUE(::AppendMenuW(popup.get(), MF_STRING, id, L"vehicle"));
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_DATA;
        item.dwItemData = index;
        ASSERT_TRUE(::SetMenuItemInfoW(popup.get(), id, FALSE, &item));
    }
    // Dropped and None differ: an id within the recent vehicle range whose index can't be read,
    // for want of a popup or of the item, is Dropped, while an id outside the range is None. Only
    // the low word counts as the command, so an accelerator's high word changes nothing. The edit
    // flag alone is not enough either: 1003 under it is a snaplist, 999 is not.
    const struct {
        const char* name;
        WPARAM wParam;
        HMENU open;
        Kind kind;
        WPARAM value;
    } cases[] = {
        {"first item", ID_RECENT_VEHICLE_FIRST, popup.get(), Kind::RecentVehicle, 2},
        {"second item", ID_RECENT_VEHICLE_FIRST + 1, popup.get(), Kind::RecentVehicle, 0},
        {"from an accelerator (high word set)", MAKEWPARAM(ID_RECENT_VEHICLE_FIRST, 1), popup.get(),
         Kind::RecentVehicle, 2},
        {"an item the popup does not hold", ID_RECENT_VEHICLE_FIRST + 5, popup.get(), Kind::Dropped,
         0},
        {"no popup opened", ID_RECENT_VEHICLE_FIRST, nullptr, Kind::Dropped, 0},
        {"past the range", ID_RECENT_VEHICLE_LAST + 1, popup.get(), Kind::None, 0},
        {"a snaplist to edit", kSnaplistEditBase | 1003, nullptr, Kind::EditSnaplist, 1003},
        {"the edit flag on a plain command", kSnaplistEditBase | 999, nullptr, Kind::None, 0},
        {"a plain command", ID_TOOLBAR_HIDE, popup.get(), Kind::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CContextMenus::Request request = CContextMenus::RequestOf(c.wParam, c.open);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.value, c.value);
    }
}

TEST(ContextMenus, ThePopupsToolBarItemOfTheCurrentStateIsGrayedAndTheOthersEnabled) {
    kvcom::unique_hmenu popup(::CreatePopupMenu());
    // A plain handle is enough here, because once appended as a submenu it is destroyed together
    // with the popup.
    HMENU toolbar = ::CreatePopupMenu();
    for (UINT id : {ID_TOOLBAR_HIDE, ID_TOOLBAR_MINIMIZE, ID_TOOLBAR_MAXIMIZE})
        ASSERT_TRUE(::AppendMenuW(toolbar, MF_STRING, id, L"state"));
    // This item puts the tool bar submenu at position 1, so the items must be found when the
    // submenu is not the popup's first entry.
    ASSERT_TRUE(::AppendMenuW(popup.get(), MF_STRING, ID_NOTHING, L"other"));
    ASSERT_TRUE(::AppendMenuW(popup.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(toolbar), L"bar"));
    // The order matters: a state number is the index of the item it grays, 0 for hide, 1 for
    // minimize and 2 for maximize.
    const UINT ids[] = {ID_TOOLBAR_HIDE, ID_TOOLBAR_MINIMIZE, ID_TOOLBAR_MAXIMIZE};
    // One menu goes through all three states, so each call must also enable the item that the
    // previous state grayed.
    for (long state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        CContextMenus::PrepareToolbarItems(popup.get(), state);
        for (long other = 0; other < 3; ++other)
            EXPECT_EQ((::GetMenuState(toolbar, ids[other], MF_BYCOMMAND) & MF_GRAYED) != 0,
                      other == state);
    }
}

TEST(ContextMenus, NoPopupBeforeTheMenusAreLoaded) {
    CContextMenus menus;
    EXPECT_EQ(menus.Popup(0), nullptr);
    EXPECT_FALSE(menus.Tracking());
    // With nothing loaded there is no open popup to read an index from, so the request is dropped,
    // as with the null menu above.
    EXPECT_EQ(menus.RequestOf(ID_RECENT_VEHICLE_FIRST).kind, Kind::Dropped);
    kvcom::unique_hmenu bar(::CreateMenu());
    HMENU first = ::CreatePopupMenu();
    ASSERT_TRUE(::AppendMenuW(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(first), L"first"));
    // Releasing the bar keeps the test's handle from destroying a menu that the object still uses.
    // Popup then returns the bar's submenu at the given position, and null past the last one.
    menus.Load(bar.release());
    EXPECT_EQ(menus.Popup(0), first);
    EXPECT_EQ(menus.Popup(1), nullptr);
}

} // namespace
