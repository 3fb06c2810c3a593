/*
 * Checks how CObdEvaluationsSubview turns DDP values into monitor rows, texts, colours and
 * columns. A vehicle is described by the DDPs its ECU supports, the monitors the ECU lists and the
 * monitors the configuration asks for; a frame then supplies the values. In the default sort a
 * group row stands above the monitors of its kind, so a lone misfire monitor is found in row 1.
 * Settings are changed before the window is created, and the tests read the list after Refresh or
 * UpdateData, except where only the columns matter.
 */
#include "ObdEvaluationsSubview.h"
#include "SubviewFixture.h"

#include "obdcore/DdpInfo.h"
#include "obdcore/ResultSets.h"

#include <gtest/gtest.h>

#include <map>

using namespace obdcontrol;

using namespace subviewtest;

namespace {

using Values = std::map<int, std::uint32_t>;
using Ddps = std::vector<std::int32_t>;

// Misfire: supported 2, enabled 114, ready 5, completed 117; catalyst:
// supported 8, enabled 120, ready 16, completed 128.
struct EvalHost : Host<CObdEvaluationsSubview> {
    // The difference between `listed` and `asked` matters: `listed` goes to the ECU record and
    // `asked` to the configuration, and a monitor that is only asked for counts as unlisted.
    void Vehicle(const Ddps& supported, const std::vector<std::int32_t>& listed,
                 const std::vector<std::int32_t>& asked) {
        controller.ecus.Add(0x10, 1, 1, L"ECM");
        CEcuRecord* ecu = controller.ecus.Find(0x10);
        ecu->supportedDdps = supported;
        ecu->supportedMonitors = listed;
        data.config.monitors = asked;
        // Each DDP from 1 to 140 gets an integer description whether the ECU supports it or not,
        // which covers the highest number used here, 128.
        for (int ddp = 1; ddp <= 140; ++ddp) {
            auto info = std::make_unique<CIntegerDdpInfo>();
            info->ddpNumber = ddp;
            data.ds.AddDdpInfo(ddp, std::move(info));
        }
        data.Start(controller.ecus);
    }
    void Frame(std::int32_t time, const Values& values) {
        auto set = std::make_unique<CCurrentDataSet>(static_cast<std::uint32_t>(values.size()));
        // A DDP left out of `values` is absent from the frame, not zero; the "<No Value>" case
        // depends on this.
        for (const auto& [id, v] : values)
            set->Add(id, v);
        data.Add(time, 0x10, std::move(set));
    }
    CReportCtrl& List() { return *view->List(); }
    std::wstring Cell(int row, CObdEvaluationsSubview::Column c) {
        // ListColumn answers -1 for a column that was not built. The marker text keeps that index
        // away from GetItemText and lets a test tell a missing column from an empty cell.
        const int col = view->ListColumn(c);
        if (col < 0)
            return L"<absent>";
        return List().GetItemText(List().GetItemOfRow(row), col);
    }
    // The mask limits the query to the row colour, so the other fields of the item mean nothing
    // after the call.
    int Colour(int row) {
        ReportItem item;
        item.mask = kRiRowColor;
        item.item = List().GetItemOfRow(row);
        List().GetItem(item);
        return item.rowColor;
    }
};

using C = CObdEvaluationsSubview;

} // namespace

TEST(ObdEvaluationsSubview, ListedButUnsupportedMonitorIsGreyNotSupportedThreeTimes) {
    EvalHost h;
    h.Vehicle({2, 114, 5, 117}, {0}, {0});
    // DDP 2 is the misfire monitor's supported value and is 0 here. It overrules the other three:
    // enabled, ready and completed all have values, yet their cells read as not supported.
    h.Frame(100, {{2, 0}, {114, 1}, {5, 0}, {117, 0}});
    h.Create(900, 300);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 2); // group row, misfire
    EXPECT_EQ(h.Cell(0, C::kName), L"Continuous Monitors");
    EXPECT_EQ(h.Colour(0), C::kGroupColour);
    for (auto c : {C::kEnabled, C::kReady, C::kStatus})
        EXPECT_EQ(h.Cell(1, c), L"<Not Supported>") << c;
    EXPECT_EQ(h.Colour(1), C::kGrey);
}

