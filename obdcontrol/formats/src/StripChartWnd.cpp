/*
 * Hosts a graph control inside a meter window and drives it through IDispatch calls. CreateGraph
 * builds the control and configures it in fixed steps, LoadSeries copies a recorded series from
 * the data set into one plot, and DestroyChart undoes both and resets the state flags. Events
 * travel the other way: the sink wired in the constructor turns the control's mouse and cursor
 * events into a context menu or an OnCursorMoved call. The small accessors pass Graph() to shared
 * helpers, so they depend on what the host currently holds. Exceptions are stopped at the window
 * procedure and in both event handlers.
 */
#include "obdformats/StripChartWnd.h"

#include "kvdisplay/DisplayControlIds.h"
#include "obdformats/GraphControlIds.h"

#include "obdshared/ComHelpers.h"

#include "MeterCalls.h"
#include "SubviewHost.h"
#include "obdformats/FormatWindowIds.h"
#include "obdshared/ComHelpers.h"
#include "kvcom/Variant.h"

#include <cmath>
#include <exception>
#include <mutex>

namespace obdcontrol {

using namespace metercalls;

namespace stripchart {
// True when either end moved by more than the tolerance; a move of exactly the tolerance still
// counts as unmoved. A NaN end makes its comparison false, so it does not report a move by itself.
bool RangeMoved(double oldFirst, double oldLast, double first, double last) {
    return std::fabs(first - oldFirst) > kRangeTolerance ||
           std::fabs(last - oldLast) > kRangeTolerance;
}
} // namespace stripchart

CStripChartWnd::CStripChartWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                               ISubviewController& controller, CObdDataSet& dataContext,
                               int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
                               std::int32_t ddp, BOOL available, CDdpInfo* info, int key,
                               DataFormatKind kind, BOOL timeAxis)
    : CMeterItemWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                    ecu, ddp, available, info, key, kind),
      m_sink(static_cast<UINT>(key), graphctl::kEvents, kvdisplay::kLibId, kvdisplay::kLibMajor,
             kvdisplay::kLibMinor),
      m_timeAxis(timeAxis) {
    // Both handlers are connected before any control exists, so the sink is complete when
    // CreateGraph passes it to the host.
    m_sink.On(kvdisplay::kMouseUp, this, &CStripChartWnd::OnGraphMouseUp);
    m_sink.On(graphctl::kCursorMoved, this, &CStripChartWnd::OnGraphCursorEvent);
}

CStripChartWnd::~CStripChartWnd() {
    // The host was given the address of m_sink, so the control is torn down here in the body,
    // while all members are still alive, whatever their order of declaration.
    DestroyChart();
}

BOOL CStripChartWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    // A failing graph step (out of memory on a load, say) ends that step;
    // nothing escapes the window procedure.
    try {
        return CMeterItemWnd::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    } catch (...) {
        // The exception may have come before the paint code validated the window. An update region
        // left invalid would make Windows send WM_PAINT again and again.
        if (msg == WM_PAINT)
            ::ValidateRect(hWnd, nullptr);
        lResult = 0;
        return TRUE;
    }
}

// The lock is held across the axis read and the frame count so that both describe the same state
// of the data set. The outputs are written only on success; on FALSE the caller's variables keep
// their old values.
BOOL CStripChartWnd::GetXRange(double& first, double& last, double& current) {
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    std::int32_t f = 0, l = 0, c = 0;
    const bool ok = m_timeAxis ? m_dataSet.Active().GetTimeAxis(f, l, c)
                               : m_dataSet.Active().GetFrameAxis(f, l, c);
    if (!ok || m_dataSet.Active().FrameCount() <= 0)
        return FALSE;
    first = f;
    last = l;
    current = c;
    return TRUE;
}

HRESULT CStripChartWnd::Item(DISPID collection, int index, IDispatch** out) const {
    return kvdisplay::graph::Item(Graph(), collection, index, out);
}

HRESULT CStripChartWnd::Cursor(const wchar_t* name, IDispatch** out) const {
    return kvdisplay::graph::NamedCursor(Graph(), name, out);
}

HRESULT CStripChartWnd::Add(DISPID collection, IDispatch** out) const {
    return kvdisplay::graph::Add(Graph(), collection, out);
}

HRESULT CStripChartWnd::Remove(DISPID collection, int index) const {
    return kvdisplay::graph::Remove(Graph(), collection, index);
}

HRESULT CStripChartWnd::SetAxisRange(int axis, double low, double high) const {
    return kvdisplay::graph::SetAxisRange(Graph(), axis, low, high);
}

HRESULT CStripChartWnd::SetYRange(int axis, const CDdpInfo* info) const {
    // S_FALSE passes a SUCCEEDED test, so a trace without item information keeps its axis range
    // and does not stop a chain of set-up steps.
    if (!info)
        return S_FALSE;
    double low = 0, high = 0;
    info->GetDisplayRange(low, high);
    return SetAxisRange(axis, low, high);
}

HRESULT CStripChartWnd::AppendPoint(int plot, double x, double y) const {
    return kvdisplay::graph::AppendPoint(Graph(), plot, x, y);
}

HRESULT CStripChartWnd::SetCursorX(IDispatch* cursor, double x) const {
    return Put(cursor, graphctl::kCursorX, R8(x));
}

HRESULT CStripChartWnd::AddSampleCursor(IDispatch* graph) {
    return kvdisplay::graph::AddSampleCursor(graph);
}

