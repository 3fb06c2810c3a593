// View type 6 and the custom-data slots' line graph: the strips, their graphs,
// the live append and snapshot review, drawing, printing and the popup.
#include "SplitLineView.h"

#include "SplitLineCursors.h"
#include "ViewIds.h"
#include "ViewText.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/Module.h"
#include "kvcom/Variant.h"
#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvdisplay/GraphCalls.h"
#include "kvdisplay/GraphControlIds.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace kvlink {

namespace {

using namespace kvdisplay::calls;
namespace graph = kvdisplay::graph;
namespace graphctl = kvdisplay::graphctl;

constexpr long kStripHeight = 150;
constexpr long kMargin = 10;
// COLORREF stores blue in the high byte, so this is red 0x1D, green 0x43, blue 0x6D: a dark blue.
constexpr COLORREF kLabelColour = 0x6D431D;
constexpr DWORD kHostStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Only the tag and the short are filled in. The value owns nothing, so nobody has to clear it.
VARIANT I2(short v) {
    VARIANT r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}

// A strip rectangle's right edge kept within the label column.
void ClampRight(RECT& r, const RECT& frame) {
    if (r.right - frame.left > 150)
        r.right = 148;
}

// Invalidates the control inside the host, since painting the host alone would leave the control's
// own window as it was. UpdateWindow makes the repaint happen before the call returns. Without a
// child the host itself is repainted, and a null host is ignored.
void Repaint(HWND host) {
    if (!host)
        return;
    HWND control = ::GetWindow(host, GW_CHILD);
    ::InvalidateRect(control ? control : host, nullptr, TRUE);
    ::UpdateWindow(control ? control : host);
}

} // namespace

// Sinks and hosts are parallel arrays indexed by graph position. The sinks are made once here and
// reused by each layout, while a host slot stays null until CreateGraphs fills it and goes back to
// null in Teardown.
CSplitLineView::CSplitLineView(IViewOwner& owner) : CMeterViewBase(owner, kViewSplitLine) {
    for (long i = 0; i < kSplitLineMaxPlots; ++i) {
        auto sink = std::make_unique<kvatl::DispEventSink>(
            kSplitLineFirstGraphId + static_cast<UINT>(i), graphctl::kEvents, kvdisplay::kLibId,
            kvdisplay::kLibMajor, kvdisplay::kLibMinor);
        sink->On(kvdisplay::kMouseUp, this, &CSplitLineView::OnGraphMouseUp);
        sink->On(graphctl::kCursorMoved, this, &CSplitLineView::OnGraphCursorChange);
        m_sinks.push_back(std::move(sink));
        m_hosts.push_back(nullptr);
    }
}

// The window has to go here, while the members still exist: its WM_DESTROY branch runs Teardown,
// which walks the hosts, buttons and strips. In a base class destructor they would already be
// destroyed.
CSplitLineView::~CSplitLineView() {
    CMeterViewBase::DestroyWindow();
}

kvatl::CWndClassInfo& CSplitLineView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvSplitLineView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CSplitLineView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CSplitLineView>::Create(parent, area, nullptr, WindowStyle(),
                                                      WindowExStyle()) != nullptr;
}

// A slot chooses among six colours, a strip among the first four; anything outside falls back to
// the first. Position 5 gives 0x008080 for a slot but 0x0033CC for a strip.
COLORREF CSplitLineView::PlotColour(long position, bool slot) {
    static constexpr COLORREF colours[6] = {0x0033CC, 0x669933, 0xCC0000,
                                            0x9900CC, 0x808000, 0x008080};
    const long count = slot ? 6 : 4;
    return position >= 0 && position < count ? colours[position] : colours[0];
}

// Gives null for a position out of range and for a graph that has no host yet or has lost it in
// Teardown, so callers test the result. They use the pointer without releasing it.
IDispatch* CSplitLineView::GraphControl(long position) const {
    if (position < 0 || position >= kSplitLineMaxPlots)
        return nullptr;
    const auto& host = m_hosts[static_cast<size_t>(position)];
    return host ? host->Control() : nullptr;
}

// ---- The record's lists

void CSplitLineView::SelectPlots(std::vector<SplitLineEntry>& entries) {
    // The enlarged state is cleared first because the normal path below does not touch it; a
    // former highlight would otherwise survive its removal from the list.
    m_enlarged = false;
    m_enlargedAt = -1;
    m_plots.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Highlight) {
            // The first highlighted entry wins and becomes the only plot. With entry 2
            // highlighted, m_plots has one element at position 0 while m_enlargedAt is 2, so list
            // lookups and colours must use m_enlargedAt, not the strip position.
            m_enlarged = true;
            m_enlargedAt = static_cast<long>(i);
            m_enlargedCopy = entries[i];
            m_plots.push_back(entries[i].ParamIndex);
            return;
        }
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kSplitLineMaxPlots); ++i)
        m_plots.push_back(entries[i].ParamIndex);
}

