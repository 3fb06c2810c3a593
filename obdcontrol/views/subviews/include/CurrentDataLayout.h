// The rows in which the Current Data subview stacks its format windows above
// its Standard List: which windows share a row at a width, how high each row
// is and where every window goes. Pure arithmetic, shared by the screen
// layout, the heights the pane asks for and printing.
#pragma once

#include <windows.h>

#include <vector>

namespace obdcontrol {

namespace cdlayout {

// The shown items of each format, as counted at a layout.
struct ShownCounts {
    int custom = 0; // items of the Custom List (one window for all of them)
    int multi = 0;  // items of the Multi Line (one window)
    int bars = 0;
    int splits = 0;
    int analogs = 0;
    int gauges = 0;
    int digitals = 0;
};

// What a row type holds and needs.
struct RowType {
    int type;
    int bars, splits, analogs, meters; // meters: gauges first, then digitals
    int widthNeeded;                   // 0: taken at any width
};

// Row types 0 (Custom List) and 1 (Multi Line) hold the one-window formats.
constexpr int kCustomRow = 0;
constexpr int kMultiRow = 1;

// Null for a type that does not exist (14, or outside 0-30).
const RowType* FindRowType(int type);

// The row types for a width, top to bottom; every shown item gets a place.
std::vector<int> ChooseRows(const ShownCounts& shown, int width);

int MinRowHeight(int type, int customItems);
int PreferredRowHeight(int type, int width, int customItems);

// The row heights on the screen for an area: minimum heights, with the
// height left over shared out (never to the Custom List row) and the rest
// given to the last row.
std::vector<int> ScreenRowHeights(const std::vector<int>& rows, int customItems, int areaHeight);

// One window's place: its format kind (1-7), which window of that kind
// (creation order) and its rectangle.
struct Placement {
    int kind;
    int index;
    RECT rect;
};

// The windows of the rows at a width, given their heights, top-down from y=0.
std::vector<Placement> PlaceRows(const std::vector<int>& rows, const std::vector<int>& heights,
                                 const ShownCounts& shown, int width);

// The windows of one row, left to right as printing takes them (stacked
// windows upper first), with the kind and n-th window of each.
struct RowWindow {
    int kind;
    int index;
};
// `next` counts the windows of every kind (index by kind) already taken by
// the rows above; it advances by this row's windows.
std::vector<RowWindow> RowWindows(int type, int next[8], int gauges);

// Aspect fit of a row's first window for printing: FALSE when the window
// would not fit in the available height and shrinking is not allowed.
BOOL FitRowToHeight(int clientWidth, int clientHeight, int width, int availableHeight, short shrink,
                    int* outWidth, int* outHeight);

// The printed width of a row's first window, from the printable width.
int FirstColumnWidth(int type, int printable);

} // namespace cdlayout

} // namespace obdcontrol
