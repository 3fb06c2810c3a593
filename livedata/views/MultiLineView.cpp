/*
 * Shows up to four parameters of a record as curves on a hosted graph control, with a legend drawn
 * beneath it. LoadData tears down and builds: CreateGraph lays out frame, graph and legend,
 * ConfigureGraph sets up axes and plots, and LoadPlots fills the curves from the record. From then
 * on WM_PAINT does the work: OnPaint decides whether to append one point, reload the curves or
 * just redraw, and UpdateDisplay draws. Printing and export send the same WM_PAINT after setting
 * m_mode, and results come back through members. Curve i of the view's list sits on plot i + 1 and
 * axis i + 2 throughout, axis 1 being the shared horizontal one.
 */
#include "MultiLineView.h"

#include "ViewIds.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Variant.h"
#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvdisplay/GraphControlIds.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

namespace kvlink {

namespace {

using namespace kvdisplay::calls;
namespace graphctl = kvdisplay::graphctl;

constexpr DWORD kGraphHostStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Time values go to the graph as fractions of a day, so milliseconds are divided by this: 43200000
// ms becomes 0.5. The axis range, the curve points and the cursor must all use the same unit.
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr COLORREF kGridColour = 0xC0C0C0;

VARIANT I2(short v) {
    VARIANT r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}
// The pointer is borrowed without AddRef, so the variant must not be cleared and the caller's own
// reference has to outlive the call that uses it.
VARIANT Object(IDispatch* d) {
    VARIANT r;
    r.vt = VT_DISPATCH;
    r.pdispVal = d;
    return r;
}
VARIANT Colour(COLORREF c) {
    return I4(static_cast<long>(c));
}

// Positions in the control's collections count from 1, unlike the view's list, which counts from
// 0.
HRESULT Item(IDispatch* collection, long index, IDispatch** out) {
    const VARIANT at = I4(index);
    return CallObject(collection, graphctl::kItem, &at, out);
}

HRESULT SetRange(IDispatch* axis, double low, double high) {
    if (!axis)
        return E_POINTER;
    return kvatl::DispatchDriver(axis).Invoke2(graphctl::kAxisRange, R8(low), R8(high));
}

} // namespace

// The mouse handler is registered before any graph exists; each graph created later is given this
// same sink.
CMultiLineView::CMultiLineView(IViewOwner& owner)
    : m_owner(owner), m_sink(kMultiLineGraphId, graphctl::kEvents, kvdisplay::kLibId,
                             kvdisplay::kLibMajor, kvdisplay::kLibMinor) {
    m_lineStep = 5;
    m_sink.On(kvdisplay::kMouseUp, this, &CMultiLineView::OnGraphMouseUp);
}

// The window has to go while the members still exist, because WM_DESTROY runs Teardown on them.
CMultiLineView::~CMultiLineView() {
    DestroyWindow();
}

kvatl::CWndClassInfo& CMultiLineView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvMultiLineView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CMultiLineView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CMultiLineView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

// The graph is released before its parent window is destroyed. WM_DESTROY then calls Teardown
// again on the already emptied view. IsWindow covers a handle whose window has gone by other
// means.
void CMultiLineView::DestroyWindow() {
    Teardown();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

bool CMultiLineView::PrintsOn(int technology) {
    return technology == DT_RASPRINTER || technology == DT_RASCAMERA || technology == DT_RASDISPLAY;
}

// True when all three calls succeed and give non-null pointers; after false, some members may
// still be filled. Lists frees nothing, so the pointers are for use within the current call.
bool CMultiLineView::GetLists(Lists& lists) const {
    const CDataRecord& record = m_owner.ViewRecord();
    return SUCCEEDED(record.GetCurrentSample(&lists.Sample)) && lists.Sample &&
           SUCCEEDED(record.GetParameterInfoList(&lists.Params)) && lists.Params &&
           SUCCEEDED(record.GetViewParameters(&lists.List, nullptr, -1)) && lists.List;
}

// The unit follows m_timePlot: days for a time plot, plain frame numbers otherwise. A last time of
// 90000 ms gives about 0.00104. When the record cannot supply the range, all three values stay 0.
CMultiLineView::XRange CMultiLineView::GetXRange() const {
    const CDataRecord& record = m_owner.ViewRecord();
    long first = 0, last = 0, current = 0;
    XRange r;
    if (m_timePlot) {
        if (SUCCEEDED(record.GetGraphTimeRange(&first, &last, &current)))
            r = XRange{first / kMillisecondsPerDay, last / kMillisecondsPerDay,
                       current / kMillisecondsPerDay};
    } else if (SUCCEEDED(record.GetGraphFrameRange(&first, &last, &current))) {
        r = XRange{static_cast<double>(first), static_cast<double>(last),
                   static_cast<double>(current)};
    }
    return r;
}

// Autoscale limits apply to numeric parameters with AutoScale set; any other parameter uses its
// display limits, even when the flag is on.
void CMultiLineView::VerticalRange(const CParameterInfo& p, long index, double& low,
                                   double& high) const {
    if (p.AutoScale && m_owner.ViewRecord().IsNumericParameter(index)) {
        low = p.AutoMin;
        high = p.AutoMax;
    } else {
        low = p.DisplayMin;
        high = p.DisplayMax;
    }
}

// ---- Building the graph ---------------------------------------------------

HRESULT CMultiLineView::CreateGraph(const Lists& lists) {
    // An empty list is refused before any layout member changes.
    const long n = static_cast<long>(lists.List->size());
    if (n == 0)
        return E_FAIL;
    // Fixed for the life of this graph: the label format chosen in ConfigureGraph and the units
    // from GetXRange both depend on it, so a change needs a rebuild.
    m_timePlot = m_owner.ViewRecord().IsTimePlotAvailable();

    m_scrollWindow = m_hWnd;
    m_contentWidth = kContentWidth;
    m_contentHeight = kContentHeight;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Showing or hiding a scroll bar changes the client area, so the rectangle is read again after
    // this call.
    UpdateScrollBars(client.right, client.bottom);
    ::GetClientRect(m_hWnd, &client);
    m_layout = client;
    // A direction with a scroll bar takes its size from the fixed content (810 wide, 510 high) and
    // a direction without one follows the client area. With both bars shown, each fixed size is
    // reduced by a scroll bar metric: a metric of 17 gives 793 by 493.
    if (m_hBarShown && m_vBarShown) {
        m_layout.right = m_layout.left + kContentWidth - ::GetSystemMetrics(SM_CXVSCROLL);
        m_layout.bottom = m_layout.top + kContentHeight - ::GetSystemMetrics(SM_CXHSCROLL);
    } else if (m_hBarShown) {
        m_layout.right = m_layout.left + kContentWidth;
        m_layout.bottom -= ::GetSystemMetrics(SM_CXHSCROLL);
    } else if (m_vBarShown) {
        m_layout.bottom = m_layout.top + kContentHeight;
        m_layout.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    }
    m_frame = m_layout;
    ::InflateRect(&m_frame, -5, -5);
    const long h = m_frame.bottom - m_frame.top;
    m_graphRect = m_frame;
    ::InflateRect(&m_graphRect, -5, -5);
    // Room is kept for n legend rows, each 4 % of the frame height plus 1, and 11 more. With h =
    // 500 and n = 4 that is 4 * 21 + 11 = 95 above the frame's bottom. This must agree with the
    // row heights and gaps of the legend's LayOut, or the rows run out of the frame.
    m_graphRect.bottom = m_frame.bottom - n * (h * 4 / 100 + 1) - 11;
    if (m_graphRect.right <= m_graphRect.left || m_graphRect.bottom <= m_graphRect.top)
        return E_FAIL; // no room for a graph: the next resize tries again
    m_legend.LayOut(m_frame, m_graphRect.bottom, n);

    // m_graphRect stays in content coordinates, as do the legend rows; just the child window is
    // moved by the scroll position. With m_vPos at 40 it is placed 40 higher.
    RECT placed = m_graphRect;
    ::OffsetRect(&placed, m_hBarShown ? -m_hPos : 0, m_vBarShown ? -m_vPos : 0);
    // The host is kept local until Create has succeeded, so Graph() still returns null while
    // ConfigureGraph runs; that is why the control is passed to it. On failure the local pointer
    // destroys the host.
    auto host = std::make_unique<kvdisplay::CDisplayControlHost>();
    HRESULT hr = host->Create(m_hWnd, placed, kGraphHostStyle, kMultiLineGraphId, graphctl::kClsid,
                              graphctl::kDispatch, &m_sink,
                              [&](IDispatch* control) { return ConfigureGraph(control, lists); });
    if (FAILED(hr))
        return hr;
    m_graph = std::move(host);
    return S_OK;
}

// Each step runs only if the one before it succeeded, so the first failure is what the caller gets
// and the remaining steps are skipped.
HRESULT CMultiLineView::ConfigureGraph(IDispatch* control, const Lists& lists) {
    HRESULT hr = PutAll(control, {{graphctl::kDeepColours, I4(IsHighColour(m_hWnd) ? 1 : 0)},
                                  {graphctl::kPlotAreaColour, Colour(0xFFFFFF)},
                                  {graphctl::kFrameColour, Colour(0x800000)}});
    kvcom::com_ptr<IDispatch> axes, plots, xAxis, xTicks, xLabels, xTitle;
    if (SUCCEEDED(hr))
        hr = GetChildObject(control, graphctl::kAxes, axes.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(control, graphctl::kPlots, plots.put());
    if (SUCCEEDED(hr))
        hr = Item(axes.get(), 1, xAxis.put());
    if (SUCCEEDED(hr))
        hr = PutText(xAxis.get(), graphctl::kAxisLabelFormat, m_timePlot ? L"n:ss" : L".#");
    // The range is set by SetRange from the record, so the control must not scale this axis
    // itself. The same holds for the vertical axes below.
    if (SUCCEEDED(hr))
        hr = Put(xAxis.get(), graphctl::kAxisAutoScale, Bool(false));
    if (SUCCEEDED(hr))
        hr = GetChildObject(xAxis.get(), graphctl::kAxisTicks, xTicks.put());
    if (SUCCEEDED(hr))
        hr = PutAll(xTicks.get(), {{17, Bool(true)},
                                   {19, Colour(0)},
                                   {18, Bool(true)},
                                   {20, Colour(0)},
                                   {15, Colour(kGridColour)},
                                   {13, Bool(true)},
                                   {16, Colour(kGridColour)},
                                   {14, Bool(true)}});
    if (SUCCEEDED(hr))
        hr = GetChildObject(xAxis.get(), graphctl::kAxisLabels, xLabels.put());
    if (SUCCEEDED(hr))
        hr = Put(xLabels.get(), graphctl::kAxisLabelColour, Colour(0));
    if (SUCCEEDED(hr))
        hr = GetChildObject(xAxis.get(), graphctl::kAxisTitle, xTitle.put());
    if (SUCCEEDED(hr))
        hr = PutAll(xTitle.get(), {{1, I4(0)}, {3, Bool(false)}, {4, Bool(true)}});

    const bool snapshot = m_owner.ViewRecord().IsSnapshot();
    for (std::size_t i = 0; SUCCEEDED(hr) && i < lists.List->size(); ++i) {
        const COLORREF colour = MultiLinePlotColour(static_cast<long>(i));
        kvcom::com_ptr<IDispatch> axis, plot, ticks;
        // The first curve takes the vertical axis and the plot already in the control; further
        // curves add their own. They must be added in list order, since LoadPlots and
        // UpdateDisplay find them again by position.
        if (i == 0) {
            hr = Item(axes.get(), 2, axis.put());
            if (SUCCEEDED(hr))
                hr = Item(plots.get(), 1, plot.put());
        } else {
            hr = CallObject(axes.get(), graphctl::kAdd, nullptr, axis.put());
            if (SUCCEEDED(hr))
                hr = CallObject(plots.get(), graphctl::kAdd, nullptr, plot.put());
        }
        // Ties the curve to its own vertical axis, so parameters with very different ranges can
        // share the graph. The axis reference is held by the local pointer during the call.
        if (SUCCEEDED(hr))
            hr = PutAll(plot.get(), {{graphctl::kPlotMode, I2(snapshot ? 2 : 1)},
                                     {graphctl::kPlotYAxis, Object(axis.get())}});
        if (SUCCEEDED(hr))
            hr = PutText(axis.get(), graphctl::kAxisLabelFormat, L".");
        if (SUCCEEDED(hr))
            hr = Put(axis.get(), graphctl::kAxisAutoScale, Bool(false));
        if (SUCCEEDED(hr))
            hr = PutAll(plot.get(), {{graphctl::kPlotShown, Bool(true)},
                                     {graphctl::kPlotWidth, I4(0)},
                                     {graphctl::kPlotStyle, I4(1)},
                                     {graphctl::kPlotColour, Colour(colour)}});
        if (SUCCEEDED(hr))
            hr = GetChildObject(axis.get(), graphctl::kAxisTicks, ticks.put());
        // Ticks in the curve's colour show which axis belongs to which curve.
        if (SUCCEEDED(hr))
            hr = PutAll(
                ticks.get(),
                {{17, Bool(true)}, {19, Colour(colour)}, {18, Bool(true)}, {20, Colour(colour)}});
    }
    // Live graphs get no cursor. UpdateDisplay looks this one up by its name, so the text here and
    // the text there must stay identical.
    if (SUCCEEDED(hr) && snapshot) {
        kvcom::com_ptr<IDispatch> cursors, cursor;
        hr = GetChildObject(control, graphctl::kCursors, cursors.put());
        if (SUCCEEDED(hr))
            hr = CallObject(cursors.get(), graphctl::kAdd, nullptr, cursor.put());
        if (SUCCEEDED(hr))
            hr = PutAll(cursor.get(), {{5, I4(2)}, {7, I4(0)}});
        if (SUCCEEDED(hr))
            hr = PutText(cursor.get(), graphctl::kCursorName, L"SampleCursor");
        if (SUCCEEDED(hr))
            hr = PutAll(cursor.get(), {{DISPID_ENABLED, Bool(false)}, {4, I4(0)}, {3, I4(0)}});
    }
    return hr;
}

// Clears and refills every curve from the record. Build uses it for a new graph, OnPaint when the
// live frame did not simply advance by one.
HRESULT CMultiLineView::LoadPlots(const Lists& lists) {
    IDispatch* control = Graph();
    if (!control)
        return E_FAIL;
    kvcom::com_ptr<IDispatch> axes, plots, xAxis;
    HRESULT hr = GetChildObject(control, graphctl::kAxes, axes.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(control, graphctl::kPlots, plots.put());
    if (FAILED(hr))
        return hr;
    const XRange range = GetXRange();
    const CDataRecord& record = m_owner.ViewRecord();
    std::vector<double> x, y;
    for (std::size_t i = 0; SUCCEEDED(hr) && i < lists.List->size(); ++i) {
        const long index = (*lists.List)[i];
        // A negative index gives no parameter: its curve is still cleared and its labels coloured
        // below, but it gets no range and no points.
        const CParameterInfo* p =
            index >= 0 ? lists.Params->at(static_cast<size_t>(index)) : nullptr;
        kvcom::com_ptr<IDispatch> axis, plot, labels;
        hr = Item(axes.get(), static_cast<long>(i) + 2, axis.put());
        if (SUCCEEDED(hr))
            hr = Item(plots.get(), static_cast<long>(i) + 1, plot.put());
        // Without this, a reload would append the whole recording to the points already there.
        if (SUCCEEDED(hr))
            hr = kvatl::DispatchDriver(plot.get()).Invoke0(graphctl::kPlotClear);
        if (SUCCEEDED(hr))
            hr = GetChildObject(axis.get(), graphctl::kAxisLabels, labels.put());
        if (SUCCEEDED(hr))
            hr = Put(labels.get(), graphctl::kAxisLabelColour,
                     Colour(MultiLinePlotColour(static_cast<long>(i))));
        // The horizontal axis is shared, so it is set once, with the first curve. A failed Item is
        // stored in hr inside the condition, and the test that follows ends the loop.
        if (SUCCEEDED(hr) && i == 0 && SUCCEEDED(hr = Item(axes.get(), 1, xAxis.put())))
            hr = SetRange(xAxis.get(), range.First, range.Last);
        if (FAILED(hr))
            break;
        if (!p)
            continue;
        double low = 0, high = 0;
        VerticalRange(*p, index, low, high);
        // The point limit is set before the points are appended, so it is in force when a long
        // recording arrives.
        if (FAILED(hr = SetRange(axis.get(), low, high)) ||
            FAILED(hr = Put(control, graphctl::kPointsPerPlot, I4(kLivePoints))))
            break;
        // hr is left successful here, so one parameter without points does not stop the remaining
        // curves.
        if (FAILED(record.GetPlotPoints(x, y, index)))
            continue; // nothing recorded for it: the curve stays empty
        // The points come in milliseconds, while the axis range set above is in days.
        if (m_timePlot)
            for (double& at : x)
                at /= kMillisecondsPerDay;
        // Both arrays are handed over in a single append call; the variants own them and free them
        // at the end of the pass.
        kvcom::unique_variant xs, ys;
        if (FAILED(hr = DoubleArray(x, xs.put())) || FAILED(hr = DoubleArray(y, ys.put())))
            break;
        hr = kvatl::DispatchDriver(plot.get()).Invoke2(graphctl::kPlotAppend, *xs.get(), *ys.get());
    }
    return hr;
}

HRESULT CMultiLineView::Build() {
    Lists lists;
    if (!GetLists(lists))
        return E_FAIL;
    // CreateGraph may show or hide scroll bars, which sends WM_SIZE back to this window. The flag
    // makes OnSize ignore it; otherwise it would tear down and rebuild the graph under
    // construction.
    m_inLayout = true;
    HRESULT hr = CreateGraph(lists);
    if (SUCCEEDED(hr))
        hr = LoadPlots(lists);
    m_inLayout = false;
    if (FAILED(hr)) {
        // Drops a half-built graph. m_layoutWanted is untouched, so the next resize makes another
        // attempt.
        Teardown();
        return hr;
    }
    // The curves hold the record up to its current frame.
    long frame = -1;
    if (FAILED(m_owner.ViewRecord().GetCurrentFrame(&frame)))
        frame = -1;
    // Makes the first paint treat the loaded frame as already drawn: it neither appends that point
    // twice nor reloads the curves.
    m_lastFrame = frame;
    m_loaded = true;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return S_OK;
}

void CMultiLineView::Teardown() {
    // Cleared first, so that a paint arriving while the control is being destroyed draws nothing.
    m_loaded = false;
    m_graph.reset(); // unadvises the sink and destroys child 174 with the graph
    m_legend.Clear();
    m_lastFrame = -1;
}

HRESULT CMultiLineView::LoadData(long) {
    // Set before building, so that a failed build is still repeated at WM_SIZE.
    m_layoutWanted = true;
    Teardown();
    return Build();
}

// ---- Painting -------------------------------------------------------------

HRESULT CMultiLineView::UpdateDisplay(HDC dc, const Lists& lists, bool append, bool picture) {
    IDispatch* control = Graph();
    if (!control)
        return E_FAIL;
    const CDataRecord& record = m_owner.ViewRecord();
    ::FrameRect(dc, &m_frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // A second frame one pixel further in makes the border two pixels thick.
    RECT inner = m_frame;
    ::InflateRect(&inner, -1, -1);
    ::FrameRect(dc, &inner, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

    // Fitting needs a device context and the current sample, so it waits for the first drawing;
    // later ones reuse the fonts.
    if (!m_legend.HasFonts()) {
        WidestTexts widest;
        BuildWidestParameterTexts(*lists.Sample, *lists.Params, widest);
        m_legend.FitFonts(dc, widest);
    }

    kvcom::com_ptr<IDispatch> axes, plots, xAxis;
    HRESULT hr = GetChildObject(control, graphctl::kAxes, axes.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(control, graphctl::kPlots, plots.put());
    if (SUCCEEDED(hr))
        hr = Item(axes.get(), 1, xAxis.put());
    if (FAILED(hr))
        return hr;
    const bool snapshot = record.IsSnapshot();
    const XRange range = GetXRange();
    for (std::size_t i = 0; SUCCEEDED(hr) && i < lists.List->size(); ++i) {
        const long index = (*lists.List)[i];
        // An entry outside the parameter list is skipped: its legend row is not drawn and its
        // curve is left alone.
        if (index < 0 || static_cast<size_t>(index) >= lists.Params->size())
            continue;
        const CDataRecord::ParameterTexts texts =
            CDataRecord::FormatParameterTexts(*lists.Sample, *lists.Params, index);
        const double value =
            CDataRecord::GetParameterPlotValue(*lists.Sample, *lists.Params, index).Value;
        kvcom::com_ptr<IDispatch> axis;
        double low = 0, high = 0;
        // Ranges are set at each drawing, so changed autoscale or display limits take effect
        // without reloading the points.
        VerticalRange((*lists.Params)[index], index, low, high);
        if (FAILED(hr = Item(axes.get(), static_cast<long>(i) + 2, axis.put())) ||
            FAILED(hr = SetRange(axis.get(), low, high)))
            break;
        const std::wstring valueText = L" " + texts.Value + L" " + texts.Units;
        if (FAILED(hr = m_legend.DrawRow(dc, static_cast<long>(i), texts.Label, valueText)))
            break;
        // A snapshot's curves are complete, so just the cursor moves, to the current sample. The
        // title is emptied before an entry is added; otherwise entries would pile up with every
        // curve and every paint.
        if (snapshot) {
            kvcom::com_ptr<IDispatch> title, added, cursors, cursor;
            hr = GetChildObject(xAxis.get(), graphctl::kAxisTitle, title.put());
            if (SUCCEEDED(hr))
                hr = kvatl::DispatchDriver(title.get()).Invoke0(graphctl::kRemoveAll);
            if (SUCCEEDED(hr))
                hr = CallObject(title.get(), graphctl::kAdd, nullptr, added.put());
            if (SUCCEEDED(hr) && i == 0)
                hr = SetRange(xAxis.get(), range.First, range.Last);
            if (SUCCEEDED(hr))
                hr = GetChildObject(control, graphctl::kCursors, cursors.put());
            kvcom::unique_variant name;
            if (SUCCEEDED(hr)) {
                name = kvcom::unique_variant::from_text(L"SampleCursor");
                hr = CallObject(cursors.get(), graphctl::kItem, name.get(), cursor.put());
            }
            if (SUCCEEDED(hr))
                hr = Put(cursor.get(), graphctl::kCursorX, R8(range.Current));
        } else {
            kvcom::com_ptr<IDispatch> plot;
            hr = Item(plots.get(), static_cast<long>(i) + 1, plot.put());
            if (SUCCEEDED(hr) && i == 0)
                hr = SetRange(xAxis.get(), range.First, range.Last);
            // Appending is left to the caller's decision, because a plain repaint of the same
            // frame would add the point again. All curves get the same horizontal position.
            if (SUCCEEDED(hr) && append)
                hr = kvatl::DispatchDriver(plot.get())
                         .Invoke2(graphctl::kPlotAppend, R8(range.Current), R8(value));
        }
    }
    if (FAILED(hr))
        return hr;
    // The control is a child window and does not appear on a memory device context, so its picture
    // is rendered into the graph's place.
    if (picture && FAILED(hr = RenderPicture(control, graphctl::kPicture, dc, m_graphRect)))
        return hr;
    // On screen the control paints itself; RDW_UPDATENOW makes it do so before this call returns.
    if (!picture && m_graph && m_graph->Host()) {
        ::RedrawWindow(m_graph->Host(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return S_OK;
}

HRESULT CMultiLineView::DrawPicture(HDC paintDc, HDC printDc, const Lists& lists) {
    // PrintPage has already set m_morePages to 0, so the caller sees a finished page with nothing
    // on it.
    if (m_mode == PageMode::Print && !(printDc && PrintsOn(::GetDeviceCaps(printDc, TECHNOLOGY))))
        return S_OK; // nothing printed on a device of another kind
    const long w = m_layout.right - m_layout.left, h = m_layout.bottom - m_layout.top;
    if (w <= 0 || h <= 0)
        return S_OK;
    kvcom::unique_hdc memory(::CreateCompatibleDC(paintDc));
    // Made from the paint context, not the memory one: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would lose the colours.
    kvcom::unique_hbitmap picture(::CreateCompatibleBitmap(paintDc, w, h));
    if (!memory || !picture)
        return E_OUTOFMEMORY;
    HGDIOBJ old = ::SelectObject(memory.get(), picture.get());
    // The bitmap covers exactly the layout. The window origin set below maps the layout's top left
    // corner to the bitmap's 0,0, so UpdateDisplay can go on using content coordinates.
    const RECT local{0, 0, w, h};
    ::FillRect(memory.get(), &local, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetWindowOrgEx(memory.get(), m_layout.left, m_layout.top, nullptr);
    // Called without append, so printing adds no points to the curves. The origin and the old
    // bitmap are restored before the result is tested, since a bitmap can be selected into just
    // one device context at a time and this one is about to be passed on.
    HRESULT hr = UpdateDisplay(memory.get(), lists, false, true);
    ::SetWindowOrgEx(memory.get(), 0, 0, nullptr);
    ::SelectObject(memory.get(), old);
    if (FAILED(hr))
        return hr;
    // Ownership passes to m_exported, from which ExportImage releases it to its caller.
    if (m_mode == PageMode::Export) {
        m_exported = std::move(picture);
        return S_OK;
    }
    hr = ScaleBitmapToRect(m_printRect, picture.get(), memory.get(), printDc, m_fitToPage ? 1 : 0,
                           &m_morePages, &m_bottomReached);
    // Deferred to a new page that cannot take it either: shrunk onto it
    // rather than asking for pages for ever.
    if (SUCCEEDED(hr) && m_morePages && m_deferred) {
        m_morePages = 0;
        hr = ScaleBitmapToRect(m_printRect, picture.get(), memory.get(), printDc, 1, &m_morePages,
                               &m_bottomReached);
    }
    // Carries over to the next PrintPage call. If one page asks for another, this is true; if the
    // next page asks again, the picture is redone with the fit argument 1 instead of being put off
    // once more.
    m_deferred = SUCCEEDED(hr) && m_morePages != 0;
    if (FAILED(hr))
        m_morePages = 0;
    return hr;
}

LRESULT CMultiLineView::OnPaint(HDC printDc) {
    PAINTSTRUCT ps{};
    // PrintPage and ExportImage send WM_PAINT themselves. Those calls use GetDC, because
    // BeginPaint would clip to the pending update region and mark it as painted.
    const bool fromSystem = m_mode == PageMode::Screen && !printDc;
    HDC dc = fromSystem ? ::BeginPaint(m_hWnd, &ps) : ::GetDC(m_hWnd);
    HRESULT hr = S_OK;
    Lists lists;
    // An unloaded view draws nothing but still passes through BeginPaint and EndPaint, which
    // validates the region and stops the system from sending WM_PAINT again and again.
    if (dc && m_loaded && GetLists(lists)) {
        // Shifts content coordinates by the scroll position; RowAtRemembered does the reverse for
        // the mouse.
        if (m_hBarShown || m_vBarShown)
            ::SetViewportOrgEx(dc, m_hBarShown ? -m_hPos : 0, m_vBarShown ? -m_vPos : 0, nullptr);
        if (m_mode == PageMode::Screen) {
            const CDataRecord& record = m_owner.ViewRecord();
            long frame = -1;
            // False for a snapshot or when the frame cannot be read; the curves are then left as
            // they are. With m_lastFrame at 41, frame 42 appends a point, frame 45 or 30 reloads,
            // and 41 again just redraws.
            const bool live = !record.IsSnapshot() && SUCCEEDED(record.GetCurrentFrame(&frame));
            bool append = false;
            // A new point only for the frame after the last one drawn; after
            // a jump or a step back the curves are reloaded from the record.
            if (live && m_lastFrame >= 0 && frame == m_lastFrame + 1)
                append = true;
            else if (live && frame != m_lastFrame)
                hr = LoadPlots(lists);
            if (SUCCEEDED(hr))
                hr = UpdateDisplay(dc, lists, append, false);
            if (live)
                m_lastFrame = frame;
        } else {
            hr = DrawPicture(dc, printDc, lists);
        }
    }
    if (fromSystem)
        ::EndPaint(m_hWnd, &ps);
    else if (dc)
        ::ReleaseDC(m_hWnd, dc);
    // This becomes the SendMessage result, where PrintPage and ExportImage take a negative value
    // as failure.
    return FAILED(hr) ? -1 : 1;
}

HRESULT CMultiLineView::PrintPage(HDC dc, long, bool fullPage, const RECT& area, short* morePages,
                                  long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    // WM_PAINT carries no more than the device context, so the other arguments and both results
    // travel through members. These starting values are what the caller gets if nothing is drawn.
    m_morePages = 0;
    m_bottomReached = area.top;
    m_printRect = area;
    m_fitToPage = fullPage;
    m_mode = PageMode::Print;
    // SendMessage returns after the painting is done, so the mode can be put back at once and
    // later system paints go to the screen again.
    const LRESULT painted = ::SendMessageA(m_hWnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    m_mode = PageMode::Screen;
    *morePages = m_morePages;
    *bottomReached = m_bottomReached;
    return painted < 0 ? E_FAIL : S_OK;
}

HRESULT CMultiLineView::ExportImage(HBITMAP* image) {
    if (!image)
        return E_POINTER;
    *image = nullptr;
    m_exported.reset();
    m_mode = PageMode::Export;
    const LRESULT painted = ::SendMessageA(m_hWnd, WM_PAINT, 0, 0);
    m_mode = PageMode::Screen;
    // An unloaded view paints nothing yet reports success, so the bitmap itself has to be checked
    // too. On success the caller owns it and must delete it.
    if (painted < 0 || !m_exported)
        return E_FAIL;
    *image = m_exported.release();
    return S_OK;
}

// ---- Size, menu, commands -------------------------------------------------

void CMultiLineView::OnSize() {
    // The scroll bars shown or hidden here size the window again: that
    // WM_SIZE comes back while this one runs.
    if (m_inLayout)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_inLayout = true;
    if (m_scrollWindow)
        UpdateScrollBars(client.right, client.bottom);
    m_inLayout = false;
    // A graph that could not be built (no control, no room) is tried again
    // at every resize, not only a loaded one rebuilt.
    if (!m_layoutWanted)
        return;
    // Frame, graph and legend rows all derive from the client size, so everything is rebuilt
    // rather than moved.
    Teardown();
    Build();
}

// Goes from screen to client to content coordinates, the system the legend rows are kept in:
// client y 300 with m_vPos at 60 looks for a row at 360. Returns -1 when the point is on no row.
long CMultiLineView::RowAtRemembered() const {
    POINT p = m_menuPoint;
    ::ScreenToClient(m_hWnd, &p);
    if (m_hBarShown)
        p.x += m_hPos;
    if (m_vBarShown)
        p.y += m_vPos;
    return m_legend.RowAt(p);
}

void CMultiLineView::ShowContextMenu(POINT screen) {
    HMENU menu = m_owner.GetViewPopupMenu(6);
    if (!menu)
        return;
    // Must be stored before RowAtRemembered, which reads it.
    m_menuPoint = screen;
    const CDataRecord& record = m_owner.ViewRecord();
    Lists lists;
    const long row = RowAtRemembered();
    long index = -1;
    if (row >= 0 && GetLists(lists) && static_cast<size_t>(row) < lists.List->size())
        index = (*lists.List)[static_cast<size_t>(row)];
    const bool numeric = index >= 0 && record.IsNumericParameter(index);
    long enabled = 0, disabled = 0;
    // With both states set to 1, the autoscale on and off items are both greyed when the state is
    // unknown.
    if (numeric && FAILED(record.GetParameterEnabledState(&enabled, &disabled, index)))
        enabled = disabled = 1;
    long allEnabled = 0, allDisabled = 0;
    record.GetParametersEnabledState(&allEnabled, &allDisabled);
    auto set = [menu](UINT id, bool on) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    set(IDM_TIME_PLOT, record.IsSnapshot() && record.HasTriggerFrame());
    ::CheckMenuItem(menu, IDM_TIME_PLOT, MF_BYCOMMAND | (m_timePlot ? MF_CHECKED : MF_UNCHECKED));
    set(IDM_CHANGE_PARAMETER, row >= 0);
    set(IDM_MANUAL_RANGE, numeric);
    set(IDM_AUTOSCALE_ON, numeric && !enabled);
    set(IDM_AUTOSCALE_OFF, numeric && !disabled);
    set(IDM_AUTOSCALE_ALL_ON, !allEnabled);
    set(IDM_AUTOSCALE_ALL_OFF, !allDisabled);
    set(IDM_VIEW_MULTI_LINE, false);
    set(IDM_VIEW_CUSTOM, true);
    ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    // The menu runs its own message loop, in which the stored point could change. Setting it again
    // lets the posted WM_COMMAND find the row that was clicked.
    m_menuPoint = screen;
}

// True means the command was handled, which includes a row command given while the point is on no
// row; nothing happens then.
bool CMultiLineView::OnCommand(UINT id) {
    if (id == IDM_CHANGE_PARAMETER) {
        const long row = RowAtRemembered();
        if (row >= 0)
            m_owner.ChangeViewParameter(kViewMultiLine, row);
        return true;
    }
    // The parent works with parameter indexes, so the row is translated through the view's list
    // and sent as lParam. Posting lets this handler return before the parent acts.
    if (id == IDM_AUTOSCALE_ON || id == IDM_AUTOSCALE_OFF || id == IDM_MANUAL_RANGE) {
        Lists lists;
        const long row = RowAtRemembered();
        if (row >= 0 && GetLists(lists) && static_cast<size_t>(row) < lists.List->size())
            ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, id,
                           (*lists.List)[static_cast<size_t>(row)]);
        return true;
    }
    if (id >= IDM_VIEW_FIRST_COMMAND && id <= IDM_VIEW_LAST_COMMAND) {
        ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, id, 0);
        return true;
    }
    return false;
}

// Clicks over the graph go to the control's window, so the view learns of them through this event.
// The event's coordinates are ignored, because ShowContextMenu needs screen coordinates.
void CMultiLineView::OnGraphMouseUp(short button, short, long, long) {
    if (button != kvdisplay::kRightButton)
        return;
    POINT p{};
    ::GetCursorPos(&p);
    ShowContextMenu(p);
}

BOOL CMultiLineView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        kvatl::AxWinInit();
        return TRUE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        // wParam is the printer's device context when PrintPage sent the message, and 0 for an
        // export.
        lResult = OnPaint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam)) ? TRUE : FALSE;
    case WM_RBUTTONUP: {
        // The casts to short keep the sign, as client coordinates can be negative.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &p);
        ShowContextMenu(p);
        return TRUE;
    }
    case WM_DESTROY:
        Teardown();
        // Stops a late WM_SIZE from building a new graph in a window that is going away. FALSE
        // leaves the message to further handling.
        m_layoutWanted = false;
        return FALSE;
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace kvlink
