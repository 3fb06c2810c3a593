/*
 * Drives the graph control through its collections: a helper finds an axis, plot, cursor or
 * annotation by index or name, then puts properties or invokes methods on it. No interface pointer
 * is kept between calls, so each lookup starts again from the object passed in. Points travel as
 * double arrays held in variants. The label functions in the middle are pure geometry in axis
 * units; they choose the placement codes that PlaceLabel sends to the control.
 */
#include "kvdisplay/GraphCalls.h"

#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/GraphControlIds.h"

#include "kvcom/Variant.h"

#include <algorithm>

namespace kvdisplay {

namespace graph {

using namespace calls;

namespace {

VARIANT I2(short v) {
    VARIANT r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}

} // namespace

// Two steps: the collection is read from the graph, then asked for the item. The index goes out as
// a 16-bit value and must fit one. On success the caller owns the reference in *out.
HRESULT Item(IDispatch* graph, DISPID collection, int index, IDispatch** out) {
    *out = nullptr;
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = GetChildObject(graph, collection, items.put());
    if (FAILED(hr))
        return hr;
    const VARIANT key = I2(static_cast<short>(index));
    return CallObject(items.get(), graphctl::kItem, &key, out);
}

HRESULT NamedCursor(IDispatch* graph, const wchar_t* name, IDispatch** out) {
    *out = nullptr;
    kvcom::com_ptr<IDispatch> cursors;
    HRESULT hr = GetChildObject(graph, graphctl::kCursors, cursors.put());
    if (FAILED(hr))
        return hr;
    kvcom::unique_variant key = kvcom::unique_variant::from_text(name);
    // A null string here means the copy of the name could not be allocated.
    if (!key.get()->bstrVal)
        return E_OUTOFMEMORY;
    return CallObject(cursors.get(), graphctl::kItem, key.get(), out);
}

HRESULT Add(IDispatch* graph, DISPID collection, IDispatch** out) {
    *out = nullptr;
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = GetChildObject(graph, collection, items.put());
    if (FAILED(hr))
        return hr;
    return CallObject(items.get(), graphctl::kAdd, nullptr, out);
}

HRESULT Remove(IDispatch* graph, DISPID collection, int index) {
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = GetChildObject(graph, collection, items.put());
    if (FAILED(hr))
        return hr;
    // Zero or a negative index empties the whole collection, so a caller must not pass an
    // unchecked "not found" index here.
    if (index <= 0)
        return kvatl::DispatchDriver(items.get()).Invoke0(graphctl::kRemoveAll);
    return kvatl::DispatchDriver(items.get())
        .Invoke1(graphctl::kRemove, I2(static_cast<short>(index)));
}

HRESULT SetAxisRange(IDispatch* graph, int axis, double low, double high) {
    kvcom::com_ptr<IDispatch> a;
    HRESULT hr = Item(graph, graphctl::kAxes, axis, a.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(a.get()).Invoke2(graphctl::kAxisRange, R8(low), R8(high));
    return hr;
}

HRESULT AppendPoint(IDispatch* graph, int plot, double x, double y) {
    kvcom::com_ptr<IDispatch> p;
    HRESULT hr = Item(graph, graphctl::kPlots, plot, p.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(p.get()).Invoke2(graphctl::kPlotAppend, R8(x), R8(y));
    return hr;
}

// A null frameColour leaves the control's own frame colour as it is.
HRESULT SetUpGraph(IDispatch* graph, const COLORREF* frameColour, bool deepColours) {
    HRESULT hr = Put(graph, graphctl::kPlotAreaColour, I4(0xFFFFFF));
    if (SUCCEEDED(hr) && frameColour)
        hr = Put(graph, graphctl::kFrameColour, I4(static_cast<long>(*frameColour)));
    if (SUCCEEDED(hr))
        hr = Put(graph, graphctl::kDeepColours, I4(deepColours ? 1 : 0));
    return hr;
}

HRESULT SetUpXAxis(IDispatch* graph, bool timeAxis, bool grid) {
    kvcom::com_ptr<IDispatch> axis, ticks, labels, title;
    HRESULT hr = Item(graph, graphctl::kAxes, 1, axis.put());
    if (SUCCEEDED(hr))
        hr = PutText(axis.get(), graphctl::kAxisLabelFormat,
                     timeAxis ? kTimeLabelFormat : kFrameLabelFormat);
    if (SUCCEEDED(hr))
        hr = Put(axis.get(), graphctl::kAxisAutoScale, Bool(false));
    if (SUCCEEDED(hr))
        hr = GetChildObject(axis.get(), graphctl::kAxisTicks, ticks.put());
    // The grid colours are written even when the grid is off; the grid argument decides only the
    // last two settings.
    if (SUCCEEDED(hr))
        hr = PutAll(ticks.get(), {{17, Bool(true)},
                                  {19, I4(0)},
                                  {18, Bool(true)},
                                  {20, I4(0)},
                                  {15, I4(kGridColour)},
                                  {16, I4(kGridColour)},
                                  {graphctl::kTickMajorGrid, Bool(grid)},
                                  {graphctl::kTickMinorGrid, Bool(grid)}});
    if (SUCCEEDED(hr))
        hr = GetChildObject(axis.get(), graphctl::kAxisLabels, labels.put());
    if (SUCCEEDED(hr))
        hr = Put(labels.get(), 5, I4(0));
    if (SUCCEEDED(hr))
        hr = GetChildObject(axis.get(), graphctl::kAxisTitle, title.put());
    if (SUCCEEDED(hr))
        hr = PutAll(title.get(), {{1, I4(0)}, {3, Bool(false)}, {4, Bool(true)}});
    return hr;
}

// Takes the axis itself, not the graph and an index as SetUpXAxis does, and leaves the label
// format and automatic scaling alone.
HRESULT SetUpYAxisGrid(IDispatch* axis, bool grid) {
    kvcom::com_ptr<IDispatch> ticks, labels;
    HRESULT hr = GetChildObject(axis, graphctl::kAxisTicks, ticks.put());
    if (SUCCEEDED(hr))
        hr = PutAll(ticks.get(), {{17, Bool(true)},
                                  {19, I4(0)},
                                  {18, Bool(true)},
                                  {20, I4(0)},
                                  {16, I4(kGridColour)},
                                  {graphctl::kTickMinorGrid, Bool(grid)},
                                  {15, I4(kGridColour)},
                                  {graphctl::kTickMajorGrid, Bool(grid)}});
    if (SUCCEEDED(hr))
        hr = GetChildObject(axis, graphctl::kAxisLabels, labels.put());
    if (SUCCEEDED(hr))
        hr = PutAll(labels.get(), {{5, I4(0)}, {7, I4(5)}});
    return hr;
}

// Each call adds another cursor. The name given here is what lets NamedCursor find it later
// without knowing its index.
HRESULT AddSampleCursor(IDispatch* graph) {
    kvcom::com_ptr<IDispatch> cursor;
    HRESULT hr = Add(graph, graphctl::kCursors, cursor.put());
    if (SUCCEEDED(hr))
        hr = PutAll(cursor.get(), {{5, I4(2)}, {7, I4(0)}});
    if (SUCCEEDED(hr))
        hr = PutText(cursor.get(), graphctl::kCursorName, kSampleCursorName);
    if (SUCCEEDED(hr))
        hr = PutAll(cursor.get(), {{DISPID_ENABLED, Bool(false)}, {4, I4(0)}, {3, I4(0)}});
    return hr;
}

// Takes a pointer and a count so that only the leading part of a vector need be sent. On success
// the variant owns the array and the caller must clear it; on failure the array is destroyed here
// and the variant stays empty.
HRESULT MakeDoubleArray(const double* values, size_t count, VARIANT* out) {
    ::VariantInit(out);
    SAFEARRAY* sa = ::SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
    if (!sa)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    HRESULT hr = ::SafeArrayAccessData(sa, &data);
    if (FAILED(hr)) {
        ::SafeArrayDestroy(sa);
        return hr;
    }
    std::copy(values, values + count, static_cast<double*>(data));
    ::SafeArrayUnaccessData(sa);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = sa;
    return S_OK;
}

// Sends the leading points that both vectors have, up to capacity: 500 x values, 480 y values and
// a capacity of 400 send the first 400. With nothing to send it returns S_FALSE, which still
// passes SUCCEEDED, and the control is not called.
HRESULT AppendSeries(IDispatch* plot, std::vector<double>& x, const std::vector<double>& y,
                     size_t capacity, bool timeAxis) {
    const size_t count = std::min({x.size(), y.size(), capacity});
    if (count == 0)
        return S_FALSE;
    // The conversion overwrites the caller's x values, so the same vector must not be passed a
    // second time as a time series. Entries from count onward stay unconverted.
    if (timeAxis)
        for (size_t i = 0; i < count; ++i)
            x[i] = ToGraphX(x[i], true);
    kvcom::unique_variant xs, ys;
    HRESULT hr = MakeDoubleArray(x.data(), count, xs.put());
    if (SUCCEEDED(hr))
        hr = MakeDoubleArray(y.data(), count, ys.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(plot).Invoke2(graphctl::kPlotAppend, *xs.get(), *ys.get());
    return hr;
}

// Picks the code whose box extends from the point towards the middle, away from the nearer edges.
// With middles at 50, the point (80, 90) gets 4, and (20, 10) gets 6. A point exactly on a middle
// counts as left or lower.
int LabelPlacement(double x, double y, double midX, double midY) {
    const bool upper = y > midY;
    if (x > midX)
        return upper ? 4 : 7;
    return upper ? 3 : 6;
}

// The box is a quarter of the x span wide and a tenth of the y span high, with one corner on the
// point. Codes 4 and 7 put it to the left, 3 and 6 to the right; 6 and 7 put it above, 3 and 4
// below. With spans of 100, point (80, 90) and code 4 give x 55 to 80 and y 80 to 90.
LabelBox GetLabelBox(double x, double y, int code, double spanX, double spanY) {
    LabelBox b{};
    if (code == 7 || code == 4) {
        b.xmin = x - spanX * 0.25;
        b.xmax = x;
    } else {
        b.xmin = x;
        b.xmax = x + spanX * 0.25;
    }
    if (code == 7 || code == 6) {
        b.ymin = y;
        b.ymax = y + spanY * 0.1;
    } else {
        b.ymin = y - spanY * 0.1;
        b.ymax = y;
    }
    return b;
}

// The comparisons are strict, so boxes that merely share an edge or corner do not overlap.
bool BoxesOverlap(const LabelBox& a, const LabelBox& b) {
    return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

bool BoxOutside(const LabelBox& b, double first, double last, double low, double high) {
    return b.xmin < first || b.ymin < low || b.xmax > last || b.ymax > high;
}

// Changes at most one code, and only when the boxes overlap. With both axes 0 to 100, A at (20,
// 20) and B at (30, 25), both code 6, overlap; code 3 moves A's box to y 10 to 20, clear of B's 25
// to 35, so codeA becomes 3.
void SeparateLabels(double xa, double ya, int& codeA, double xb, double yb, int& codeB,
                    double first, double last, double low, double high) {
    const double dx = last - first, dy = high - low;
    const LabelBox a = GetLabelBox(xa, ya, codeA, dx, dy);
    const LabelBox b = GetLabelBox(xb, yb, codeB, dx, dy);
    if (!BoxesOverlap(a, b))
        return;
    static constexpr int kOrder[4] = {6, 3, 7, 4};
    for (int code : kOrder) {
        const LabelBox t = GetLabelBox(xa, ya, code, dx, dy);
        if (!BoxesOverlap(t, b) && !BoxOutside(t, first, last, low, high)) {
            codeA = code;
            return;
        }
    }
    // Reached when A has no free place. B is tried against A's unchanged box; if that fails too,
    // both codes stay as they were and the labels overlap.
    for (int code : kOrder) {
        const LabelBox t = GetLabelBox(xb, yb, code, dx, dy);
        if (!BoxesOverlap(t, a) && !BoxOutside(t, first, last, low, high)) {
            codeB = code;
            return;
        }
    }
}

// The new annotation is prepared before its caption is fetched. PlaceLabel later finds it by its
// index in the annotation collection.
HRESULT AddCursorLabel(IDispatch* graph) {
    kvcom::com_ptr<IDispatch> label, caption;
    HRESULT hr = Add(graph, graphctl::kAnnotations, label.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(label.get()).Invoke1(graphctl::kAnnotationPrepare, I4(0));
    if (SUCCEEDED(hr))
        hr = GetChildObject(label.get(), graphctl::kAnnotationCaption, caption.put());
    if (SUCCEEDED(hr))
        hr = Put(caption.get(), graphctl::kCaptionStyle, I4(0));
    return hr;
}

// x and y are in axis units, and code is one that LabelPlacement or SeparateLabels chose for the
// same point.
HRESULT PlaceLabel(IDispatch* graph, int label, int code, double x, double y, const wchar_t* text) {
    kvcom::com_ptr<IDispatch> item, caption;
    HRESULT hr = Item(graph, graphctl::kAnnotations, label, item.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(item.get(), graphctl::kAnnotationCaption, caption.put());
    if (SUCCEEDED(hr))
        hr = Put(caption.get(), graphctl::kCaptionPlacement, I4(code));
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(caption.get()).Invoke2(graphctl::kCaptionAnchor, R8(x), R8(y));
    if (SUCCEEDED(hr))
        hr = PutText(caption.get(), graphctl::kCaptionText, text);
    return hr;
}

// The corner lies level with the lower point and directly below the higher one: (10, 5) and (30,
// 8) give (30, 5). With equal heights it falls on the first point, and the line is flat.
void CursorCorner(double xa, double ya, double xb, double yb, double& cx, double& cy) {
    cx = yb > ya ? xb : xa;
    cy = yb > ya ? ya : yb;
}

HRESULT DrawCursorLine(IDispatch* graph, int plot, double xa, double ya, double xb, double yb) {
    double cx = 0, cy = 0;
    CursorCorner(xa, ya, xb, yb, cx, cy);
    // Three points are sent in every case, even when the corner coincides with an end.
    const double px[3] = {xa, cx, xb}, py[3] = {ya, cy, yb};
    kvcom::com_ptr<IDispatch> p;
    HRESULT hr = Item(graph, graphctl::kPlots, plot, p.put());
    kvcom::unique_variant ax, ay;
    if (SUCCEEDED(hr))
        hr = MakeDoubleArray(px, 3, ax.put());
    if (SUCCEEDED(hr))
        hr = MakeDoubleArray(py, 3, ay.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(p.get()).Invoke2(graphctl::kPlotSetPoints, *ax.get(), *ay.get());
    return hr;
}

} // namespace graph

} // namespace kvdisplay
