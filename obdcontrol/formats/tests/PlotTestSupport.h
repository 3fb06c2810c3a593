// The strip-chart windows over a scripted recording, children of a real
// window with a stand-in owner: the windows as the subview creates them,
// the graph's objects read back from the display kit, a DIB canvas.
#pragma once

#include "MeterTestSupport.h"

#include "obdformats/GraphControlIds.h"
#include "obdformats/MultiLineFormatWnd.h"
#include "obdformats/SplitLineFormatWnd.h"

#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"

#include <algorithm>

using namespace obdcontrol;

namespace plottest {

using namespace metertest;

// Null for a null object, a failed property get or a value that is no object, so calls can be
// chained without a check at each step.
inline kvcom::com_ptr<IDispatch> ChildOf(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())))
        return nullptr;
    return v.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(v.get()->pdispVal) : nullptr;
}

// Item `index` (from 1) of one of the graph's collections.
inline kvcom::com_ptr<IDispatch> ItemOf(IDispatch* graph, DISPID collection, int index) {
    kvcom::com_ptr<IDispatch> items = ChildOf(graph, collection);
    if (!items)
        return nullptr;
    // Type and value are both set by hand, so no VariantInit is needed. The index travels as a
    // 16-bit integer and must fit a short.
    VARIANT key;
    key.vt = VT_I2;
    key.iVal = static_cast<short>(index);
    kvcom::unique_variant r;
    // The collection's default member, called with one argument, returns the item at that index.
    if (FAILED(kvatl::DispatchDriver(items.get()).Invoke1(DISPID_VALUE, key, r.put())))
        return nullptr;
    return r.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(r.get()->pdispVal) : nullptr;
}

// Reads a numeric property whatever type the kit returns it in. A null object or failed read gives
// the fallback, so a missing cursor shows up as a wrong number in the comparison and not as a
// crash.
inline double Number(IDispatch* d, DISPID id, double fallback = -12345) {
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())))
        return fallback;
    VARIANT r;
    ::VariantInit(&r);
    if (FAILED(::VariantChangeType(&r, v.get(), 0, VT_R8)))
        return fallback;
    return r.dblVal;
}

// The two doubles a range method (14) was last called with.
inline std::pair<double, double> LastRange(IDispatch* axis) {
    // The kit hands the arguments of the last call back as an array of variants. Without such an
    // array the result is {-1, -1}, a span of zero that cannot be used to scale pixels.
    kvcom::unique_variant last;
    if (!axis || FAILED(kvatl::DispatchDriver::GetProperty(axis, 14, last.put())) ||
        last.get()->vt != (VT_ARRAY | VT_VARIANT))
        return {-1, -1};
    double out[2] = {};
    for (LONG i = 0; i < 2; ++i) {
        // SafeArrayGetElement copies the element, so e is cleared on each pass. d holds a plain
        // double and has nothing to free.
        VARIANT e, d;
        ::VariantInit(&e);
        ::VariantInit(&d);
        ::SafeArrayGetElement(last.get()->parray, &i, &e);
        ::VariantChangeType(&d, &e, 0, VT_R8);
        out[i] = d.dblVal;
        ::VariantClear(&e);
    }
    return {out[0], out[1]};
}

// The Y values of the last points appended to a plot in one call (23).
inline std::vector<double> LastAppendedY(IDispatch* plot) {
    std::vector<double> out;
    kvcom::unique_variant last;
    if (!plot || FAILED(kvatl::DispatchDriver::GetProperty(plot, 23, last.put())) ||
        last.get()->vt != (VT_ARRAY | VT_VARIANT))
        return out;
    // The Y values are the second argument of the call, index 1. When that is not an array of
    // doubles the result stays empty.
    LONG one = 1;
    VARIANT ys;
    ::VariantInit(&ys);
    ::SafeArrayGetElement(last.get()->parray, &one, &ys);
    if (ys.vt == (VT_ARRAY | VT_R8)) {
        // Start values of an empty range: if the bounds cannot be read, the loop does not run.
        LONG lo = 0, hi = -1;
        ::SafeArrayGetLBound(ys.parray, 1, &lo);
        ::SafeArrayGetUBound(ys.parray, 1, &hi);
        for (LONG i = lo; i <= hi; ++i) {
            double d = 0;
            ::SafeArrayGetElement(ys.parray, &i, &d);
            out.push_back(d);
        }
    }
    ::VariantClear(&ys);
    return out;
}

