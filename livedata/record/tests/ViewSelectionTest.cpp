// "Select Parameters...": what each view offers the selection dialogs and
// what an accepted or cancelled choice leaves in the view selections.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kvlink;
using kvlinktest::RecordingOwner;

namespace {

// Joins a record to a recording owner, so that dialog answers are set on the owner and the effects
// are read from its calls and from the snapshot's selections.
class ViewSelection : public ::testing::Test {
protected:
    ViewSelection() : record(owner) {
        owner.record = &record;
        auto snap = std::make_unique<CSnapshotContent>();
        // Parameters 0-4 numeric, 5 a text.
        for (long i = 0; i < 6; ++i) {
            auto p = std::make_unique<CParameterInfo>();
            p->ParamType = i == 5 ? PARAM_TYPE_STRING : PARAM_TYPE_NUMERIC;
            p->Label = L"P" + std::to_wstring(i);
            snap->Params.Append(std::move(p));
        }
        // The defaults are worked out from the parameter list, so it has to be filled first.
        snap->Views.InitDefaults(snap->Params);
        // The plain pointer must be taken before the move, which leaves snap empty.
        snapshot = snap.get();
        record.AdoptContent(std::move(snap), kDataSnapshot);
    }
    CViewSelections& Views() { return snapshot->Views; }

