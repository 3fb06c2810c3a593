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
bool RangeMoved(double oldFirst, double oldLast, double first, double last) {
    return std::fabs(first - oldFirst) > kRangeTolerance ||
           std::fabs(last - oldLast) > kRangeTolerance;
}
} // namespace stripchart

namespace {
VARIANT I2(short v) {
    VARIANT r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}
} // namespace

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
    m_sink.On(kvdisplay::kMouseUp, this, &CStripChartWnd::OnGraphMouseUp);
    m_sink.On(graphctl::kCursorMoved, this, &CStripChartWnd::OnGraphCursorEvent);
}

CStripChartWnd::~CStripChartWnd() {
    DestroyChart();
}

BOOL CStripChartWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    // A failing graph step (out of memory on a load, say) ends that step;
    // nothing escapes the window procedure.
    try {
        return CMeterItemWnd::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    } catch (...) {
        if (msg == WM_PAINT)
            ::ValidateRect(hWnd, nullptr);
        lResult = 0;
        return TRUE;
    }
}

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
    *out = nullptr;
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = GetChildObject(Graph(), collection, items.put());
    if (FAILED(hr))
        return hr;
    const VARIANT key = I2(static_cast<short>(index));
    return CallObject(items.get(), graphctl::kItem, &key, out);
}

HRESULT CStripChartWnd::Cursor(const wchar_t* name, IDispatch** out) const {
    *out = nullptr;
    kvcom::com_ptr<IDispatch> cursors;
    HRESULT hr = GetChildObject(Graph(), graphctl::kCursors, cursors.put());
    if (FAILED(hr))
        return hr;
    VARIANT key;
    key.vt = VT_BSTR;
    key.bstrVal = ::SysAllocString(name);
    if (!key.bstrVal)
        return E_OUTOFMEMORY;
    hr = CallObject(cursors.get(), graphctl::kItem, &key, out);
    ::SysFreeString(key.bstrVal);
    return hr;
}

HRESULT CStripChartWnd::Add(DISPID collection, IDispatch** out) const {
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = GetChildObject(Graph(), collection, items.put());
    if (FAILED(hr))
        return hr;
    return CallObject(items.get(), graphctl::kAdd, nullptr, out);
}

HRESULT CStripChartWnd::Remove(DISPID collection, int index) const {
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = GetChildObject(Graph(), collection, items.put());
    if (FAILED(hr))
        return hr;
    if (index <= 0)
        return kvatl::DispatchDriver(items.get()).Invoke0(graphctl::kRemoveAll);
    return kvatl::DispatchDriver(items.get())
        .Invoke1(graphctl::kRemove, I2(static_cast<short>(index)));
}

