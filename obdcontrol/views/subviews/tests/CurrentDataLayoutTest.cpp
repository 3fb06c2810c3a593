// The rows of the Current Data subview's format windows: which row types a
// set of shown items gets at a width, the row heights in an area, the
// column widths, and the fit of a row's first window when printing.
#include "CurrentDataLayout.h"

#include "obdcore/FormatItemLists.h"

#include <gtest/gtest.h>

#include <map>

using namespace obdcontrol;

using namespace cdlayout;

namespace {

struct RowCase {
    const char* name;
    ShownCounts shown;
    int width;
    std::vector<int> rows;
};

ShownCounts Counts(int custom, int multi, int bars, int splits, int analogs, int gauges,
                   int digitals) {
    ShownCounts s;
    s.custom = custom;
    s.multi = multi;
    s.bars = bars;
    s.splits = splits;
    s.analogs = analogs;
    s.gauges = gauges;
    s.digitals = digitals;
    return s;
}

TEST(CurrentDataLayout, RowChoices) {
    const RowCase cases[] = {
        {"five bars at 650", Counts(0, 0, 5, 0, 0, 0, 0), 650, {5}},
        {"five bars at 649", Counts(0, 0, 5, 0, 0, 0, 0), 649, {7, 29}},
        {"bar and split line at 400", Counts(0, 0, 1, 1, 0, 0, 0), 400, {27, 29}},
        {"bar and split line at 460", Counts(0, 0, 1, 1, 0, 0, 0), 460, {23}},
        {"everything at 1200",
         Counts(0, 0, 8, 4, 8, 8, 8),
         1200,
         {2, 18, 18, 18, 18, 18, 22, 22, 22, 22, 24, 27, 27, 27}},
        {"custom, multi, bars, split at 1000", Counts(2, 1, 3, 1, 0, 0, 0), 1000, {0, 1, 12, 29}},
        {"one digital meter", Counts(0, 0, 0, 0, 0, 0, 1), 800, {28}},
        {"bar with four meters at 1170", Counts(0, 0, 1, 0, 0, 2, 2), 1170, {6}},
        {"bar with four meters at 1169", Counts(0, 0, 1, 0, 0, 2, 2), 1169, {13, 20}},
        {"too narrow for any pair", Counts(0, 0, 2, 1, 1, 1, 0), 100, {27, 28, 29, 29, 30}},
        {"nothing shown", Counts(0, 0, 0, 0, 0, 0, 0), 900, {}},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(ChooseRows(c.shown, c.width), c.rows) << c.name;
}

TEST(CurrentDataLayout, ScreenHeightsShareTheAreaButNotWithTheCustomList) {
    const std::vector<int> rows = ChooseRows(Counts(2, 1, 3, 1, 0, 0, 0), 1000);
    EXPECT_EQ(ScreenRowHeights(rows, 2, 1500), (std::vector<int>{110, 447, 422, 521}));
    // Too small an area: minimum heights, reaching below it.
    EXPECT_EQ(ScreenRowHeights(rows, 2, 500), (std::vector<int>{110, 350, 325, 325}));
    // A lone digital meter fills the whole area.
    EXPECT_EQ(ScreenRowHeights({28}, 0, 613), (std::vector<int>{613}));
}

TEST(CurrentDataLayout, ColumnsReachTheRightEdge) {
    const ShownCounts two = Counts(0, 0, 2, 0, 0, 0, 0);
    std::vector<Placement> p = PlaceRows(ChooseRows(two, 2413), {400}, two, 2413);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].rect.right - p[0].rect.left, 1206);
    EXPECT_EQ(p[1].rect.right - p[1].rect.left, 1207);
    EXPECT_EQ(p[1].rect.right, 2413);

