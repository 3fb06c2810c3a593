/*
 * Checks the rows and cell texts that CInUseTrackingSubview puts in its list for canned counter
 * frames. Each test describes the vehicle first, which also starts the data set, then creates the
 * window and calls Refresh before it reads any cell. Frames and settings that a test needs go in
 * before the window is created. The cases cover the percentage arithmetic, the cut-off of the item
 * list, a missing record and a vehicle without a supporting ECU.
 */
#include "InUseTrackingSubview.h"
#include "SubviewFixture.h"

#include "obdcore/ResultSets.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace subviewtest;

namespace {

using C = CInUseTrackingSubview;

struct TrackingHost : Host<CInUseTrackingSubview> {
    // The ECU and the asked items must be in place before Start, which receives both the
    // configuration and the ECU list.
    void Vehicle(bool supports, const std::vector<std::int32_t>& items) {
        controller.ecus.Add(0x10, 1, 1, L"ECM");
        if (supports)
            controller.ecus.Find(0x10)->SetVehicleInfoSupported(3);
        data.config.inUseTracking = items;
        data.Start(controller.ecus);
    }
    // Counters in tracking-record order.
    void Frame(std::int32_t time, std::initializer_list<std::pair<int, std::uint16_t>> counters) {
        auto set = std::make_unique<CInUseCountersSet>();
        // The indexes are used unchecked, so a caller must stay within the counter array; a
        // negative one would turn into a huge size_t.
        for (const auto& [index, value] : counters)
            set->counters[static_cast<size_t>(index)] = value;
        data.Add(time, 0x10, std::move(set));
    }
    CReportCtrl& List() { return *view->List(); }
    std::wstring Cell(int row, C::Column c) {
        return List().GetItemText(List().GetItemOfRow(row), view->ListColumn(c));
    }
};

} // namespace

TEST(InUseTrackingSubview, RatioIsTruncatedAndAZeroDenominatorIsNotAvailable) {
    TrackingHost h;
    // Catalyst bank 1 (2, 3), bank 2 (4, 5), O2 bank 1 (6, 7), ignition (1).
    h.Vehicle(true, {2, 3, 4, 1});
    // The four rows keep the order asked. 3 of 7 is 42.86 and is cut to 42; 0 of 0 gives 0 %,
    // while 5 of 0 has no percentage at all. Ignition has the single counter 12, which fills both
    // columns and so gives 100 %.
    h.Frame(100, {{2, 3}, {3, 7}, {4, 0}, {5, 0}, {6, 5}, {7, 0}, {1, 12}});
    h.Create(900, 300);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 4);
    EXPECT_EQ(h.Cell(0, C::kName), L"Catalyst Monitor Bank 1");
    EXPECT_EQ(h.Cell(0, C::kCompleted), L"3");
    EXPECT_EQ(h.Cell(0, C::kEncountered), L"7");
    EXPECT_EQ(h.Cell(0, C::kPercent), L"42 %");
    EXPECT_EQ(h.Cell(1, C::kPercent), L"0 %");
    EXPECT_EQ(h.Cell(2, C::kPercent), L"<Not Available>");
    EXPECT_EQ(h.Cell(3, C::kCompleted), L"12");
    EXPECT_EQ(h.Cell(3, C::kEncountered), L"12");
    EXPECT_EQ(h.Cell(3, C::kPercent), L"100 %");
}

TEST(InUseTrackingSubview, WithoutTwentyElementSupportNoItemAfterTheNinth) {
    TrackingHost h;
    h.Vehicle(true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    h.Frame(100, {{1, 4}});
    h.Create(900, 400);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 9);
    EXPECT_EQ(h.Cell(8, C::kName), L"EVAP Monitor");
}

TEST(InUseTrackingSubview, SupportedWithoutARecordIsNotAvailable) {
    TrackingHost h;
    // No frame is added: the ECU's support alone brings the row, with a placeholder in each value
    // cell.
    h.Vehicle(true, {2});
    h.Create(900, 300);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 1);
    for (auto c : {C::kCompleted, C::kEncountered, C::kPercent})
        EXPECT_EQ(h.Cell(0, c), L"<Not Available>");
}

TEST(InUseTrackingSubview, NoSupportingEcuLeavesTheListEmptyWhateverShowAllSays) {
    for (int all : {0, 1}) {
        SCOPED_TRACE(all);
        TrackingHost h;
        h.controller.settings.showUnsupported = all;
        h.Vehicle(false, {2, 3});
        // The frame does carry counters, so the empty list shows that the support flag decides and
        // not the data.
        h.Frame(100, {{2, 1}, {3, 1}});
        h.Create(900, 300);
        h.view->Refresh();
        EXPECT_EQ(h.List().GetItemCount(), 0);
        EXPECT_EQ(std::wstring(h.List().GetEmptyText()), L"<Not Supported>");
    }
}