// Collects the current sample, the parameter infos and the plot list from the record. False means
// there is nothing to show: Build then succeeds without strips and OnPaint draws nothing. A slot
// has no split-line entries, so EntryOf checks for a null list.
bool CSplitLineView::GetPlotLists(Lists& lists, bool select) {
    const CDataRecord& record = m_owner.ViewRecord();
    if (FAILED(record.GetCurrentSample(&lists.Sample)) || !lists.Sample ||
        FAILED(record.GetParameterInfoList(&lists.Params)) || !lists.Params)
        return false;
    if (m_slot < 0) {
        if (FAILED(record.GetSplitLineParameters(&lists.Entries, nullptr)) || !lists.Entries)
            return false;
        if (select)
            SelectPlots(*lists.Entries);
        return true;
    }
    std::vector<long>* list = nullptr;
    if (FAILED(record.GetViewParameters(&list, nullptr, m_slot)) || !list)
        return false;
    // A slot graph shows one parameter at most, the first of its list. An empty list leaves
    // m_plots empty, which CreateGraphs turns down with E_FAIL.
    m_plots.assign(list->begin(), list->begin() + std::min<size_t>(list->size(), 1));
    return true;
}

const CParameterInfo* CSplitLineView::ParameterOf(const Lists& lists, long position) const {
    if (position < 0 || static_cast<size_t>(position) >= m_plots.size())
        return nullptr;
    // A negative index marks a position without a parameter and gives null; SetUpGraph, LoadPlots
    // and UpdateDisplay each stop with E_FAIL on that.
    const long index = m_plots[static_cast<size_t>(position)];
    return index >= 0 ? lists.Params->at(static_cast<size_t>(index)) : nullptr;
}

SplitLineEntry* CSplitLineView::EntryOf(const Lists& lists, long position) const {
    if (!lists.Entries)
        return nullptr;
    // When enlarged, the position is ignored and the highlighted entry is meant. A negative number
    // turns into a huge size_t here, so the one bounds test below catches both ends.
    const size_t at = static_cast<size_t>(m_enlarged ? m_enlargedAt : position);
    return at < lists.Entries->size() ? &(*lists.Entries)[at] : nullptr;
}

void CSplitLineView::VerticalRange(const CParameterInfo& p, long index, double& low,
                                   double& high) const {
    // The automatic limits count only for a numeric parameter with autoscale on; anything else
    // uses its display limits, even if its AutoScale flag is set.
    if (p.AutoScale && m_owner.ViewRecord().IsNumericParameter(index)) {
        low = p.AutoMin;
        high = p.AutoMax;
    } else {
        low = p.DisplayMin;
        high = p.DisplayMax;
    }
}

// Reads the range in time or frames as m_timePlot says and converts it to graph units. All three
// outputs are written even on failure, starting from 0, so a caller that ignores the result still
// has defined numbers.
bool CSplitLineView::XRange(double& first, double& last, double& current) const {
    long f = 0, l = 0, c = 0;
    const CDataRecord& record = m_owner.ViewRecord();
    const HRESULT hr =
        m_timePlot ? record.GetGraphTimeRange(&f, &l, &c) : record.GetGraphFrameRange(&f, &l, &c);
    first = graph::ToGraphX(f, m_timePlot);
    last = graph::ToGraphX(l, m_timePlot);
    current = graph::ToGraphX(c, m_timePlot);
    return SUCCEEDED(hr);
}

// ---- Building the strips

HRESULT CSplitLineView::LoadData(long) {
    // From now on OnSize may lay out the view. Before the first load a size message builds
    // nothing, and WM_DESTROY switches this off again.
    m_layoutWanted = true;
    Teardown();
    return Build();
}

// Expects Teardown to have run, since CreateGraphs appends to m_strips; LoadData and OnSize both
// call it just before. Graphs are created first and filled second, because LoadPlots reaches them
// through the hosts.
HRESULT CSplitLineView::Build() {
    Lists lists;
    if (!GetPlotLists(lists))
        return S_OK; // nothing to show yet
    const CDataRecord& record = m_owner.ViewRecord();
    if (m_slot < 0) {
        m_cursorsShown = record.SplitLineCursorsShown();
        m_gridShown = record.SplitLineGridShown();
    } else {
        // A slot graph has no cursors of its own and a fixed grid; the record's two switches apply
        // to the stand-alone view alone.
        m_cursorsShown = false;
        m_gridShown = true;
    }
    // Showing or hiding a scroll bar changes the client area and can bring in a WM_SIZE during the
    // layout. With this flag up, OnSize leaves the half-built graphs alone instead of tearing them
    // down.
    m_inLayout = true;
    HRESULT hr = CreateGraphs(lists);
    if (SUCCEEDED(hr))
        hr = LoadPlots(lists);
    m_inLayout = false;
    if (FAILED(hr)) {
        // Nothing of a failed layout stays: the next resize tries again.
        Teardown();
        return hr;
    }
    m_loaded = true;
    // LoadPlots has just put in the points up to now, so the first paint must neither reload nor
    // append; -1 makes both tests in OnPaint fail.
    m_lastFrame = -1;
    // Dropped only after a layout that succeeded. A failed Build returns earlier and leaves the
    // flag as it was for the next attempt.
    m_cursorStateSaved = false;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return S_OK;
}

