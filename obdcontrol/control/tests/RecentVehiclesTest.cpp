// The vehicles the control remembers for connecting again: the host's most
// recent vehicle checked as it is set, a connection's protocol kept, and the
// recent-vehicles menu built from both.
#include "../RecentVehicles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace obdcontrol;

namespace {

// Builds a history entry in which only the VIN and the protocol vary. The caller passes the
// returned pointer straight on to Add, which takes over ownership.
std::unique_ptr<CVehicleHistoryItem> Vehicle(const wchar_t* vin, std::int32_t protocol) {
    auto item = std::make_unique<CVehicleHistoryItem>();
    item->vin = vin;
    item->vehicleDescription = L"Sedan";
    item->protocol = protocol;
    item->ecuIdType = 1;
    return item;
}

// GetMenuState gives -1 as a UINT when no item has the command, so one call tells whether the
// header is there and, if so, whether it is grayed.
UINT MostRecentState(HMENU menu) {
    return ::GetMenuState(menu, 32809, MF_BYCOMMAND);
}

} // namespace

TEST(RecentVehicles, TheHostsMostRecentVehicleIsKnownOnlyWithAValidProtocolAndIdType) {
    struct Case {
        std::int32_t protocol, ecuIdType;
        HRESULT hr;
        bool known;
        // What stays of the call: the protocol is kept when only the id
        // type is wrong, the fast-init flag always.
        std::int32_t keptProtocol, keptIdType;
    } cases[] = {
        {5, 2, S_OK, true, 5, 2},          {1, 1, S_OK, true, 1, 1},
        {0, 2, E_INVALIDARG, false, 3, 1}, {6, 2, E_INVALIDARG, false, 3, 1},
        {5, 0, E_INVALIDARG, false, 5, 1}, {5, 4, E_INVALIDARG, false, 5, 1},
    };
    for (const Case& c : cases) {
        CRecentVehicles vehicles;
        // Each case starts from a remembered vehicle whose values differ from those set, so what
        // is left shows which fields the call wrote. For 6/2 protocol 3 and id type 1 stay; for
        // 5/0 the protocol becomes 5 and the id type stays 1.
        vehicles.Remember(ProtocolHint{3, 1, 10400, false});
        EXPECT_EQ(vehicles.SetMostRecent(c.protocol, c.ecuIdType, 500000, true), c.hr)
            << c.protocol << "/" << c.ecuIdType;
        // A refused call also ends the known state, although a hint was remembered just before it.
        EXPECT_EQ(vehicles.MostRecentKnown(), c.known) << c.protocol << "/" << c.ecuIdType;
        EXPECT_EQ(vehicles.MostRecent().protocol, c.keptProtocol);
        EXPECT_EQ(vehicles.MostRecent().ecuIdType, c.keptIdType);
        // The baud rate is taken over only by a call that succeeds; after a refused one the
        // remembered 10400 is still there.
        EXPECT_EQ(vehicles.MostRecent().baudRate, c.hr == S_OK ? 500000 : 10400);
        EXPECT_TRUE(vehicles.MostRecent().fastInit);
    }
}

TEST(RecentVehicles, AConnectionsProtocolBecomesTheMostRecentUntilCleared) {
    CRecentVehicles vehicles;
    EXPECT_FALSE(vehicles.MostRecentKnown());
    vehicles.Remember(ProtocolHint{5, 2, 500000, false});
    ASSERT_TRUE(vehicles.MostRecentKnown());
    EXPECT_EQ(vehicles.MostRecent().protocol, 5);
    EXPECT_EQ(vehicles.MostRecent().ecuIdType, 2);
    EXPECT_EQ(vehicles.MostRecent().baudRate, 500000);
    vehicles.Add(Vehicle(L"1HGCM82633A004352", 5));
    ASSERT_NE(vehicles.Item(0), nullptr);
    // Clear drops both parts at once, the most recent vehicle and the history list.
    vehicles.Clear();
    EXPECT_FALSE(vehicles.MostRecentKnown());
    EXPECT_EQ(vehicles.Item(0), nullptr);
}

TEST(RecentVehicles, TheHistoryHoldsTenVehiclesInTheOrderAdded) {
    CRecentVehicles vehicles;
    // The protocol serves as a serial number here: two more vehicles are added than fit, and slot
    // i must still hold number i + 1. So a full list turns later vehicles away instead of pushing
    // out the oldest.
    for (int i = 0; i < CRecentVehicles::kMaxItems + 2; ++i)
        vehicles.Add(Vehicle(L"VIN", i + 1));
    for (int i = 0; i < CRecentVehicles::kMaxItems; ++i) {
        ASSERT_NE(vehicles.Item(i), nullptr) << i;
        EXPECT_EQ(vehicles.Item(i)->protocol, i + 1);
    }
    // An index just past the end or below zero gives null, so callers can probe for an entry
    // without knowing the count.
    EXPECT_EQ(vehicles.Item(CRecentVehicles::kMaxItems), nullptr);
    EXPECT_EQ(vehicles.Item(-1), nullptr);
}

TEST(RecentVehicles, TheMenuOffersTheMostRecentVehicleOnlyWhenItsProtocolIsKnown) {
    CRecentVehicles vehicles;
    vehicles.Add(Vehicle(L"1HGCM82633A004352", 5));
    // The order matters: the same object serves both rounds and nothing in the loop forgets the
    // hint, so the unknown case has to come first.
    for (bool known : {false, true}) {
        if (known)
            vehicles.Remember(ProtocolHint{5, 2, 500000, false});
        HMENU menu = ::CreatePopupMenu();
        ASSERT_NE(menu, nullptr);
        vehicles.AppendMenuWithMostRecent(menu);
        const UINT state = MostRecentState(menu);
        // Must come before the test for MF_GRAYED: the -1 of a missing item has all bits set and
        // would pass for a grayed header.
        ASSERT_NE(state, static_cast<UINT>(-1)) << "the header is there";
        EXPECT_EQ((state & MF_GRAYED) != 0, !known);
        // Only a lower bound, the header and the one vehicle, so further entries such as
        // separators do not matter.
        EXPECT_GE(::GetMenuItemCount(menu), 2);
        ::DestroyMenu(menu);
    }
    // The history items can also be appended on their own; one vehicle then gives exactly one
    // entry.
    HMENU items = ::CreatePopupMenu();
    vehicles.AppendHistoryItems(items);
    EXPECT_EQ(MostRecentState(items), static_cast<UINT>(-1)) << "no header among the items";
    EXPECT_EQ(::GetMenuItemCount(items), 1);
    ::DestroyMenu(items);
}