    const ShownCounts seven = Counts(0, 0, 7, 0, 0, 0, 0);
    p = PlaceRows(ChooseRows(seven, 2405), {400}, seven, 2405);
    ASSERT_EQ(p.size(), 7u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p[static_cast<size_t>(i)].rect.right - p[static_cast<size_t>(i)].rect.left, 343);
    EXPECT_EQ(p[6].rect.right - p[6].rect.left, 347);
    EXPECT_EQ(p[6].rect.right, 2405);
}

TEST(CurrentDataLayout, MetersTakeGaugesFirstAndSplitPairsSplitTheirOwnRow) {
    // Type 6 over [F, W): a 2 x 2 grid of two gauges then two digital meters.
    const ShownCounts s = Counts(0, 0, 1, 0, 0, 2, 2);
    const std::vector<Placement> p = PlaceRows({6}, {450}, s, 1200);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].kind, kFormatBarChart);
    EXPECT_EQ(p[0].rect.right, 200);
    const int kinds[] = {kFormatGauge, kFormatGauge, kFormatDigitalMeter, kFormatDigitalMeter};
    const int indexes[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[static_cast<size_t>(i + 1)].kind, kinds[i]);
        EXPECT_EQ(p[static_cast<size_t>(i + 1)].index, indexes[i]);
    }
    EXPECT_EQ(p[1].rect.right, 200 + 500);
    EXPECT_EQ(p[3].rect.top, 225);

    // A bar and two split lines below a row of six bars: the pair splits at
    // the middle of its own row.
    const ShownCounts t = Counts(0, 0, 7, 2, 0, 0, 0);
    const std::vector<int> rows = ChooseRows(t, 800);
    ASSERT_EQ(rows, (std::vector<int>{4, 17}));
    const std::vector<Placement> q = PlaceRows(rows, {400, 460}, t, 800);
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[7].kind, kFormatSplitLine);
    EXPECT_EQ(q[7].rect.top, 400);
    EXPECT_EQ(q[7].rect.bottom, 400 + 230);
    EXPECT_EQ(q[8].rect.top, 630);
    EXPECT_EQ(q[8].rect.bottom, 860);
    EXPECT_EQ(q[8].index, 1);
}

TEST(CurrentDataLayout, PreferredHeights) {
    const std::map<std::pair<int, int>, int> expected = {
        {{29, 100}, 325}, {{29, 150}, 375},  {{29, 400}, 450},  {{2, 1040}, 325},
        {{27, 320}, 225}, {{27, 1000}, 703}, {{1, 300}, 350},   {{1, 1000}, 1093},
        {{28, 260}, 225}, {{28, 300}, 259},  {{30, 390}, 225},  {{30, 1000}, 576},
        {{6, 2000}, 450}, {{18, 1200}, 345}, {{22, 1200}, 346}, {{24, 3000}, 345},
    };
    for (const auto& [key, height] : expected)
        EXPECT_EQ(PreferredRowHeight(key.first, key.second, 0), height)
            << "type " << key.first << " at " << key.second;
    EXPECT_EQ(PreferredRowHeight(0, 900, 3), 160);
    EXPECT_EQ(MinRowHeight(0, 3), 160);
}

TEST(CurrentDataLayout, FitRowToHeight) {
    int w = 0, h = 0;
    // A 100 x 200 window at width 1000 needs 2000: it fits in 2500.
    EXPECT_TRUE(FitRowToHeight(100, 200, 1000, 2500, 0, &w, &h));
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 2000);
    // Not in 1500 without shrink; shrunk it keeps its shape.
    EXPECT_FALSE(FitRowToHeight(100, 200, 1000, 1500, 0, &w, &h));
    EXPECT_TRUE(FitRowToHeight(100, 200, 1000, 1500, 1, &w, &h));
    EXPECT_EQ(h, 1500);
    EXPECT_EQ(w, 750);
    // A window never placed (no width) neither divides by zero nor vanishes.
    EXPECT_TRUE(FitRowToHeight(0, 0, 600, 1000, 0, &w, &h));
    EXPECT_EQ(w, 600);
}

} // namespace