// Strip rectangles are kept in content coordinates, but child windows are placed in client
// coordinates. With the vertical bar at 150, a graph whose top is 190 in the content goes to 40 in
// the window.
RECT CSplitLineView::ToWindow(const RECT& r) const {
    RECT out = r;
    ::OffsetRect(&out, m_hBarShown ? -m_hPos : 0, m_vBarShown ? -m_vPos : 0);
    return out;
}

HRESULT CSplitLineView::CreateGraphs(const Lists& lists) {
    const long n = static_cast<long>(m_plots.size());
    if (n == 0)
        return E_FAIL;
    // Must be settled before the graphs are made: SetUpGraph takes the x axis kind from it, and
    // XRange later chooses time or frames by it.
    m_timePlot = m_owner.ViewRecord().IsTimePlotAvailable();
    // Records whether this layout really has measuring cursors, which differs from m_cursorsShown
    // when the record is live or the view is a slot. UpdateDisplay updates cursor texts by this
    // flag.
    m_cursorsBuilt = m_cursorsShown && m_slot < 0 && m_owner.ViewRecord().IsSnapshot();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (m_slot < 0) {
        m_scrollWindow = m_hWnd;
        m_contentWidth = kSplitLineContentWidth;
        // The content size has to be known before UpdateScrollBars decides on the bars; 4 strips
        // need 4 * 150 + 20 = 620. The client area is read again afterwards because visible bars
        // take space from it.
        m_contentHeight = n * kStripHeight + 20;
        UpdateScrollBars(client.right, client.bottom);
        ::GetClientRect(m_hWnd, &client);
    }
    RECT layout = client;
    const long hbar = ::GetSystemMetrics(SM_CXHSCROLL), vbar = ::GetSystemMetrics(SM_CXVSCROLL);
    // A scrolled direction is laid out from the content size instead of the client size, so strips
    // keep their size in a small window. With 4 strips and only the vertical bar, the bottom is
    // 620 and each strip gets 155.
    if (m_hBarShown && !m_vBarShown) {
        layout.right = layout.left + kSplitLineContentWidth;
        layout.bottom -= hbar;
    } else if (m_vBarShown && !m_hBarShown) {
        layout.bottom = layout.top + m_contentHeight;
        layout.right -= vbar;
    } else if (m_hBarShown && m_vBarShown) {
        layout.right = layout.left + kSplitLineContentWidth - vbar;
        layout.bottom = layout.top + m_contentHeight - hbar;
    }
    m_layout = layout;
    const long height = layout.bottom / n - layout.top;
    const bool deep = IsHighColour(m_hWnd);
    for (long i = 0; i < n; ++i) {
        Strip s{};
        RECT strip{layout.left, layout.top + i * height, layout.right,
                   layout.top + (i + 1) * height};
        RECT f = strip;
        ::InflateRect(&f, -kMargin, -kMargin);
        s.Frame = f;
        const long w = f.right - f.left, h = f.bottom - f.top;
        // The graph takes 75 percent of the width, moved right past the label column. For a frame
        // of 10, 10, 610, 145 (600 by 135) it spans 10 to 460, then moves by 146 and 5 to become
        // 156, 15, 606, 140.
        s.Graph = RECT{f.left, f.top, f.left + w * 75 / 100, f.top + h * 93 / 100};
        ::OffsetRect(&s.Graph, w * 25 / 100 - 4, h * 4 / 100);
        // The label column takes 150 pixels at most. In a frame 1000 wide the graph would start
        // 246 in; its left edge is pulled back to 150 and the graph grows by the difference.
        if (s.Graph.left - f.left > 150)
            s.Graph.left = f.left + 150;
        s.Label = RECT{f.left, f.top, f.left + w * 24 / 100 - 2, f.top + h * 40 / 100};
        ::OffsetRect(&s.Label, 2, h * 10 / 100);
        // In the same 600 by 135 frame the value box runs from y 84 to 104 and the button from 104
        // to 139, so the two touch without overlapping.
        s.Value = RECT{f.left, f.top, f.left + w * 24 / 100 - 2, f.top + h * 15 / 100};
        ::OffsetRect(&s.Value, 2, h * 55 / 100);
        s.Button = RECT{f.left, f.top, f.left + w * 24 / 100 - 2, f.top + h * 26 / 100};
        ::OffsetRect(&s.Button, 2, h * 70 / 100);
        ClampRight(s.Label, f);
        ClampRight(s.Value, f);
        ClampRight(s.Button, f);
        // The strip remembers its place in the record's list, which differs from i when a single
        // enlarged strip is shown.
        s.Entry = m_enlarged ? m_enlargedAt : i;
        m_strips.push_back(s);

        auto host = std::make_unique<kvdisplay::CDisplayControlHost>();
        const UINT id = kSplitLineFirstGraphId + static_cast<UINT>(i);
        HRESULT hr = host->Create(m_hWnd, ToWindow(s.Graph), kHostStyle, id, graphctl::kClsid,
                                  graphctl::kDispatch, m_sinks[static_cast<size_t>(i)].get(),
                                  [&](IDispatch* g) {
                                      const COLORREF frame = 0x800000;
                                      HRESULT step = graph::SetUpGraph(g, &frame, deep);
                                      // The shared set-up comes first, then this class's own,
                                      // which sets ranges, cursors and plot style for the
                                      // parameter. The graph is passed along because
                                      // GraphControl(i) still gives null at this point.
                                      if (SUCCEEDED(step))
                                          step = SetUpGraph(g, lists, i);
                                      // What the graph refuses ends the set-up.
                                      return FAILED(step) ? E_FAIL : S_OK;
                                  });
        if (FAILED(hr))
            return hr;
        // Stored only after success. On a failure the local pointer destroys the new host, and
        // Build's Teardown removes the strips and hosts made before it.
        m_hosts[static_cast<size_t>(i)] = std::move(host);
        if (m_slot < 0)
            CreateButton(i, s);
    }
    return S_OK;
}