HRESULT CStripChartWnd::CreateGraph(const RECT& chart, BOOL grid, BOOL splitLine,
                                    const std::function<HRESULT(IDispatch*)>& perTrace) {
    m_chartRect = chart;
    const bool deep = IsHighColour(m_hWnd);
    // Each step runs only if the one before it succeeded, and the first failure is what the lambda
    // returns. It captures locals and parameters by reference, so it must not be kept beyond this
    // call.
    auto setUp = [&](IDispatch* graph) -> HRESULT {
        // A COLORREF holds blue in its third byte, so 0x800000 is red 0, green 0, blue 128.
        const COLORREF frame = 0x800000;
        HRESULT hr = kvdisplay::graph::SetUpGraph(graph, splitLine ? &frame : nullptr, deep);
        if (SUCCEEDED(hr))
            hr = Put(graph, graphctl::kPointsPerPlot, I4(stripchart::kPointsPerPlot));
        if (SUCCEEDED(hr))
            hr = kvdisplay::graph::SetUpXAxis(graph, m_timeAxis != FALSE, grid != FALSE);
        if (SUCCEEDED(hr) && perTrace)
            hr = perTrace(graph);
        // The sample cursor is added only to a graph that is not live, after the traces have been
        // set up.
        if (SUCCEEDED(hr) && !m_live)
            hr = AddSampleCursor(graph);
        return hr;
    };
    HRESULT hr = m_host.Create(
        m_hWnd, chart, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        static_cast<UINT>(m_key), graphctl::kClsid, graphctl::kDispatch, &m_sink, setUp);
    // Without a graph the window shows its frame and texts only.
    m_created = SUCCEEDED(hr);
    return hr;
}

void CStripChartWnd::DestroyChart() {
    m_host.Destroy();
    m_created = false;
    m_dataLoaded = false;
}

// Returns the number of points put into the plot, or 0 for no data as well as for a failed call.
// The plot is cleared before the data is read, so a series without points leaves it empty instead
// of showing the old trace.
std::int32_t CStripChartWnd::LoadSeries(int plot, int yAxis, std::uint32_t ecu, std::int32_t ddp,
                                        const CDdpInfo* info, bool setX, double first,
                                        double last) {
    kvcom::com_ptr<IDispatch> p;
    if (FAILED(Item(graphctl::kPlots, plot, p.put())) ||
        FAILED(kvatl::DispatchDriver(p.get()).Invoke0(graphctl::kPlotClear)))
        return 0;
    m_bufferX.resize(stripchart::kPointsPerPlot);
    m_bufferY.resize(stripchart::kPointsPerPlot);
    std::int32_t count = 0;
    m_dataSet.Active().GetPlotSeries(ecu, ddp, m_requestKind, m_bufferX.data(), m_bufferY.data(),
                                     stripchart::kPointsPerPlot, count);
    // The buffers hold what they can; a reader that says more is clipped.
    if (count > stripchart::kPointsPerPlot)
        count = stripchart::kPointsPerPlot;
    if (count <= 0)
        return 0;
    // Axis 1 takes the x range, while yAxis selects the axis that gets the item's display range. A
    // caller that passes setX as false keeps the x range already set.
    if (setX)
        SetAxisRange(1, first, last);
    SetYRange(yAxis, info);
    Put(Graph(), graphctl::kPointsPerPlot, I4(stripchart::kPointsPerPlot));
    // Compared with S_OK and not tested with SUCCEEDED, so another success code such as S_FALSE
    // also counts as nothing loaded.
    if (kvdisplay::graph::AppendSeries(p.get(), m_bufferX, m_bufferY,
                                       static_cast<std::size_t>(count),
                                       m_timeAxis != FALSE) != S_OK)
        return 0;
    return count;
}

void CStripChartWnd::PaintFrame(HDC dc, const RECT& frame) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    // InflateRect changes its argument, so a copy is used. The second rectangle lies one pixel
    // further in, which makes the border two pixels thick.
    RECT r = frame;
    ::FrameRect(dc, &r, black);
    ::InflateRect(&r, -1, -1);
    ::FrameRect(dc, &r, black);
}

void CStripChartWnd::RenderChart(HDC dc) const {
    if (IDispatch* graph = Graph())
        RenderPicture(graph, graphctl::kPicture, dc, m_chartRect);
}

void CStripChartWnd::AfterScreenPaint() {
    if (!m_host.Host())
        return;
    // The control is a child window of the host, so it gets its own invalidation; this queues a
    // repaint and does not draw at once.
    if (HWND control = ::GetWindow(m_host.Host(), GW_CHILD))
        ::InvalidateRect(control, nullptr, TRUE);
}

void CStripChartWnd::OnRButtonUp(POINT client) {
    ShowContextMenu(client);
}

// The event's own coordinates are ignored. The screen position of the mouse is converted to this
// window's client area instead, which gives ShowContextMenu the same kind of point as OnRButtonUp
// does.
void CStripChartWnd::OnGraphMouseUp(short button, short, long, long) {
    if (button != kvdisplay::kRightButton || !m_hWnd)
        return;
    try {
        POINT at{};
        ::GetCursorPos(&at);
        ::ScreenToClient(m_hWnd, &at);
        ShowContextMenu(at);
    } catch (...) {
    }
}

void CStripChartWnd::OnGraphCursorEvent(short* index, VARIANT* x, VARIANT* y, short*) {
    if (!index || !x || !y)
        return;
    // The control may send other numeric types, so both values are converted to double first, and
    // if either conversion fails the event is dropped. A VT_R8 variant owns nothing, so no
    // VariantClear is needed.
    VARIANT vx, vy;
    ::VariantInit(&vx);
    ::VariantInit(&vy);
    if (SUCCEEDED(::VariantChangeType(&vx, x, 0, VT_R8)) &&
        SUCCEEDED(::VariantChangeType(&vy, y, 0, VT_R8))) {
        try {
            OnCursorMoved(*index, vx.dblVal, vy.dblVal);
        } catch (...) {
        }
    }
}

} // namespace obdcontrol