// Lines of the kit log of one object and dispid ("graph 1 4 3:16777215").
inline std::vector<std::string> LinesOf(const std::vector<std::string>& lines,
                                        const std::string& head) {
    // The blank after the head keeps "graph 1" from matching "graph 14 ...". A line that equals
    // the head is a call logged without arguments.
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, head.size() + 1, head + " ") == 0 || l == head)
            out.push_back(l);
    return out;
}
inline bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A black 32-bit bitmap to draw on, whose pixels can be read back. Anything not black was drawn by
// the code under test.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // Points into the bitmap's own memory and is valid only until the bitmap is deleted.
    void* bits = nullptr;
    int width;
    Canvas(int w, int h) : width(w) {
        dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // A negative height stores the top row first, so At() can use y directly as the row
        // number.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's first bitmap is kept because the destructor must select it back: a bitmap still
        // selected into a DC cannot be deleted.
        old = ::SelectObject(dc, bitmap);
        RECT rc{0, 0, w, h};
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    ~Canvas() {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // GDI may hold drawing calls back in a batch, so they are flushed before the memory is read. x
    // and y must lie inside the canvas; they are not checked.
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        // Four bytes a pixel leave no padding at the row ends. On a canvas 540 wide, (22, 32) is
        // at byte (32 * 540 + 22) * 4 = 69208. The bytes are stored blue, green, red.
        const auto* p = static_cast<const unsigned char*>(bits) + (y * width + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
    int Count(COLORREF c, const RECT& r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
};

// A scene with a recording of `frames` frames of speed (i * 2 km/h) and
// load (i %), frame times 100 ms apart from `start` ms.
struct PlotScene : Scene {
    CSplitLineItemList splitList;
    CDataItemList multiItems;

    // Split() and Multi() read the axis choice when they create a window, so it is fixed here,
    // before either can run.
    explicit PlotScene(SIZE client = SIZE{640, 480}, bool timeAxis = false) : Scene(client) {
        data.ds.triggerSettings.windowFormat = timeAxis ? 1 : 0;
    }
    // Frame 10 of a default call has time 1000, speed 20, load 10 and lamp 0. The values start
    // again at 0 on each call and only the times follow `start`, so a second call needs a start
    // after the last frame: 900 after ten frames.
    void Record(int frames, std::int32_t start = 0, int step = 100) {
        for (int i = 0; i < frames; ++i)
            data.AddFrame(start + i * step, {{kEcuA,
                                              {{kSpeed, Raw(static_cast<float>(2 * i))},
                                               {kLoad, Raw(static_cast<float>(i))},
                                               {kLamp, static_cast<std::uint32_t>(i & 1)}}}});
    }
    // Ends the recording: the data set is reviewed from then on.
    void StopRecording() { data.ds.Stop(); }

    // list: where the plot record is (the scene's own list when null).
    Owned<CSplitLineFormatWnd> Split(std::int32_t ddp, const RECT& at, int live, int slot = 0,
                                     CSplitLineItemList* list = nullptr) {
        // An entry is added only when the pair has none. A list loaded from a saved record thus
        // keeps its cursor positions when a window is opened on it.
        CSplitLineItemList& entry = list ? *list : splitList;
        if (!entry.FindEntryByKeyPair(kEcuA, ddp)) {
            CDataItemList one;
            one.Add(controller.ecus.Find(kEcuA), ddp, 1);
            entry.AddItems(one);
        }
        // The slot picks both the window's key and its trace colour: slot 2 gives key 135 and
        // kTraceColours[2].
        return Place(std::make_unique<CSplitLineFormatWnd>(
                         &owner, nullptr, controller, data.ds, 3, live, kKindCurrentData,
                         controller.ecus.Find(kEcuA), ddp, TRUE, Info(ddp), 133 + slot,
                         stripchart::kTraceColours[slot], &entry,
                         data.ds.triggerSettings.windowFormat == 1),
                     at);
    }
    Owned<CMultiLineFormatWnd> Multi(const std::vector<std::int32_t>& ddps, const RECT& at,
                                     int live) {
        // The list is shared by all calls, so it is emptied first; otherwise the parameters of an
        // earlier window would be in the new one.
        multiItems.Clear();
        for (std::int32_t d : ddps)
            multiItems.Add(controller.ecus.Find(kEcuA), d, 1);
        return Place(std::make_unique<CMultiLineFormatWnd>(
                         &owner, nullptr, controller, data.ds, 3, live, kKindCurrentData,
                         data.ds.triggerSettings.windowFormat == 1, multiItems),
                     at);
    }
};

} // namespace plottest

namespace plottest {
// A screenshot after the window and then its graph have painted.
inline void KeepChart(HWND wnd, HWND host, const std::string& name) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // The graph is the host's child window and is painted once more after the messages are
    // handled. A null host skips this step.
    if (HWND graph = host ? ::GetWindow(host, GW_CHILD) : nullptr)
        ::RedrawWindow(graph, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Keep(wnd, name);
}
} // namespace plottest
