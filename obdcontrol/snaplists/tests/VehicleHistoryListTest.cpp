/*
 * Checks the list of recent vehicles and the popup menu entries it produces. Entries are built by
 * a small factory and handed to the list, which then appends to a real menu; the helpers copy that
 * menu into plain structs and destroy it, so the tests compare values and hold no handles. The
 * fixture names the test executable as the source of string resources before each test.
 */
#include "obdsnaplists/MessageDialogIds.h"
#include "obdsnaplists/VehicleHistoryList.h"

#include "obdshared/ComHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// The default stamp of 0 lies below the 0.01 threshold for dates, so such an entry shows none.
std::unique_ptr<CVehicleHistoryItem> Item(const wchar_t* vin, const wchar_t* vehicle,
                                          const wchar_t* customer, DATE stamp = 0) {
    auto item = std::make_unique<CVehicleHistoryItem>();
    item->vin = CWString(vin);
    item->vehicleDescription = CWString(vehicle);
    item->customerDescription = CWString(customer);
    item->timeStamp = stamp;
    return item;
}

// The id follows the place among the items shown, while data holds the entry's index in the list;
// the two part as soon as an entry gets no item.
struct MenuItem {
    UINT id;
    std::wstring text;
    ULONG_PTR data;
    bool grayed;
};

std::vector<MenuItem> ItemsOf(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[300] = {};
        // Built afresh for each item, since GetMenuItemInfoW replaces cch, the buffer size on
        // input, with the length of the text.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = 300;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({info.wID, text, info.dwItemData, (info.fState & MFS_GRAYED) != 0});
    }
    return items;
}

std::vector<MenuItem> Menu(const CVehicleHistoryList& list, BOOL header, BOOL enable) {
    HMENU menu = ::CreatePopupMenu();
    list.AppendMenuItems(header, enable, &menu);
    // Copied out before the menu is destroyed, as the texts belong to the menu.
    std::vector<MenuItem> items = ItemsOf(menu);
    ::DestroyMenu(menu);
    return items;
}

class VehicleHistory : public ::testing::Test {
protected:
    void SetUp() override { CWString::SetResourceModule(::GetModuleHandleW(nullptr)); }
};

} // namespace

TEST_F(VehicleHistory, TenEntriesAtMostInTheOrderAdded) {
    CVehicleHistoryList list;
    // The eleventh entry, "10", is the one dropped: a full list keeps its old entries. Indexes
    // outside the list give null.
    for (int i = 0; i < 11; ++i)
        list.Add(Item(std::to_wstring(i).c_str(), L"", L""));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.GetItem(0)->vin, L"0");
    EXPECT_EQ(list.GetItem(9)->vin, L"9");
    EXPECT_EQ(list.GetItem(10), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    int seen = 0;
    // The walk ends on the null after the last entry; the count afterwards shows that none was
    // skipped or repeated.
    for (CVehicleHistoryItem* e = list.GetFirst(); e; e = list.GetNext())
        EXPECT_EQ(e->vin, std::to_wstring(seen++));
    EXPECT_EQ(seen, 10);
}

TEST_F(VehicleHistory, MenuTexts) {
    const std::wstring longVehicle(60, L'v');
    // A DATE counts days, and .5 is noon. The expected text comes from FormatVariantDate, so no
    // date format is fixed here.
    const DATE stamp = 46000.5;
    CWString date;
    ASSERT_TRUE(FormatVariantDate(stamp, date));
    // A VIN padded to 17 and the vehicle; the customer-only entry has no text
    // because a vehicle description exists in the list.
    {
        CVehicleHistoryList list;
        list.Add(Item(L"1FTRX18W1XKA12345", L"1999 Ford F-150", L"Smith"));
        list.Add(Item(L"", L"", L"Jones"));
        const auto items = Menu(list, FALSE, FALSE);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, L"1FTRX18W1XKA12345  1999 Ford F-150");
        EXPECT_EQ(items[0].id, 219u);
        EXPECT_EQ(items[0].data, 0u);
    }
    // Short VINs are padded, long ones cut; the text stops at 47.
    {
        CVehicleHistoryList list;
        list.Add(Item(L"SHORT", L"Car", L""));
        list.Add(Item(L"ABCDEFGHIJKLMNOPQRSTU", longVehicle.c_str(), L""));
        list.Add(Item(L"", L"No VIN", L""));
        const auto items = Menu(list, FALSE, FALSE);
        ASSERT_EQ(items.size(), 3u);
        // Five letters, twelve of padding and two separating spaces put the vehicle at column 19.
        EXPECT_EQ(items[0].text, L"SHORT              Car");
        // The VIN is cut to 17 letters; with the separator that makes 19, which leaves 28 of the
        // 60 v's within the limit of 47.
        EXPECT_EQ(items[1].text, (L"ABCDEFGHIJKLMNOPQ  " + longVehicle).substr(0, 47));
        EXPECT_EQ(items[1].text.size(), 47u);
        // Without a VIN there is no padding either, so the text starts at the left.
        EXPECT_EQ(items[2].text, L"No VIN");
        EXPECT_EQ(items[2].id, 221u);
        EXPECT_EQ(items[2].data, 2u);
    }
    // Customers when no entry has a vehicle; dates only above 0.01, and an
    // entry without any text keeps its index but gets no item.
    {
        CVehicleHistoryList list;
        list.Add(Item(L"", L"", L"", 0.005));
        list.Add(Item(L"", L"", L"", stamp));
        const auto items = Menu(list, FALSE, FALSE);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, date);
        // The first entry has no text, so the second becomes the first item: id 219, but data 1.
        EXPECT_EQ(items[0].id, 219u);
        EXPECT_EQ(items[0].data, 1u);

        CVehicleHistoryList customers;
        // The stamp is above the threshold, yet the expected text has no date, because a VIN and
        // customer are there to show.
        customers.Add(Item(L"VIN", L"", L"Smith", stamp));
        const auto c = Menu(customers, FALSE, FALSE);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].text, L"VIN                Smith");
    }
}

TEST_F(VehicleHistory, HeaderFirstGrayedUnlessEnabled) {
    CVehicleHistoryList list;
    // The header appears even for an empty list, and the flag changes only its state.
    for (BOOL enable : {FALSE, TRUE}) {
        const auto empty = Menu(list, TRUE, enable);
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0].id, 32809u);
        EXPECT_EQ(empty[0].text, L"Most Recent Vehicle");
        EXPECT_EQ(empty[0].grayed, !enable);
    }
    list.Add(Item(L"", L"Car A", L""));
    list.Add(Item(L"", L"Car B", L""));
    const auto items = Menu(list, TRUE, TRUE);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 32809u);
    EXPECT_EQ(items[1].text, L"Car A");
    // The header has an id of its own, so the entries still count from 219.
    EXPECT_EQ(items[1].id, 219u);
    EXPECT_EQ(items[2].text, L"Car B");
    EXPECT_EQ(items[2].id, 220u);
    EXPECT_FALSE(items[2].grayed);
    EXPECT_TRUE(Menu(list, FALSE, TRUE).size() == 2u) << "no header asked for";
}