    // Declared before the record, which is built with a reference to it; members are destroyed in
    // reverse order, so the owner also outlives the record.
    RecordingOwner owner;
    CDataRecord record;
    // Does not own the content; the record does. It must not be used once a test has adopted other
    // content or reset the record.
    CSnapshotContent* snapshot = nullptr;
};

// Runs every list view through Cancel and then OK. The offer text carries the maximum and whether
// text parameters are left out: only the custom list admits them, and the multi-line plot takes
// four instead of eight.
TEST_F(ViewSelection, ListViewsOfferTheirListAndMaximumAndTakeTheAcceptedChoice) {
    const struct {
        long view;
        std::vector<long>* (*list)(CViewSelections&);
        const char* offer;
    } cases[] = {
        {kViewCustomList, [](CViewSelections& v) { return &v.CustomList; }, "select 8"},
        {kViewBarGraph, [](CViewSelections& v) { return &v.BarGraph; }, "select 8 text out"},
        {kViewGauge, [](CViewSelections& v) { return &v.Gauge; }, "select 8 text out"},
        {kViewAnalogMeter, [](CViewSelections& v) { return &v.AnalogMeter; }, "select 8 text out"},
        {kViewDigitalMeter, [](CViewSelections& v) { return &v.DigitalMeter; },
         "select 8 text out"},
        {kViewMultiLine, [](CViewSelections& v) { return &v.MultiLine; }, "select 4 text out"},
    };
    for (const auto& c : cases) {
        record.SetCurrentView(c.view);
        // A reference to the live list, with a copy beside it, so the checks below can tell an
        // untouched list from a changed one.
        std::vector<long>& list = *c.list(Views());
        const std::vector<long> before = list;
        // Cleared after the view switch, so only what EditViewParameters itself calls is compared.
        owner.calls.clear();
        owner.acceptSelection = false;
        ASSERT_EQ(record.EditViewParameters(), S_OK) << c.view;
        EXPECT_EQ(owner.offered, before) << "the view's own list is offered";
        EXPECT_EQ(list, before) << "Cancel leaves it";
        EXPECT_EQ(owner.calls, std::vector<std::string>{c.offer}) << c.view;

        owner.calls.clear();
        owner.acceptSelection = true;
        // Descending on purpose: the list must keep the order of the choice and not sort it.
        owner.selection = {3, 1};
        ASSERT_EQ(record.EditViewParameters(), S_OK);
        EXPECT_EQ(list, (std::vector<long>{3, 1})) << c.view;
        // The order counts: the selection is stored and the view window dropped before the
        // refresh, while Cancel stops after the dialog call.
        EXPECT_EQ(owner.calls, (std::vector<std::string>{c.offer, "menu", "drop view",
                                                         "send 1038 1", "refresh"}));
    }
}

// Plots 0 and 2 are shown and the choice is 2, 4, 0: one kept plot moves to the front, a new one
// comes in between, and the other kept one goes last. Kept plots are therefore matched by
// parameter index, not by position.
TEST_F(ViewSelection, TheSplitLineKeepsAKeptPlotsCursorsAndGivesNewOnesTheOldGrid) {
    record.SetCurrentView(kViewSplitLine);
    SplitLineEntry a;
    a.ParamIndex = 0;
    a.Cursor = 1;
    a.Cursor1X = 10;
    // Both old plots are highlighted, so the test can see which highlight survives the new order.
    a.Highlight = 1;
    a.Grid = 0;
    SplitLineEntry b;
    b.ParamIndex = 2;
    b.Cursor = 0;
    b.Cursor1X = 20;
    b.Highlight = 1;
    b.Grid = 1;
    Views().SplitLine = {a, b};
    owner.acceptSelection = true;
    owner.selection = {2, 4, 0};
    ASSERT_EQ(record.EditViewParameters(), S_OK);
    EXPECT_EQ(owner.offered, (std::vector<long>{0, 2}));
    EXPECT_EQ(owner.calls.front(), "select 4 text out");
    const auto& s = Views().SplitLine;
    ASSERT_EQ(s.size(), 3u);
    // Kept: cursors and grid stay; only the first kept highlight survives.
    EXPECT_EQ(s[0].ParamIndex, 2);
    EXPECT_EQ(s[0].Cursor1X, 20);
    EXPECT_EQ(s[0].Grid, 1);
    EXPECT_EQ(s[0].Highlight, 1);
    EXPECT_EQ(s[2].ParamIndex, 0);
    EXPECT_EQ(s[2].Cursor, 1);
    EXPECT_EQ(s[2].Cursor1X, 10);
    EXPECT_EQ(s[2].Grid, 0);
    // Plot 0 came first in the old list, but plot 2 comes first in the new one and has already
    // taken the highlight.
    EXPECT_EQ(s[2].Highlight, 0) << "a later kept highlight is cleared";
    // New: cursors and grid because some old plot had them, values unset.
    EXPECT_EQ(s[1].ParamIndex, 4);
    // The new plot's cursor setting comes from plot 0 and its grid from plot 2; neither old plot
    // had both.
    EXPECT_EQ(s[1].Cursor, 1);
    EXPECT_EQ(s[1].Grid, 1);
    EXPECT_EQ(s[1].Highlight, 0);
    for (double v : {s[1].Cursor1X, s[1].Cursor1Y, s[1].Cursor2X, s[1].Cursor2Y})
        EXPECT_EQ(v, -99999.0);
}

TEST_F(ViewSelection, TheCustomDisplayTakesOneSlotPerRowAndCancelKeepsItsSlots) {
    record.SetCurrentView(kViewCustomData);
    const size_t before = Views().CustomData.size();
    // With no default slots, the Cancel check below would hold even if the slots had been cleared.
    ASSERT_GT(before, 0u);
    ASSERT_EQ(record.EditViewParameters(), S_OK);
    EXPECT_EQ(Views().CustomData.size(), before) << "Cancel";
    owner.calls.clear();
    owner.acceptSelection = true;
    // Each pair is a slot code and one parameter index; the recording owner turns every row into a
    // slot of its own.
    owner.customRows = {{kSlotLineGraph, 4}, {kSlotGauge, 1}};
    ASSERT_EQ(record.EditViewParameters(), S_OK);
    ASSERT_EQ(Views().CustomData.size(), 2u);
    EXPECT_EQ(Views().CustomData[0].Code, kSlotLineGraph);
    EXPECT_EQ(Views().CustomData[0].Params, std::vector<long>{4});
    EXPECT_EQ(Views().CustomData[1].Code, kSlotGauge);
    // Unlike the list views, the custom display is refreshed without dropping the view window.
    EXPECT_EQ(owner.calls,
              (std::vector<std::string>{"custom setup", "menu", "send 1038 1", "refresh"}));
}

TEST_F(ViewSelection, AFreezeFrameOffersNoLineGraphsAndViewsWithoutAListRefuse) {
    auto frame = std::make_unique<CFreezeFrameContent>();
    auto p = std::make_unique<CParameterInfo>();
    p->ParamType = PARAM_TYPE_NUMERIC;
    frame->Params.Append(std::move(p));
    frame->Views.InitDefaults(frame->Params);
    // This replaces the fixture's snapshot, so Views() must not be used from here on.
    record.AdoptContent(std::move(frame), kDataFreezeFrame);
    record.SetCurrentView(kViewCustomData);
    ASSERT_EQ(record.EditViewParameters(), S_OK);
    EXPECT_EQ(owner.calls.back(), "custom setup no line graphs");
    // These views have no selection to edit. The call fails before it reaches the owner, so no
    // dialog opens and no menu is updated.
    for (long view : {kViewAllParams, kViewDtcList, kViewObdMonitors, kViewTesterPicture}) {
        record.SetCurrentView(view);
        owner.calls.clear();
        EXPECT_EQ(record.EditViewParameters(), E_FAIL) << view;
        EXPECT_TRUE(owner.calls.empty());
    }
    // The bar graph has a list of its own, so after the reset the refusal can only come from the
    // missing content.
    record.Reset();
    record.SetCurrentView(kViewBarGraph);
    EXPECT_EQ(record.EditViewParameters(), E_FAIL) << "no content";
}

// The plot, current and display ranges all hold different numbers, so a pair copied into the wrong
// field of the dialog shows up.
TEST_F(ViewSelection, AManualRangeOpensWithTheParametersRangesAndTakesTheAnswer) {
    CParameterInfo& p = snapshot->Params[3];
    p.PlotMin = 0;
    p.PlotMax = 100;
    p.CurrentMin = 10;
    p.CurrentMax = 60;
    p.DisplayMin = 5;
    p.DisplayMax = 95;
    auto sample = std::make_unique<CSample>();
    for (long i = 0; i < 6; ++i) {
        CSampleValue v;
        // 0x12 is binary 10010: its low three bits give 2, and the higher bit shows that the rest
        // is masked off.
        v.Flags = i == 3 ? 0x12 : 0;
        sample->Values.Append(v);
    }
    snapshot->Samples.Append(std::move(sample));
    record.SetCurrentView(kViewBarGraph);

    ASSERT_EQ(record.EditManualRange(3, false), S_OK);
    // A reference to the owner's copy, which the next edit overwrites; these checks must run
    // before it.
    const ParameterRangeEdit& offered = owner.rangeOffered;
    EXPECT_EQ(offered.Label, L"P3");
    EXPECT_EQ(offered.DataLow, 10);
    EXPECT_EQ(offered.DataHigh, 60);
    EXPECT_EQ(offered.CurrentLow, 5);
    EXPECT_EQ(offered.CurrentHigh, 95);
    EXPECT_EQ(offered.DefaultLow, 0);
    EXPECT_EQ(offered.DefaultHigh, 100);
    EXPECT_EQ(offered.Decimals, 2) << "the low three bits of the value's byte";
    EXPECT_FALSE(offered.AutoScaleOffered);
    EXPECT_EQ(offered.Index, 3);
    EXPECT_EQ(p.DisplayMin, 5) << "Cancel";

    const struct {
        bool offered, autoChosen;
        bool autoScale;
        double low, high;
    } cases[] = {
        {false, true, false, 20, 80}, // not offered: the range, whatever the box said
        {true, false, false, 30, 70},
        {true, true, true, 30, 70}, // auto scale on: the range stays
    };
    for (const auto& c : cases) {
        // Every round starts from the same state, because an accepted answer stays in the
        // parameter.
        p.AutoScale = false;
        p.DisplayMin = 5;
        p.DisplayMax = 95;
        owner.acceptRange = true;
        owner.rangeAnswer.ResultLow = c.low;
        owner.rangeAnswer.ResultHigh = c.high;
        owner.rangeAnswer.AutoScaleChosen = c.autoChosen;
        owner.calls.clear();
        ASSERT_EQ(record.EditManualRange(3, c.offered), S_OK);
        EXPECT_EQ(p.AutoScale, c.autoScale);
        // In the last row auto scale is accepted, so the answered 30 to 70 is dropped and 5 to 95
        // stays.
        EXPECT_EQ(p.DisplayMin, c.autoScale ? 5 : c.low);
        EXPECT_EQ(p.DisplayMax, c.autoScale ? 95 : c.high);
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"range", "refresh", "menu"}));
    }
    // Under auto scale the dialog opens at the automatic range.
    p.AutoScale = true;
    p.AutoMin = -7;
    p.AutoMax = 107;
    owner.acceptRange = false;
    ASSERT_EQ(record.EditManualRange(3, true), S_OK);
    EXPECT_EQ(owner.rangeOffered.CurrentLow, -7);
    EXPECT_EQ(owner.rangeOffered.CurrentHigh, 107);
    EXPECT_TRUE(owner.rangeOffered.AutoScale);
    // The snapshot has six parameters, so index 12 is out of range.
    EXPECT_EQ(record.EditManualRange(12, true), E_INVALIDARG);
}

} // namespace