// Each step runs only if those before it succeeded, so the first failure is what the caller gets.
// Axis 1 is x and axis 2 is y throughout this view.
HRESULT CSplitLineView::SetUpGraph(IDispatch* g, const Lists& lists, long position) {
    const CParameterInfo* p = ParameterOf(lists, position);
    if (!p)
        return E_FAIL;
    const long index = m_plots[static_cast<size_t>(position)];
    const bool snapshot = m_owner.ViewRecord().IsSnapshot();
    HRESULT hr = graph::SetUpXAxis(g, m_timePlot, m_gridShown);
    double low = 0, high = 0;
    VerticalRange(*p, index, low, high);
    kvcom::com_ptr<IDispatch> axis, plot;
    if (SUCCEEDED(hr))
        hr = graph::Item(g, graphctl::kAxes, 2, axis.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(axis.get()).Invoke2(graphctl::kAxisRange, R8(low), R8(high));
    if (SUCCEEDED(hr))
        hr = PutText(axis.get(), graphctl::kAxisLabelFormat,
                     IsBoolean(*p) ? L".#" : GetRangeNumberFormat(low, high).c_str());
    // Autoscaling is switched off so that the axis keeps the limits given above instead of
    // following the plotted points.
    if (SUCCEEDED(hr))
        hr = Put(axis.get(), graphctl::kAxisAutoScale, Bool(false));
    if (SUCCEEDED(hr))
        hr = graph::SetUpYAxisGrid(axis.get(), m_gridShown);
    if (SUCCEEDED(hr) && m_cursorsBuilt)
        hr = SetUpCursors(g, lists, position);
    // UpdateDisplay looks this cursor up by name in a snapshot and moves it to the current sample,
    // so it has to exist from the set-up on.
    if (SUCCEEDED(hr) && snapshot)
        hr = graph::AddSampleCursor(g);
    if (SUCCEEDED(hr))
        hr = graph::Item(g, graphctl::kPlots, 1, plot.put());
    // Colour goes by the place in the list, not on the screen: the third plot keeps its 0xCC0000
    // when it is enlarged and becomes the only strip.
    const long colour =
        static_cast<long>(m_slot >= 0 ? PlotColour(m_slot, true)
                                      : PlotColour(m_enlarged ? m_enlargedAt : position, false));
    if (SUCCEEDED(hr))
        hr = PutAll(plot.get(), {{2, I4(0)},
                                 {graphctl::kPlotStyle, I4(1)},
                                 {graphctl::kPlotMode, I2(snapshot ? 2 : 1)},
                                 {graphctl::kPlotColour, I4(colour)}});
    return hr;
}

HRESULT CSplitLineView::LoadPlots(const Lists& lists) {
    if (m_plots.empty())
        return E_FAIL;
    double first = 0, last = 0, current = 0;
    XRange(first, last, current);
    // Every strip's points first, while the record's samples are still in
    // the cache from the walk before, then the graphs.
    const size_t n = m_plots.size();
    // The point buffers are members, so a reload reuses their memory instead of allocating for
    // each strip again.
    m_pointsX.resize(n);
    m_pointsY.resize(n);
    for (size_t i = 0; i < n; ++i) {
        HRESULT hr = m_owner.ViewRecord().GetPlotPoints(m_pointsX[i], m_pointsY[i], m_plots[i]);
        if (FAILED(hr))
            return hr;
    }
    for (long i = 0; i < static_cast<long>(n); ++i) {
        IDispatch* g = GraphControl(i);
        const CParameterInfo* p = ParameterOf(lists, i);
        if (!g || !p)
            return E_FAIL;
        const long index = m_plots[static_cast<size_t>(i)];
        kvcom::com_ptr<IDispatch> plot;
        HRESULT hr = graph::Item(g, graphctl::kPlots, 1, plot.put());
        // The old points are removed first; a reload from OnPaint works on graphs that already
        // hold a series and would otherwise draw it twice.
        if (SUCCEEDED(hr))
            hr = kvatl::DispatchDriver(plot.get()).Invoke0(graphctl::kPlotClear);
        if (SUCCEEDED(hr))
            hr = graph::SetAxisRange(g, 1, first, last);
        double low = 0, high = 0;
        VerticalRange(*p, index, low, high);
        if (SUCCEEDED(hr))
            hr = graph::SetAxisRange(g, 2, low, high);
        if (SUCCEEDED(hr))
            hr = Put(g, graphctl::kPointsPerPlot, I4(kSplitLinePointsPerPlot));
        if (SUCCEEDED(hr))
            hr = graph::AppendSeries(plot.get(), m_pointsX[static_cast<size_t>(i)],
                                     m_pointsY[static_cast<size_t>(i)], kSplitLinePointsPerPlot,
                                     m_timePlot);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Can be called at any time and more than once, since each step copes with what is already gone.
// The sinks and m_plots stay.
void CSplitLineView::Teardown() {
    m_loaded = false;
    m_cursorsBuilt = false;
    // The slots are emptied but the vector keeps its length, because GraphControl and CreateGraphs
    // index it by position.
    for (size_t i = 0; i < m_hosts.size(); ++i)
        m_hosts[i].reset(); // unadvises its sink, releases the graph, destroys the host
    for (HWND b : m_buttons)
        if (::IsWindow(b))
            ::DestroyWindow(b);
    m_buttons.clear();
    m_strips.clear();
    // The fonts were fitted to the strips just dropped. Empty handles make the next UpdateDisplay
    // fit new ones.
    m_labelFont.reset();
    m_valueFont.reset();
}

// ---- Drawing

void CSplitLineView::DrawPlotLabel(HDC dc, const RECT& rect, const std::wstring& text) const {
    RECT box = rect;
    ::InflateRect(&box, -2, -2);
    HGDIOBJ oldFont = m_labelFont ? ::SelectObject(dc, m_labelFont.get()) : nullptr;
    const COLORREF oldColour = ::SetTextColor(dc, kLabelColour);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const std::string ansi = ToAnsi(text);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, ansi.c_str(), static_cast<int>(ansi.size()), &size);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The search starts at the fifth character so that a short first word does not stand alone:
    // "Air Fuel Ratio" splits into "Air Fuel" and "Ratio", "Engine Oil Temp" into "Engine" and
    // "Oil Temp".
    const size_t space = ansi.size() > 4 ? ansi.find(' ', 4) : std::string::npos;
    if (size.cx > box.right - box.left && ansi.size() >= 6 && ansi.size() <= 255 &&
        space != std::string::npos) {
        // Two lines: up to the first space from the fifth character, then the rest.
        RECT upper = box;
        ::DrawTextA(dc, ansi.c_str(), static_cast<int>(space), &upper, format);
        // A label whose only usable space is its last character has no second line to draw.
        if (space + 1 < ansi.size()) {
            RECT lower = box;
            ::OffsetRect(&lower, 0, size.cy);
            const std::string rest = ansi.substr(space + 1);
            ::DrawTextA(dc, rest.c_str(), static_cast<int>(rest.size()), &lower, format);
        }
    } else {
        ::DrawTextA(dc, ansi.c_str(), static_cast<int>(ansi.size()), &box, format);
    }
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

// Composes the box in memory and copies it over in one go, so a value that changes with each
// sample does not flicker between background and text.
void CSplitLineView::DrawValueText(HDC dc, const RECT& rect, const std::wstring& text) const {
    const long w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
    kvcom::unique_hbitmap bitmap(::CreateCompatibleBitmap(dc, w, h));
    if (!memory || !bitmap)
        return;
    // The former bitmap is kept so that it can be put back at the end; GDI does not delete a
    // bitmap that is still selected into a DC, and ours is deleted on return.
    HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
    RECT local{0, 0, w, h};
    ::FillRect(memory.get(), &local, ::GetSysColorBrush(COLOR_BTNFACE));
    DrawCentredLine(memory.get(), local, m_valueFont.get(), text, RGB(0, 0, 0));
    BlitMemoryDC(rect, memory.get(), dc);
    ::SelectObject(memory.get(), old);
}

// Draws frames, labels and values into m_drawDc, which the caller must set first. With pictures
// the graphs are rendered into that DC too; without, their windows are repainted. append adds the
// current sample as one point and has no effect on a snapshot.
HRESULT CSplitLineView::UpdateDisplay(const Lists& lists, bool pictures, bool append) {
    if (m_strips.empty())
        return E_FAIL;
    HDC dc = m_drawDc;
    // Fitting needs a DC and the strip sizes, so it waits for the first draw after a layout. It
    // uses the widest possible texts, which keeps the font size steady while values change; strip
    // 0 stands for all since they are equally large.
    if (!m_labelFont || !m_valueFont) {
        WidestTexts widest;
        BuildWidestParameterTexts(*lists.Sample, *lists.Params, widest);
        auto fit = [&](RECT r, const std::wstring& text) {
            ::InflateRect(&r, -2, -2);
            return CreateFittingFont(
                dc, r, ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
        };
        if (!m_labelFont) {
            RECT upper = m_strips[0].Label;
            // Half the height is used because DrawPlotLabel may need two lines. A widest label of
            // nine characters or more is measured as eight capital Ws, as such a label can be
            // split.
            upper.bottom = upper.top + (upper.bottom - upper.top) / 2;
            m_labelFont.reset(fit(upper, widest.Label.size() >= 9 ? L"WWWWWWWW" : widest.Label));
        }
        if (!m_valueFont)
            m_valueFont.reset(fit(m_strips[0].Value, widest.Value + widest.Units));
    }
    const bool snapshot = m_owner.ViewRecord().IsSnapshot();
    double first = 0, last = 0, current = 0;
    XRange(first, last, current);
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    for (long i = 0; i < static_cast<long>(m_strips.size()); ++i) {
        const Strip& s = m_strips[static_cast<size_t>(i)];
        const CParameterInfo* p = ParameterOf(lists, i);
        if (!p)
            return E_FAIL;
        // Two nested one-pixel frames make a border two pixels thick.
        RECT frame = s.Frame;
        ::FrameRect(dc, &frame, black);
        ::InflateRect(&frame, -1, -1);
        ::FrameRect(dc, &frame, black);
        DrawPlotLabel(dc, s.Label, p->Label.value_or(L""));
        IDispatch* g = GraphControl(i);
        if (!g)
            return E_FAIL;
        const long index = m_plots[static_cast<size_t>(i)];
        const auto texts = CDataRecord::FormatParameterTexts(*lists.Sample, *lists.Params, index);
        const double value =
            CDataRecord::GetParameterPlotValue(*lists.Sample, *lists.Params, index).Value;
        double low = 0, high = 0;
        VerticalRange(*p, index, low, high);
        // The limits are read and set again at each draw, so a change of the automatic or display
        // range shows without a new layout.
        HRESULT hr = graph::SetAxisRange(g, 2, low, high);
        if (SUCCEEDED(hr) && m_cursorsBuilt)
            hr = UpdateCursorTexts(g, lists, i);
        if (FAILED(hr))
            return hr;
        DrawValueText(dc, s.Value, splitcursors::ValueBoxText(texts.Value, texts.Units));
        HWND host = ::GetDlgItem(m_hWnd, static_cast<int>(kSplitLineFirstGraphId + i));
        if (snapshot) {
            kvcom::com_ptr<IDispatch> axis, title, cursor;
            hr = graph::Item(g, graphctl::kAxes, 1, axis.put());
            if (SUCCEEDED(hr))
                hr = GetChildObject(axis.get(), graphctl::kAxisTitle, title.put());
            if (SUCCEEDED(hr))
                hr = kvatl::DispatchDriver(title.get()).Invoke0(graphctl::kRemoveAll);
            kvcom::unique_variant added;
            if (SUCCEEDED(hr))
                hr = kvatl::DispatchDriver(title.get()).Invoke0(graphctl::kAdd, added.put());
            if (SUCCEEDED(hr))
                hr = graph::SetAxisRange(g, 1, first, last);
            if (SUCCEEDED(hr))
                hr = graph::NamedCursor(g, graph::kSampleCursorName, cursor.put());
            if (SUCCEEDED(hr))
                hr = Put(cursor.get(), graphctl::kCursorX, R8(current));
            if (FAILED(hr))
                return hr;
            if (!pictures)
                Repaint(host);
        }
        // For a live record the x range is set only further down, so the picture shows the range
        // that the screen pass before it has set.
        if (pictures)
            RenderPicture(g, graphctl::kPicture, dc, s.Graph);
        if (!snapshot) {
            // The x range moves on before the new point goes in, so that the point falls inside
            // the visible range.
            hr = graph::SetAxisRange(g, 1, first, last);
            if (SUCCEEDED(hr) && append)
                hr = graph::AppendPoint(g, 1, current, value);
            if (FAILED(hr))
                return hr;
            if (!pictures)
                Repaint(host);
        }
    }
    return S_OK;
}

LRESULT CSplitLineView::OnPaint(HDC printDc) {
    PAINTSTRUCT ps{};
    // BeginPaint is right only for a paint that Windows asked for. For printing and page images
    // the DC comes from GetDC, and the end of the method has to release it in the matching way.
    const bool fromSystem = m_mode == PageMode::Screen && !printDc;
    HDC dc = fromSystem ? ::BeginPaint(m_hWnd, &ps) : ::GetDC(m_hWnd);
    HRESULT hr = S_OK;
    Lists lists;
    long frame = 0;
    if (dc && m_loaded && GetPlotLists(lists) &&
        SUCCEEDED(m_owner.ViewRecord().GetCurrentFrame(&frame))) {
        // The strips are drawn in content coordinates; moving the origin shifts them by the scroll
        // position, as ToWindow does for the graph windows.
        if (m_slot < 0 && (m_hBarShown || m_vBarShown))
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        m_drawDc = dc;
        if (m_owner.ViewRecord().IsSnapshot() || m_mode != PageMode::Screen) {
            hr = UpdateDisplay(lists, false, false);
        } else {
            // One point per new frame; a jump or a step back reloads, and a
            // repaint of the same frame appends nothing.
            if (m_lastFrame >= 0 && (frame > m_lastFrame + 1 || frame < m_lastFrame))
                hr = LoadPlots(lists);
            if (SUCCEEDED(hr))
                hr = UpdateDisplay(lists, false, m_lastFrame >= 0 && frame == m_lastFrame + 1);
            m_lastFrame = frame;
        }
        if (SUCCEEDED(hr))
            hr = ComposePageImage(dc, printDc, m_layout, [&](HDC memory) {
                // The second pass draws into the page's memory DC. It passes append as false,
                // since the first pass has already added the point.
                m_drawDc = memory;
                return UpdateDisplay(lists, true, false);
            });
        m_drawDc = nullptr;
    }
    if (fromSystem)
        ::EndPaint(m_hWnd, &ps);
    else if (dc)
        ::ReleaseDC(m_hWnd, dc);
    return FAILED(hr) ? -1 : 0;
}

void CSplitLineView::OnSize() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // m_scrollWindow is set by the first stand-alone layout, so there are no scroll bars to adjust
    // before that.
    if (m_slot < 0 && m_scrollWindow)
        UpdateScrollBars(client.right, client.bottom);
    if (m_inLayout || !m_layoutWanted)
        return;
    // Also after a failed layout: a window that could not take its graphs
    // tries again at its next size.
    SaveCursorState();
    // The cursor state has to be saved before this line, because Teardown destroys the graphs that
    // hold the cursors.
    Teardown();
    Build();
}

// ---- Commands and events

long CSplitLineView::PlotAtPoint(POINT screen) const {
    // Tests the screen rectangles of the graph windows themselves, so a point in the label column
    // or on a button gives -1.
    for (long i = 0; i < static_cast<long>(m_plots.size()) && i < kSplitLineMaxPlots; ++i) {
        HWND host = ::GetDlgItem(m_hWnd, static_cast<int>(kSplitLineFirstGraphId + i));
        RECT r{};
        if (host && ::GetWindowRect(host, &r) && ::PtInRect(&r, screen))
            return i;
    }
    return -1;
}

void CSplitLineView::OnSplitMenu(POINT screen, bool overGraph) {
    HMENU menu = m_owner.GetViewPopupMenu(PopupIndex());
    if (!menu)
        return;
    const CDataRecord& record = m_owner.ViewRecord();
    bool numeric = false, autoOn = false, autoOff = false;
    if (overGraph) {
        const long at = PlotAtPoint(screen);
        if (at >= 0) {
            const long index = m_plots[static_cast<size_t>(at)];
            long enabled = 0, disabled = 0;
            record.GetParameterEnabledState(&enabled, &disabled, index);
            numeric = record.IsNumericParameter(index);
            autoOn = enabled != 0;
            autoOff = disabled != 0;
        } else {
            // No graph lies under the point, so the commands for a single parameter are greyed as
            // in a click beside the graphs.
            overGraph = false;
        }
    }
    long allOn = 0, allOff = 0;
    // If neither flag is set, as when some parameters autoscale and others do not, both commands
    // for all parameters stay available.
    record.GetParametersEnabledState(&allOn, &allOff);
    const bool snapshot = record.IsSnapshot();
    const bool trigger = snapshot && record.HasTriggerFrame();
    auto set = [menu](UINT id, bool enabled) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    auto check = [menu](UINT id, bool checked) {
        ::CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    };
    set(IDM_CHANGE_PARAMETER, overGraph);
    set(IDM_MANUAL_RANGE, overGraph && numeric);
    set(IDM_AUTOSCALE_ON, overGraph && numeric && !autoOn);
    set(IDM_AUTOSCALE_OFF, overGraph && numeric && !autoOff);
    set(IDM_AUTOSCALE_ALL_ON, !allOn);
    set(IDM_AUTOSCALE_ALL_OFF, !allOff);
    const bool alone = m_slot < 0;
    if (alone) {
        set(IDM_TIME_PLOT, trigger);
        check(IDM_TIME_PLOT, m_timePlot);
        set(IDM_GRID_LINES, true);
        check(IDM_GRID_LINES, m_gridShown);
        set(IDM_CURSORS, snapshot);
        check(IDM_CURSORS, m_cursorsShown);
        set(IDM_RESET_CURSORS, m_cursorsShown);
    } else {
        for (UINT id : {IDM_TIME_PLOT, IDM_GRID_LINES, IDM_CURSORS, IDM_RESET_CURSORS})
            set(id, false);
    }
    set(IDM_VIEW_SPLIT_LINE, !alone);
    set(IDM_VIEW_CUSTOM, alone);
    // The chosen command arrives later as WM_COMMAND, which carries no position.
    // OnParameterCommand and OnChangeParameter find their graph from this point.
    m_popupPoint = screen;
    ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    // Set again because messages are still dispatched while the menu is open, and the command that
    // follows must see the point of this menu.
    m_popupPoint = screen;
}

void CSplitLineView::OnParameterCommand(UINT id) {
    // The graph under the point where the menu was opened counts, not the one under the mouse now.
    // The parent gets the command with the parameter's index, not its position, in lParam.
    const long at = PlotAtPoint(m_popupPoint);
    if (at < 0)
        return;
    ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, id, m_plots[static_cast<size_t>(at)]);
}

void CSplitLineView::OnChangeParameter() {
    const long at = PlotAtPoint(m_popupPoint);
    if (at < 0)
        return;
    if (m_slot >= 0) {
        m_owner.ChangeViewParameter(kViewCustomData, m_slot);
        return;
    }
    SaveCursorState();
    // In the enlarged view the hit test can only give 0, so the entry's real place in the list is
    // sent instead.
    m_owner.ChangeViewParameter(kViewSplitLine, m_enlarged ? m_enlargedAt : at);
}

void CSplitLineView::OnGraphMouseUp(short button, short, long, long) {
    if (button != kvdisplay::kRightButton)
        return;
    // The event's own coordinates are ignored; the menu and PlotAtPoint both work in screen
    // coordinates, which the cursor position supplies.
    POINT p{};
    ::GetCursorPos(&p);
    OnSplitMenu(p, true);
}

bool CSplitLineView::OnCommand(UINT id, WORD code) {
    if (id >= kSplitLineFirstButtonId && id < kSplitLineFirstButtonId + kSplitLineMaxPlots) {
        if (code != BN_CLICKED)
            return true;
        // One button serves both ways: it sends 1 with the strip's position to enlarge, or 0 and 0
        // to return to all strips. The parent does the change; nothing is altered here.
        const long position = static_cast<long>(id - kSplitLineFirstButtonId);
        ::PostMessageA(::GetParent(m_hWnd), kMsgSplitLineEnlarge, m_enlarged ? 0 : 1,
                       m_enlarged ? 0 : position);
        return true;
    }
    switch (id) {
    case IDM_AUTOSCALE_ON:
    case IDM_AUTOSCALE_OFF:
    case IDM_MANUAL_RANGE:
        OnParameterCommand(id);
        return true;
    case IDM_CHANGE_PARAMETER:
        OnChangeParameter();
        return true;
    case IDM_RESET_CURSORS:
        OnResetCursors();
        return true;
    default:
        // Other view commands are passed to the parent with lParam 0. The switch comes first, so a
        // command handled above does not get here, and an id outside the range is reported as not
        // handled.
        if (id >= IDM_VIEW_FIRST_COMMAND && id <= IDM_VIEW_LAST_COMMAND) {
            ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, id, 0);
            return true;
        }
        return false;
    }
}

BOOL CSplitLineView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        kvatl::AxWinInit();
        // LR_SHARED leaves the icon in the system's ownership, which is why Teardown does not
        // destroy it.
        m_icon = static_cast<HICON>(::LoadImageA(kvatl::ModuleInstance(),
                                                 MAKEINTRESOURCEA(IDI_SPLIT_LINE_ENLARGE),
                                                 IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
        return TRUE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        // wParam carries a DC when the view is asked to print itself and is zero for an ordinary
        // paint.
        lResult = OnPaint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_RBUTTONUP: {
        POINT p{};
        ::GetCursorPos(&p);
        OnSplitMenu(p, false);
        return TRUE;
    }
    case kMsgShowCursors:
        lResult = OnShowCursors(lParam != 0);
        return TRUE;
    case kMsgShowGrid:
        lResult = OnShowGridLines(lParam != 0);
        return TRUE;
    case WM_DESTROY:
        // WM_DESTROY reaches the view before its child windows are destroyed, so the graphs can
        // still be released in order. Clearing the flag then stops a late size message from
        // building them again, and FALSE lets the normal handling continue.
        Teardown();
        m_layoutWanted = false;
        return FALSE;
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace kvlink