TEST(ObdEvaluationsSubview, ReadyColoursFollowTheEcusStatusSupport) {
    struct Case {
        const char* name;
        Ddps ddps;
        Values values;
        int colour;
        const wchar_t* ready;
        const wchar_t* status;
    };
    // A ready or completed value of 0 is the good answer, and 1 means not yet. Without a status
    // DDP the ready value picks the colour; with one, the status does. In the fourth case DDP 5 is
    // 1 and reads "Not Ready", but DDP 117 is 0, so the row is green all the same.
    const Case cases[] = {
        {"no $41: ready 0 is green", {2, 5}, {{2, 1}, {5, 0}}, C::kGreen, L"Ready", L"<absent>"},
        {"no $41: not ready is yellow",
         {2, 5},
         {{2, 1}, {5, 1}},
         C::kYellow,
         L"Not Ready",
         L"<absent>"},
        {"$41: ready but not completed is yellow",
         {2, 114, 5, 117},
         {{2, 1}, {114, 1}, {5, 0}, {117, 1}},
         C::kYellow,
         L"Ready",
         L"Not Completed"},
        {"$41: completed is green",
         {2, 114, 5, 117},
         {{2, 1}, {114, 1}, {5, 1}, {117, 0}},
         C::kGreen,
         L"Not Ready",
         L"Completed"},
        {"ready value missing", {2, 5}, {{2, 1}}, C::kYellow, L"<No Value>", L"<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalHost h;
        // Only misfire is listed and asked for, which gives a group row in row 0 and the monitor
        // under test in row 1.
        h.Vehicle(c.ddps, {0}, {0});
        h.Frame(100, c.values);
        h.Create(900, 300);
        h.view->Refresh();
        ASSERT_EQ(h.List().GetItemCount(), 2);
        EXPECT_EQ(h.Colour(1), c.colour);
        EXPECT_EQ(h.Cell(1, C::kReady), c.ready);
        EXPECT_EQ(h.Cell(1, C::kStatus), c.status);
    }
}

TEST(ObdEvaluationsSubview, ShowAllListsUnlistedMonitorsInRed) {
    for (int all : {0, 1}) {
        SCOPED_TRACE(all);
        EvalHost h;
        h.controller.settings.showUnsupported = all;
        // The configuration asks for monitors 0 and 3, but the ECU lists only 0. With show-all on,
        // the catalyst and its group row join the list, making four rows instead of two.
        h.Vehicle({2, 5, 8, 16}, {0}, {0, 3});
        h.Frame(100, {{2, 1}, {5, 0}, {8, 1}, {16, 0}});
        h.Create(900, 300);
        h.view->Refresh();
        // Pending paint messages have to be handled before the window is captured below.
        Pump();
        // Group rows for both kinds appear only with the catalyst listed.
        ASSERT_EQ(h.List().GetItemCount(), all ? 4 : 2);
        if (!all)
            continue;
        EXPECT_EQ(h.Cell(2, C::kName), L"Noncontinuous Monitors");
        const LPARAM unlisted = h.List().GetItemData(h.List().GetItemOfRow(3));
        EXPECT_TRUE(h.view->IsUnlistedRow(unlisted));
        EXPECT_FALSE(h.view->IsUnlistedRow(h.List().GetItemData(h.List().GetItemOfRow(1))));
        RECT r{};
        ASSERT_TRUE(h.List().GetItemRect(h.List().GetItemOfRow(3), 0, &r, 4));
        Capture cap = CaptureClient(h.List().m_hWnd);
        SaveCapture(cap, "evaluations_show_all");
        // The red count is only a floor, as the exact number of pixels does not matter. Row 1, a
        // listed monitor, must have no pure red pixel at all, which shows that the colour belongs
        // to the unlisted row alone.
        EXPECT_GT(cap.Count(RGB(255, 0, 0), r.left, r.top, r.right, r.bottom), 20);
        RECT r1{};
        ASSERT_TRUE(h.List().GetItemRect(h.List().GetItemOfRow(1), 0, &r1, 4));
        EXPECT_EQ(cap.Count(RGB(255, 0, 0), r1.left, r1.top, r1.right, r1.bottom), 0);
    }
}

TEST(ObdEvaluationsSubview, EnabledAndStatusColumnsNeedStatusDdps) {
    EvalHost h;
    h.Vehicle({2, 5}, {0}, {0});
    // The columns are settled by Create from the supported DDPs, so neither a frame nor a Refresh
    // is needed.
    h.Create(900, 300);
    EXPECT_EQ(h.view->ListColumn(C::kEnabled), -1);
    EXPECT_EQ(h.view->ListColumn(C::kStatus), -1);
    EXPECT_GE(h.view->ListColumn(C::kReady), 0);

    EvalHost g;
    // DDP 128 is the catalyst's completed value, and the catalyst is not asked for here, yet it is
    // enough to bring the Status column. Enabled stays away because neither 114 nor 120 is
    // supported.
    g.Vehicle({2, 5, 128}, {0}, {0});
    g.Create(900, 300);
    EXPECT_EQ(g.view->ListColumn(C::kEnabled), -1);
    EXPECT_GE(g.view->ListColumn(C::kStatus), 0);
}

TEST(ObdEvaluationsSubview, PrimarySortKeyDropsGroupRowsAndNamesTheEcuOnEveryRow) {
    EvalHost h;
    h.controller.settings.showEcuIdColumn = 1;
    // Key 3 sorts by name. Two monitors of different kinds would otherwise take four rows with
    // their group rows; here just the two remain, and Catalyst comes first although misfire is
    // asked for first.
    h.controller.settings.primarySortKey = 3;
    h.Vehicle({2, 5, 8, 16}, {0, 3}, {0, 3});
    h.Frame(100, {{2, 1}, {5, 0}, {8, 1}, {16, 1}});
    h.Create(900, 300);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 2);
    EXPECT_EQ(h.Cell(0, C::kEcuId), L"$10");
    EXPECT_EQ(h.Cell(1, C::kEcuId), L"$10");
    EXPECT_EQ(h.Cell(0, C::kName), L"Catalyst"); // sorted by name
}

TEST(ObdEvaluationsSubview, AFrameWithTheSameTickChangesNothing) {
    EvalHost h;
    h.Vehicle({2, 5}, {0}, {0});
    h.Frame(100, {{2, 1}, {5, 1}});
    h.Create(900, 300);
    h.view->UpdateData();
    ASSERT_EQ(h.Cell(1, C::kReady), L"Not Ready");
    const int readyColumn = h.view->ListColumn(C::kReady);
    const int item = h.List().GetItemOfRow(1);
    // The marker is written behind the subview's back. If it survives the next UpdateData, the
    // cell was not rewritten; a frame with a new time, 200 instead of 100, must then replace it.
    h.List().SetItemText(item, readyColumn, L"marker");
    h.view->UpdateData(); // same tick
    EXPECT_EQ(h.Cell(1, C::kReady), L"marker");
    h.Frame(200, {{2, 1}, {5, 0}});
    h.view->UpdateData();
    EXPECT_EQ(h.Cell(1, C::kReady), L"Ready");
    EXPECT_EQ(h.Colour(1), C::kGreen);
}