HRESULT CStripChartWnd::SetAxisRange(int axis, double low, double high) const {
    kvcom::com_ptr<IDispatch> a;
    HRESULT hr = Item(graphctl::kAxes, axis, a.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(a.get()).Invoke2(graphctl::kAxisRange, R8(low), R8(high));
    return hr;
}

HRESULT CStripChartWnd::SetYRange(int axis, const CDdpInfo* info) const {
    if (!info)
        return S_FALSE;
    double low = 0, high = 0;
    info->GetDisplayRange(low, high);
    return SetAxisRange(axis, low, high);
}

HRESULT CStripChartWnd::AppendPoint(int plot, double x, double y) const {
    kvcom::com_ptr<IDispatch> p;
    HRESULT hr = Item(graphctl::kPlots, plot, p.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(p.get()).Invoke2(graphctl::kPlotAppend, R8(x), R8(y));
    return hr;
}

HRESULT CStripChartWnd::SetCursorX(IDispatch* cursor, double x) const {
    return Put(cursor, graphctl::kCursorX, R8(x));
}

HRESULT CStripChartWnd::AddSampleCursor(IDispatch* graph) {
    kvcom::com_ptr<IDispatch> cursors, cursor;
    HRESULT hr = GetChildObject(graph, graphctl::kCursors, cursors.put());
    if (SUCCEEDED(hr))
        hr = CallObject(cursors.get(), graphctl::kAdd, nullptr, cursor.put());
    if (SUCCEEDED(hr))
        hr = PutAll(cursor.get(), {{5, I4(2)}, {7, I4(0)}});
    if (SUCCEEDED(hr))
        hr = PutText(cursor.get(), graphctl::kCursorName, stripchart::kSampleCursorName);
    if (SUCCEEDED(hr))
        hr = PutAll(cursor.get(), {{DISPID_ENABLED, Bool(false)}, {4, I4(0)}, {3, I4(0)}});
    return hr;
}

HRESULT CStripChartWnd::CreateGraph(const RECT& chart, BOOL grid, BOOL splitLine,
                                    const std::function<HRESULT(IDispatch*)>& perTrace) {
    m_chartRect = chart;
    const bool deep = IsHighColour(m_hWnd);
    auto setUp = [&](IDispatch* graph) -> HRESULT {
        HRESULT hr = Put(graph, graphctl::kPlotAreaColour, I4(0xFFFFFF));
        if (SUCCEEDED(hr) && splitLine)
            hr = Put(graph, graphctl::kFrameColour, I4(0x800000));
        if (SUCCEEDED(hr))
            hr = Put(graph, graphctl::kDeepColours, I4(deep ? 1 : 0));
        if (SUCCEEDED(hr))
            hr = Put(graph, graphctl::kPointsPerPlot, I4(stripchart::kPointsPerPlot));
        kvcom::com_ptr<IDispatch> axes, xAxis, ticks, labels, title;
        if (SUCCEEDED(hr))
            hr = GetChildObject(graph, graphctl::kAxes, axes.put());
        if (SUCCEEDED(hr)) {
            const VARIANT one = I2(1);
            hr = CallObject(axes.get(), graphctl::kItem, &one, xAxis.put());
        }
        if (SUCCEEDED(hr))
            hr = PutText(xAxis.get(), graphctl::kAxisLabelFormat,
                         m_timeAxis ? stripchart::kTimeLabelFormat : stripchart::kFrameLabelFormat);
        if (SUCCEEDED(hr))
            hr = Put(xAxis.get(), graphctl::kAxisAutoScale, Bool(false));
        if (SUCCEEDED(hr))
            hr = GetChildObject(xAxis.get(), graphctl::kAxisTicks, ticks.put());
        if (SUCCEEDED(hr))
            hr = PutAll(ticks.get(), {{17, Bool(true)},
                                      {19, I4(0)},
                                      {18, Bool(true)},
                                      {20, I4(0)},
                                      {15, I4(stripchart::kGridColour)},
                                      {16, I4(stripchart::kGridColour)},
                                      {graphctl::kTickMajorGrid, Bool(grid != FALSE)},
                                      {graphctl::kTickMinorGrid, Bool(grid != FALSE)}});
        if (SUCCEEDED(hr))
            hr = GetChildObject(xAxis.get(), graphctl::kAxisLabels, labels.put());
        if (SUCCEEDED(hr))
            hr = Put(labels.get(), 5, I4(0));
        if (SUCCEEDED(hr))
            hr = GetChildObject(xAxis.get(), graphctl::kAxisTitle, title.put());
        if (SUCCEEDED(hr))
            hr = PutAll(title.get(), {{1, I4(0)}, {3, Bool(false)}, {4, Bool(true)}});
        if (SUCCEEDED(hr) && perTrace)
            hr = perTrace(graph);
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
    if (setX)
        SetAxisRange(1, first, last);
    SetYRange(yAxis, info);
    Put(Graph(), graphctl::kPointsPerPlot, I4(stripchart::kPointsPerPlot));
    if (m_timeAxis)
        for (std::int32_t i = 0; i < count; ++i)
            m_bufferX[static_cast<std::size_t>(i)] *= 1.0 / stripchart::kMsPerDay;
    kvcom::unique_variant xs, ys;
    MakeDoubleSafeArray(m_bufferX.data(), count, xs.put());
    MakeDoubleSafeArray(m_bufferY.data(), count, ys.put());
    if (xs.get()->vt == VT_EMPTY || ys.get()->vt == VT_EMPTY)
        return 0;
    kvatl::DispatchDriver(p.get()).Invoke2(graphctl::kPlotAppend, *xs.get(), *ys.get());
    return count;
}

void CStripChartWnd::PaintFrame(HDC dc, const RECT& frame) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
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
    if (HWND control = ::GetWindow(m_host.Host(), GW_CHILD))
        ::InvalidateRect(control, nullptr, TRUE);
}

void CStripChartWnd::OnRButtonUp(POINT client) {
    ShowContextMenu(client);
}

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
