/*
 * Turns the counts of shown format windows and a width into rows, row heights and window
 * rectangles. ChooseRows picks row types from one table, ScreenRowHeights or the minimum and
 * preferred heights size them, and PlaceRows cuts each row into cells with RowCells and names the
 * window for every cell with Take. RowWindows goes through the same two helpers, so printing sees
 * the windows in the order the screen places them. No state is kept between calls; the only
 * running data is the `next` counter array, which has to be carried from row to row, top to
 * bottom.
 */
#include "CurrentDataLayout.h"

#include "obdcore/FormatItemLists.h"

#include <algorithm>
#include <array>

namespace obdcontrol {

namespace cdlayout {

namespace {

constexpr int kBarWidth = 130;
constexpr int kSplitWidth = 320;
constexpr int kAnalogWidth = 390;
constexpr int kMeterWidth = 260;

// Adds the widths of all windows in a row, stacked ones included: type 13 needs 130 + 2 * 260 =
// 650 although its two meters share one column.
constexpr int Needed(int b, int s, int a, int m) {
    return b * kBarWidth + s * kSplitWidth + a * kAnalogWidth + m * kMeterWidth;
}

// Types 2-30 in the order they are tried; 27-30 fit any width.
constexpr std::array<RowType, 28> kTypes{{
    {2, 8, 0, 0, 0, Needed(8, 0, 0, 0)},
    {3, 7, 0, 0, 0, Needed(7, 0, 0, 0)},
    {4, 6, 0, 0, 0, Needed(6, 0, 0, 0)},
    {5, 5, 0, 0, 0, Needed(5, 0, 0, 0)},
    {6, 1, 0, 0, 4, Needed(1, 0, 0, 4)},
    {7, 4, 0, 0, 0, Needed(4, 0, 0, 0)},
    {8, 3, 0, 0, 1, Needed(3, 0, 0, 1)},
    {9, 3, 0, 1, 0, Needed(3, 0, 1, 0)},
    {10, 2, 0, 0, 2, Needed(2, 0, 0, 2)},
    {11, 2, 2, 0, 0, Needed(2, 2, 0, 0)},
    {12, 2, 1, 0, 0, Needed(2, 1, 0, 0)},
    {13, 1, 0, 0, 2, Needed(1, 0, 0, 2)},
    {15, 2, 0, 0, 1, Needed(2, 0, 0, 1)},
    {16, 2, 0, 1, 0, Needed(2, 0, 1, 0)},
    {17, 1, 2, 0, 0, Needed(1, 2, 0, 0)},
    {18, 0, 0, 0, 3, Needed(0, 0, 0, 3)},
    {19, 3, 0, 0, 0, Needed(3, 0, 0, 0)},
    {20, 0, 0, 0, 2, Needed(0, 0, 0, 2)},
    {21, 2, 0, 0, 0, Needed(2, 0, 0, 0)},
    {22, 0, 0, 2, 0, Needed(0, 0, 2, 0)},
    {23, 1, 1, 0, 0, Needed(1, 1, 0, 0)},
    {24, 0, 1, 0, 1, Needed(0, 1, 0, 1)},
    {25, 1, 0, 0, 1, Needed(1, 0, 0, 1)},
    {26, 1, 0, 1, 0, Needed(1, 0, 1, 0)},
    {27, 0, 1, 0, 0, 0},
    {28, 0, 0, 0, 1, 0},
    {29, 1, 0, 0, 0, 0},
    {30, 0, 0, 1, 0, 0},
}};

// All counts are zero here, so these two types stay out of kTypes: ChooseRows could pick them
// there without using up a window. It adds them by itself instead.
constexpr RowType kCustomType{kCustomRow, 0, 0, 0, 0, 0};
constexpr RowType kMultiType{kMultiRow, 0, 0, 0, 0, 0};

int T(double x) {
    return static_cast<int>(x);
}

// Height of a bar chart x wide: 2.5 times the width, held between 325 and 450. A width of 160
// gives 400; from 180 on it stays at 450.
int B(int x) {
    if (x <= 130)
        return 325;
    return std::min(450, std::max(325, T(2.5 * x)));
}

// Height of a meter x wide, keeping the proportion 225 to 260 with 225 as the floor: a width of
// 400 gives 346. Unlike B it has no upper limit.
int M(int x) {
    return x <= 260 ? 225 : std::max(225, T(x * 0.8653846153846154));
}

// The same for an analog meter, in the proportion 225 to 390: a width of 600 gives 346.
int A(int x) {
    return x <= 390 ? 225 : std::max(225, T(x * 0.5769230769230769));
}

// The groups a row's windows belong to.
enum Group { kBar, kSplit, kAnalog, kMeter, kCustom, kMulti };

struct Cell {
    Group group;
    RECT rc;
};

// n columns of trunc(width/n) from x0, the last reaching x1.
void Columns(std::vector<Cell>& out, Group g, int n, int x0, int x1, int width, int top,
             int bottom) {
    // The division drops the remainder, so the last column runs to x1 and takes it up: three
    // columns in 1000 are 333, 333 and 334 wide.
    const int w = width / n;
    for (int i = 0; i < n; ++i) {
        const int left = x0 + i * w;
        out.push_back({g, RECT{left, top, i == n - 1 ? x1 : left + w, bottom}});
    }
}

void Stacked(std::vector<Cell>& out, Group g, int x0, int x1, int top, int height) {
    // With an odd height the lower window gets the extra pixel: 451 splits into 225 and 226.
    const int split = top + height / 2;
    out.push_back({g, RECT{x0, top, x1, split}});
    out.push_back({g, RECT{x0, split, x1, top + height}});
}

// The windows of a row on the screen, in print order.
std::vector<Cell> RowCells(int type, int W, int top, int H) {
    // Sixths and thirds are truncated, and the last window of a row ends at W rather than at a
    // multiple of them, so no gap is left at the right. At W = 1000 the bars of type 8 end at 498
    // and its meter takes the remaining 502.
    const int F = W / 6, Tw = W / 3, bottom = top + H;
    std::vector<Cell> c;
    auto one = [&](Group g, int x0, int x1) { c.push_back({g, RECT{x0, top, x1, bottom}}); };
    switch (type) {
    case 0:
        one(kCustom, 0, W);
        break;
    case 1:
        one(kMulti, 0, W);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: {
        // Types 2 to 5 hold 8 to 5 bars, hence 10 - type; type 7 with its four bars breaks that
        // sequence.
        const int n = type == 7 ? 4 : 10 - type;
        Columns(c, kBar, n, 0, W, W, top, bottom);
        break;
    }
    case 6: {
        one(kBar, 0, F);
        // xs halves the five sixths to the right of the bar: at W = 1200 the bar ends at 200 and
        // the meters meet at 700. The cells are added upper pair first, and this order decides
        // which meter window goes where.
        const int xs = F + (5 * W) / 12, ys = top + H / 2;
        c.push_back({kMeter, RECT{F, top, xs, ys}});
        c.push_back({kMeter, RECT{xs, top, W, ys}});
        c.push_back({kMeter, RECT{F, ys, xs, bottom}});
        c.push_back({kMeter, RECT{xs, ys, W, bottom}});
        break;
    }
    case 8:
    case 9:
        for (int i = 0; i < 3; ++i)
            one(kBar, i * F, (i + 1) * F);
        one(type == 8 ? kMeter : kAnalog, 3 * F, W);
        break;
    case 10:
        one(kBar, 0, F);
        one(kBar, F, 2 * F);
        one(kMeter, 2 * F, 4 * F);
        one(kMeter, 4 * F, W);
        break;
    case 11:
        one(kBar, 0, F);
        one(kBar, F, 2 * F);
        Stacked(c, kSplit, 2 * F, W, top, H);
        break;
    case 12:
    case 15:
    case 16:
        one(kBar, 0, F);
        one(kBar, F, 2 * F);
        one(type == 12 ? kSplit : type == 15 ? kMeter : kAnalog, 2 * F, W);
        break;
    case 13:
        one(kBar, 0, Tw);
        Stacked(c, kMeter, Tw, W, top, H);
        break;
    case 17:
        one(kBar, 0, F);
        Stacked(c, kSplit, F, W, top, H);
        break;
    case 18:
        Columns(c, kMeter, 3, 0, W, W, top, bottom);
        break;
    case 19:
        Columns(c, kBar, 3, 0, W, W, top, bottom);
        break;
    case 20:
        Columns(c, kMeter, 2, 0, W, W, top, bottom);
        break;
    case 21:
        Columns(c, kBar, 2, 0, W, W, top, bottom);
        break;
    case 22:
        Columns(c, kAnalog, 2, 0, W, W, top, bottom);
        break;
    case 23:
        one(kBar, 0, F);
        one(kSplit, F, W);
        break;
    case 24:
        one(kMeter, 0, Tw);
        one(kSplit, Tw, W);
        break;
    case 25:
    case 26:
        one(kBar, 0, Tw);
        one(type == 25 ? kMeter : kAnalog, Tw, W);
        break;
    case 27:
        one(kSplit, 0, W);
        break;
    case 28:
        one(kMeter, 0, W);
        break;
    case 29:
        one(kBar, 0, W);
        break;
    case 30:
        one(kAnalog, 0, W);
        break;
    default:
        break;
    }
    return c;
}

// The format kind and n-th window of a group, advancing the counters.
RowWindow Take(Group g, int next[8], int gauges) {
    int kind = kFormatBarChart;
    switch (g) {
    case kBar:
        kind = kFormatBarChart;
        break;
    case kSplit:
        kind = kFormatSplitLine;
        break;
    case kAnalog:
        kind = kFormatAnalogMeter;
        break;
    case kMeter:
        // Meter cells use up the gauges before the digital meters. With one gauge and two
        // digitals, a type 18 row gets gauge 0, digital 0 and digital 1.
        kind = next[kFormatGauge] < gauges ? kFormatGauge : kFormatDigitalMeter;
        break;
    case kCustom:
        kind = kFormatCustomList;
        break;
    case kMulti:
        kind = kFormatMultiLine;
        break;
    }
    // The index is the count before the increment, so numbering starts at 0 and continues in the
    // next row that passes the same array.
    return RowWindow{kind, next[kind]++};
}

} // namespace

// The result points into constant tables that live as long as the program; the caller must not
// free it.
const RowType* FindRowType(int type) {
    if (type == kCustomRow)
        return &kCustomType;
    if (type == kMultiRow)
        return &kMultiType;
    for (const RowType& t : kTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

std::vector<int> ChooseRows(const ShownCounts& shown, int width) {
    std::vector<int> rows;
    if (shown.custom > 0)
        rows.push_back(kCustomRow);
    if (shown.multi > 0)
        rows.push_back(kMultiRow);
    int b = shown.bars, s = shown.splits, a = shown.analogs, m = shown.gauges + shown.digitals;
    // Each pass restarts at the top of kTypes and takes the first row that fits. Nine bars at
    // width 1000 skip type 2 (needs 1040), take type 3 (910) for seven bars, then type 21 for the
    // last two. Types 27 to 30 each take a single window at any width from 0 up, so every pass
    // uses up at least one window and the loop ends.
    while (b > 0 || s > 0 || a > 0 || m > 0) {
        for (const RowType& t : kTypes) {
            // A row is taken only if the remaining windows fill all its places, so no row has an
            // empty cell.
            if (t.bars > b || t.splits > s || t.analogs > a || t.meters > m)
                continue;
            if (t.widthNeeded > width)
                continue;
            rows.push_back(t.type);
            b -= t.bars;
            s -= t.splits;
            a -= t.analogs;
            m -= t.meters;
            break;
        }
    }
    return rows;
}

int MinRowHeight(int type, int customItems) {
    switch (type) {
    case 0:
        return 50 * customItems + 10;
    case 1:
        return 350;
    case 6:
    case 11:
    case 13:
    case 17:
        // These rows stack two windows, so each half still gets 225, the minimum of a single split
        // line or meter row.
        return 450;
    case 18:
    case 20:
    case 22:
    case 24:
    case 27:
    case 28:
    case 30:
        return 225;
    default:
        return 325;
    }
}

// Outside the fixed 450 rows, a row with bars takes its height from the bar's share of W, put
// through B. The decimal fractions lie slightly below the true ones and truncate: type 19 at W =
// 480 gives a bar width of 159, not 160, and so a height of 397.
int PreferredRowHeight(int type, int W, int customItems) {
    switch (type) {
    case 0:
        return MinRowHeight(0, customItems);
    case 1:
        return W <= 320 ? 350 : std::max(350, T(W * 1.09375));
    case 2:
        return B(T(W * 0.125));
    case 3:
        return B(T(W * 0.142857));
    case 5:
        return B(T(W * 0.2));
    case 7:
        return B(T(W * 0.25));
    case 4:
    case 8:
    case 9:
    case 10:
    case 12:
    case 15:
    case 16:
    case 23:
        return B(T(W * 0.166667));
    case 6:
    case 11:
    case 13:
    case 17:
        return 450;
    case 18:
        return M(T(W * 0.333333));
    case 19:
    case 25:
    case 26:
        return B(T(W * 0.333333));
    case 20:
        return M(T(W * 0.5));
    case 21:
        return B(T(W * 0.5));
    case 22:
        return A(T(W * 0.5));
    case 24:
        return M(T(W * 0.133333));
    case 27:
        return W <= 320 ? 225 : std::max(225, T(W * 0.703125));
    case 28:
        return M(W);
    case 29:
        return B(W);
    case 30:
        return A(W);
    default:
        return 0;
    }
}

std::vector<int> ScreenRowHeights(const std::vector<int>& rows, int customItems, int areaHeight) {
    std::vector<int> heights;
    int custom = 0, others = 0;
    for (int type : rows) {
        heights.push_back(MinRowHeight(type, customItems));
        if (type == kCustomRow)
            custom = heights.back();
        else
            others += heights.back();
    }
    // Returns before the division by the number of rows below.
    if (rows.empty())
        return heights;
    // The divisor counts the Custom List row too, although that row does not grow; its share
    // reaches the last row below. If the area is too small, or fewer pixels are left than there
    // are rows, the minimum heights stand and their sum can differ from areaHeight.
    const int extra = (areaHeight - custom - others) / static_cast<int>(rows.size());
    if (extra > 0) {
        int grown = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == kCustomRow)
                continue;
            heights[i] += extra;
            grown += heights[i];
        }
        // Makes the heights add up to areaHeight. Rows 0, 1 and 19 with two custom items in 1000
        // start at 110, 350 and 325; extra is 71, giving 421 and 396, and the last row gets 73
        // more, 469.
        if (rows.back() != kCustomRow)
            heights.back() += (areaHeight - custom) - grown;
    }
    return heights;
}

std::vector<Placement> PlaceRows(const std::vector<int>& rows, const std::vector<int>& heights,
                                 const ShownCounts& shown, int width) {
    std::vector<Placement> out;
    // One counter array serves all rows, so after a row of seven bars the next row's first bar is
    // window 7.
    int next[8] = {};
    int top = 0;
    // Rows beyond the end of `heights` get no placement.
    for (size_t i = 0; i < rows.size() && i < heights.size(); ++i) {
        for (const Cell& c : RowCells(rows[i], width, top, heights[i])) {
            const RowWindow w = Take(c.group, next, shown.gauges);
            out.push_back({w.kind, w.index, c.rc});
        }
        top += heights[i];
    }
    return out;
}

std::vector<RowWindow> RowWindows(int type, int next[8], int gauges) {
    std::vector<RowWindow> out;
    // Only the groups and their order are used; the size is arbitrary and the rectangles are
    // dropped.
    for (const Cell& c : RowCells(type, 1200, 0, 450))
        out.push_back(Take(c.group, next, gauges));
    return out;
}

BOOL FitRowToHeight(int clientWidth, int clientHeight, int width, int availableHeight, short shrink,
                    int* outWidth, int* outHeight) {
    // A window never placed has no shape of its own: print it square.
    const float aspect = clientWidth > 0 ? static_cast<float>(clientHeight) / clientWidth : 1.0f;
    // Height at the full width in the window's own proportions. A 400 by 300 window at width 800
    // needs 600; with 450 available and shrinking allowed it becomes 600 by 450.
    const int h = static_cast<int>(width * aspect);
    if (availableHeight < h) {
        // On FALSE both outputs are left untouched, so the caller must test the result before
        // reading them.
        if (!shrink)
            return FALSE;
        *outHeight = availableHeight;
        *outWidth = aspect > 0 ? static_cast<int>(availableHeight / aspect) : width;
        return TRUE;
    }
    *outWidth = width;
    *outHeight = h;
    return TRUE;
}

// Has to match the first cell RowCells makes for the type: a sixth, a third, a half, or one of n
// equal columns. One-window rows fall to the default and get the whole width.
int FirstColumnWidth(int type, int P) {
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return P / (type == 7 ? 4 : 10 - type);
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16:
    case 17:
    case 23:
        return P / 6;
    case 13:
    case 18:
    case 19:
    case 24:
    case 25:
    case 26:
        return P / 3;
    case 20:
    case 21:
    case 22:
        return P / 2;
    default:
        return P;
    }
}

} // namespace cdlayout

} // namespace obdcontrol
