// What every control that hosts the outside graph control does with it the
// same way: its objects by index, the common set-up of a new graph and its
// axes, the program's sample cursor, a recorded series loaded with its
// capacity, and the measuring cursors' labels (placement codes, the
// overlap fallback), the right-angled line between two cursors and the
// difference label's place. Each caller keeps its own rules for where a
// cursor starts and how its texts read.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <vector>

namespace kvdisplay {

namespace graph {

constexpr double kMsPerDay = 86400000.0;
constexpr COLORREF kGridColour = 0xC0C0C0;
constexpr COLORREF kCursorLineColour = 0x808080;
constexpr const wchar_t* kSampleCursorName = L"SampleCursor";
constexpr const wchar_t* kTimeLabelFormat = L"n:ss";
constexpr const wchar_t* kFrameLabelFormat = L".#";

// X as the graph takes it: day fractions on a time axis, frames unchanged.
inline double ToGraphX(double x, bool timeAxis) {
    return timeAxis ? x * (1.0 / kMsPerDay) : x;
}

// Item `index` (from 1, as a 16-bit index) of a collection of the graph.
HRESULT Item(IDispatch* graph, DISPID collection, int index, IDispatch** out);
HRESULT NamedCursor(IDispatch* graph, const wchar_t* name, IDispatch** out);
HRESULT Add(IDispatch* graph, DISPID collection, IDispatch** out);
// index 0 or less: every item.
HRESULT Remove(IDispatch* graph, DISPID collection, int index);
HRESULT SetAxisRange(IDispatch* graph, int axis, double low, double high);
HRESULT AppendPoint(IDispatch* graph, int plot, double x, double y);

// A new graph's look: white plot area, the frame colour when one is given,
// deep colours on displays of 16 bits or more.
HRESULT SetUpGraph(IDispatch* graph, const COLORREF* frameColour, bool deepColours);
// The horizontal axis: time ("n:ss") or frame (".#") labels, fixed scale,
// grey grid lines on or off, its labels and title as every strip shows them.
HRESULT SetUpXAxis(IDispatch* graph, bool timeAxis, bool grid);
// A vertical axis' grid and labels (the scale and format are the caller's).
HRESULT SetUpYAxisGrid(IDispatch* axis, bool grid);
// The cursor that follows playback; the user cannot move it.
HRESULT AddSampleCursor(IDispatch* graph);

// A one-dimensional VT_ARRAY | VT_R8 of the values; E_OUTOFMEMORY leaves
// out empty.
HRESULT MakeDoubleArray(const double* values, size_t count, VARIANT* out);
// Appends at most `capacity` points of a recorded series to a plot in one
// call: on a time axis the x values (ms) are turned into days in place.
// S_FALSE for an empty series (nothing is called).
HRESULT AppendSeries(IDispatch* plot, std::vector<double>& x, const std::vector<double>& y,
                     size_t capacity, bool timeAxis);

// ---- Measuring cursors
// A label's box in graph units.
struct LabelBox {
    double xmin, xmax, ymin, ymax;
};
// Codes by the side of the point the label lies on: 4 and 7 left of it, 3
// and 6 right; 6 and 7 above, 3 and 4 below. The caller gives the middle of
// its visible area by its own rule.
int LabelPlacement(double x, double y, double midX, double midY);
// A quarter of the horizontal span wide, a tenth of the vertical high.
LabelBox GetLabelBox(double x, double y, int code, double spanX, double spanY);
bool BoxesOverlap(const LabelBox& a, const LabelBox& b);
bool BoxOutside(const LabelBox& b, double first, double last, double low, double high);
// When the two labels' boxes overlap: label A takes the first of 6, 3, 7, 4
// that clears B's box and the ranges, else label B the first that clears
// A's; else both keep theirs.
void SeparateLabels(double xa, double ya, int& codeA, double xb, double yb, int& codeB,
                    double first, double last, double low, double high);
// Adds one label to the graph's label collection, ready for its text.
HRESULT AddCursorLabel(IDispatch* graph);
// Label `label` (from 1): its placement code, its point and its text.
HRESULT PlaceLabel(IDispatch* graph, int label, int code, double x, double y, const wchar_t* text);
// The corner of the right angle from A to B: below the higher of the two.
void CursorCorner(double xa, double ya, double xb, double yb, double& cx, double& cy);
// The grey line from A over the corner to B, replacing the plot's points.
HRESULT DrawCursorLine(IDispatch* graph, int plot, double xa, double ya, double xb, double yb);
// The difference label's code (3) and point: the left end, the top.
constexpr int kDifferenceLabelCode = 3;

} // namespace graph

} // namespace kvdisplay
