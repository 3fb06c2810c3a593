/*
 * Draws up to four data items as lines in one strip chart, with a legend row under the chart for
 * each. CreateChart picks the items and builds m_traces and the graph, LoadChartData fills the
 * series, and UpdateData refreshes the value boxes, moves the axis and adds points or shifts the
 * sample cursor. Trace t is tied to plot t + 1 and axis t + 2 throughout, axis 1 being the shared
 * X axis. Loading and updating do nothing until m_created is set, and clearing m_dataLoaded makes
 * a later update or paint load the series again.
 */
#include "obdformats/MultiLineFormatWnd.h"

#include "obdformats/GraphControlIds.h"

#include "SubviewIds.h"

#include "obdcore/EngineeringUnits.h"
#include "obdcore/ValueTexts.h"
#include "obdgdi/GdiHelpers.h"

#include "MeterCalls.h"
#include "SubviewHost.h"
#include "obdformats/FormatWindowIds.h"
#include "obdshared/ComHelpers.h"
#include "kvcom/Variant.h"

#include <mutex>

namespace obdcontrol {

using namespace metercalls;

namespace {
// Longest name the dotted leader may make: a font that hardly grows with a
// dot still ends.
constexpr std::size_t kMaxDottedName = 512;

VARIANT I2(short v) {
    VARIANT r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}
// Borrows the pointer without AddRef. The caller must keep the object alive for the call and must
// not pass the result to VariantClear, which would release a reference that was not taken.
VARIANT Object(IDispatch* d) {
    VARIANT r;
    r.vt = VT_DISPATCH;
    r.pdispVal = d;
    return r;
}
} // namespace

// The base class gets no ECU, item or info of its own, because each trace carries these in
// m_traces.
CMultiLineFormatWnd::CMultiLineFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                                         ISubviewController& controller, CObdDataSet& dataContext,
                                         int subviewNumber, int live, int requestKind,
                                         BOOL timeAxis, CDataItemList& items)
    : CStripChartWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                     nullptr, 0, FALSE, nullptr, IDC_MULTI_LINE_FORMAT, kFormatMultiLine, timeAxis),
      m_items(items) {}

CMultiLineFormatWnd::~CMultiLineFormatWnd() {
    DestroyChart();
}

// Adds dots until the text is wider than the column, so the leader overshoots slightly and
// DrawTextW clips it at the edge. With a width of 100 and dots 3 wide, a name of 95 grows to 98
// and then 101, where the loop stops. A name that is already too wide stays unchanged.
void CMultiLineFormatWnd::PadWithDots(HDC dc, CWString& text, int width) {
    SIZE dot{};
    // Dots without width could never carry the text past the edge; the loop would just fill it up
    // to kMaxDottedName.
    if (!::GetTextExtentPoint32W(dc, L".", 1, &dot) || dot.cx <= 0)
        return;
    SIZE size{};
    while (text.size() < kMaxDottedName &&
           ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size) &&
           size.cx <= width)
        text += L".";
}

// CreateChart fits fonts only while m_labelFont is empty, so a new window size has no effect on
// the text until both are dropped here.
void CMultiLineFormatWnd::DeleteFonts() {
    m_labelFont.reset();
    m_valueFont.reset();
}

void CMultiLineFormatWnd::CreateChart() {
    m_dataLoaded = false;
    m_created = false;
    // Emptied before the early returns below: with nothing to show or no client area, the window
    // has no traces and m_created stays false, so updates and loading do nothing.
    m_traces.clear();
    const bool showAll = m_viewSettings.showUnsupported != 0;
    std::vector<const CDataItem*> shown;
    // Takes the first four items in list order, skipping unsupported ones unless the view shows
    // them. The pointers are borrowed from m_items, so an item must live as long as the trace made
    // from it. The cap also bounds the index into kTraceColours.
    for (const auto& item : m_items.Items())
        if (item && (item->supported || showAll) && shown.size() < 4)
            shown.push_back(item.get());
    if (shown.empty())
        return;
    ::GetClientRect(m_hWnd, &m_clientRect);
    if (m_clientRect.right <= m_clientRect.left || m_clientRect.bottom <= m_clientRect.top)
        return;
    m_frame = m_clientRect;
    ::InflateRect(&m_frame, -10, -10);
    RECT chart = m_frame;
    ::InflateRect(&chart, -5, -5);
    // Leaves 10 pixels plus 21 for each legend row. In a client area of 400 by 300 the frame is
    // 10..390 by 10..290 and the chart starts as 15..385 by 15..285; three traces take 73 pixels,
    // so its bottom moves to 212 and the rows start at 217, 238 and 259.
    chart.bottom -= 10 + 21 * static_cast<int>(shown.size());

    // The legend: one row per trace below the chart.
    HDC screen = ::GetDC(m_hWnd);
    HGDIOBJ oldFont = nullptr;
    const int x0 = m_frame.left + 5, width = m_frame.right - m_frame.left;
    m_traces.resize(shown.size());
    for (std::size_t t = 0; t < shown.size(); ++t) {
        MultiLineTrace& tr = m_traces[t];
        const int top = chart.bottom + 5 + 21 * static_cast<int>(t);
        // The row spans 60 percent of the frame width, and the value box takes its last quarter.
        // With x0 = 15 and a width of 380, the row ends at 243, the name starts at 37 and the
        // value box at 186. The name rectangle runs on under the value box, which PaintContent
        // draws later and so on top.
        tr.row = RECT{x0, top, x0 + width * 60 / 100, top + 20};
        tr.swatch = RECT{x0, top, x0 + 20, top + 20};
        tr.name = RECT{tr.swatch.right + 2, top, tr.row.right, top + 20};
        tr.valueBox = RECT{x0 + (tr.row.right - x0) * 75 / 100, top, tr.row.right, top + 20};
        // All rows have the same size, so the fonts are fitted once, on the first. Selecting the
        // label font here also matters for PadWithDots, which measures every name with the font
        // that is in the DC.
        if (t == 0 && screen && !m_labelFont) {
            RECT r = tr.name;
            ::InflateRect(&r, -2, -2);
            m_labelFont.reset(FitTextFont(screen, r, meterlook::kTitleSample, FALSE));
            r = tr.valueBox;
            ::InflateRect(&r, -2, -2);
            m_valueFont.reset(FitTextFont(screen, r, meterlook::kValueSample, FALSE));
            if (m_labelFont)
                oldFont = ::SelectObject(screen, m_labelFont.get());
        }
        tr.item = shown[t];
        // Together with valid = FALSE this makes the first reading count as changed, whatever its
        // raw value is.
        tr.lastRaw = 0x80000000;
        tr.valid = FALSE;
        // An item missing from the catalog keeps a null info. It still gets a row and a plot, but
        // no name from the catalog and no unit, and UpdateData skips its value.
        const auto found = m_catalog.find(tr.item->itemId);
        tr.info = found != m_catalog.end() ? found->second.get() : nullptr;
        CWString shortName;
        if (tr.info)
            tr.info->GetShortName(shortName);
        CEcuRecord* ecu = tr.item->ecu;
        CWString name;
        if (ecu && m_viewSettings.showEcuIdColumn) {
            CWString id, ecuName;
            ecu->FormatEcuId(id);
            ecu->FormatEcuName(ecuName);
            tr.nameText = id + L" " + ecuName + L" " + shortName;
        } else if (ecu && m_viewSettings.showEcuTypeColumn) {
            CWString ecuName;
            ecu->FormatEcuName(ecuName);
            tr.nameText = ecuName + L" " + shortName;
        } else {
            tr.nameText = shortName;
        }
        if (screen)
            PadWithDots(screen, tr.nameText, tr.name.right - tr.name.left);
        tr.unitText.clear();
        if (tr.info)
            tr.info->GetUnitText(tr.unitText);
        tr.valueText.clear();
    }
    if (screen) {
        // The label font must leave the DC before the DC is released, since m_labelFont owns it
        // and may delete it later.
        if (oldFont)
            ::SelectObject(screen, oldFont);
        ::ReleaseDC(m_hWnd, screen);
    }

    const short mode = m_live ? 1 : 2;
    // Each step runs only while the previous ones succeeded, so the first failure ends the setup
    // and is what CreateGraph gets back.
    CreateGraph(chart, m_grid, FALSE, [&](IDispatch* graph) -> HRESULT {
        kvcom::com_ptr<IDispatch> axes, plots;
        HRESULT hr = GetChildObject(graph, graphctl::kAxes, axes.put());
        if (SUCCEEDED(hr))
            hr = GetChildObject(graph, graphctl::kPlots, plots.put());
        for (std::size_t t = 0; SUCCEEDED(hr) && t < m_traces.size(); ++t) {
            const COLORREF colour = stripchart::kTraceColours[t];
            kvcom::com_ptr<IDispatch> axis, plot, ticks;
            // The first trace uses axis 2 and plot 1, which the graph already has; the others add
            // one axis and one plot each. Adding them in trace order is what makes the t + 2 and t
            // + 1 numbering in LoadChartData and UpdateData hold.
            if (t == 0) {
                const VARIANT two = I2(2), one = I2(1);
                hr = CallObject(axes.get(), graphctl::kItem, &two, axis.put());
                if (SUCCEEDED(hr))
                    hr = CallObject(plots.get(), graphctl::kItem, &one, plot.put());
            } else {
                hr = CallObject(axes.get(), graphctl::kAdd, nullptr, axis.put());
                if (SUCCEEDED(hr))
                    hr = CallObject(plots.get(), graphctl::kAdd, nullptr, plot.put());
            }
            // Every plot is bound to its own Y axis, so items with very different ranges can share
            // the chart. The axis pointer is only lent for this call.
            if (SUCCEEDED(hr))
                hr = PutAll(plot.get(), {{graphctl::kPlotMode, I2(mode)},
                                         {graphctl::kPlotYAxis, Object(axis.get())}});
            if (SUCCEEDED(hr))
                hr = PutText(axis.get(), graphctl::kAxisLabelFormat, L".");
            // Automatic scaling would compete with the range that UpdateData sets through
            // SetYRange.
            if (SUCCEEDED(hr))
                hr = Put(axis.get(), graphctl::kAxisAutoScale, Bool(false));
            if (SUCCEEDED(hr))
                hr = PutAll(plot.get(), {{11, Bool(true)},
                                         {2, I4(0)},
                                         {graphctl::kPlotStyle, I4(1)},
                                         {graphctl::kPlotColour, I4(static_cast<long>(colour))}});
            if (SUCCEEDED(hr))
                hr = GetChildObject(axis.get(), graphctl::kAxisTicks, ticks.put());
            // The ticks get the same colour value as the plot, which ties each scale to its line.
            if (SUCCEEDED(hr))
                hr = PutAll(ticks.get(), {{17, Bool(true)},
                                          {19, I4(static_cast<long>(colour))},
                                          {18, Bool(true)},
                                          {20, I4(static_cast<long>(colour))}});
        }
        return hr;
    });
}

void CMultiLineFormatWnd::LoadChartData() {
    if (!m_created)
        return;
    {
        // The lock is held for the whole load, so the X range and all series come from the same
        // state of the data set.
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        double first = 0, last = 0, current = 0;
        // Without a range m_dataLoaded stays false, and the next update or paint tries again.
        if (!GetXRange(first, last, current))
            return;
        m_first = first;
        m_last = last;
        const bool time = IsTimeAxis();
        const double sf = stripchart::ToGraphX(first, time), sl = stripchart::ToGraphX(last, time);
        for (std::size_t t = 0; t < m_traces.size(); ++t) {
            const MultiLineTrace& tr = m_traces[t];
            LoadSeries(static_cast<int>(t) + 1, static_cast<int>(t) + 2, tr.item->ecuId,
                       tr.item->itemId, tr.info, t == 0, sf, sl);
        }
        // Only a recorded view has a sample cursor to place; a live chart shows the current sample
        // as the end of its lines.
        if (!m_live) {
            kvcom::com_ptr<IDispatch> cursor;
            if (SUCCEEDED(Cursor(stripchart::kSampleCursorName, cursor.put())))
                SetCursorX(cursor.get(), stripchart::ToGraphX(current, time));
        }
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_dataLoaded = true;
}

void CMultiLineFormatWnd::UpdateData() {
    if (!m_created)
        return;
    std::unique_lock<std::recursive_mutex> lock(m_dataSet.Lock());
    const std::int32_t tick = m_dataSet.GetTickOfKind(m_requestKind);
    // Must be worked out before m_lastTick is overwritten below. A cleared m_valueShown counts as
    // a new frame even if the tick is the same, which is how ReloadAll forces a full pass.
    const bool newFrame = !(m_valueShown && tick == m_lastTick);
    if (!m_dataSet.GetFrameOfKind(m_requestKind))
        return;
    m_lastTick = tick;
    if (!m_dataLoaded) {
        // Releases this hold during the load; LoadChartData takes the lock itself.
        lock.unlock();
        LoadChartData();
        lock.lock();
    }
    // Frames may have come meanwhile: the newest one is read again.
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    for (MultiLineTrace& tr : m_traces) {
        if (!frame || !tr.info)
            continue;
        const auto* set = dynamic_cast<const CCurrentDataSet*>(frame->FindEcuEntry(tr.item->ecuId));
        bool found = false;
        std::uint32_t raw = 0;
        double value = 0;
        CWString text;
        // Looks the item up in the entry of its own ECU, because the traces may belong to
        // different ECUs. If the frame has no such entry, set is null.
        FormatItemValueText(tr.item->itemId, set, *tr.info, found, raw, &text, value);
        const BOOL wasValid = tr.valid;
        tr.valid = found ? TRUE : FALSE;
        tr.value = value;
        bool changed = false;
        if (found) {
            // An unchanged raw value keeps its text and avoids a repaint. This holds only if the
            // last reading was valid, so clearing valid is enough to have the text formatted
            // again, for example after a change of unit.
            if (!(raw == tr.lastRaw && wasValid)) {
                tr.lastRaw = raw;
                tr.valueText = text;
                changed = true;
            }
        } else if (wasValid || tr.valueText != m_noValueText) {
            // The box is repainted only if it did not already show the text for a missing value.
            changed = tr.valueText != m_noValueText;
            tr.valueText = m_noValueText;
        }
        if (changed || !m_valueShown)
            ::InvalidateRect(m_hWnd, &tr.valueBox, FALSE);
    }
    m_valueShown = TRUE;
    double first = 0, last = 0, current = 0;
    const BOOL haveRange = GetXRange(first, last, current);
    // From here only values already copied out are used, so the calls into the graph run without
    // this hold on the lock.
    lock.unlock();
    if (!haveRange)
        return;
    const bool moved = stripchart::RangeMoved(m_first, m_last, first, last);
    // A live chart has nothing to do if neither the frame nor the range changed. A recorded one
    // goes on, since its cursor may still have to move.
    if (!(moved || newFrame || !m_live))
        return;
    m_first = first;
    m_last = last;
    const bool time = IsTimeAxis();
    if (moved)
        SetAxisRange(1, stripchart::ToGraphX(first, time), stripchart::ToGraphX(last, time));
    const double x = stripchart::ToGraphX(current, time);
    for (std::size_t t = 0; t < m_traces.size(); ++t) {
        const MultiLineTrace& tr = m_traces[t];
        SetYRange(static_cast<int>(t) + 2, tr.info);
        // The newFrame test keeps a shift of the range alone from adding the same sample twice.
        // Unsupported items and missing values leave no point.
        if (m_live && newFrame && tr.item->supported && tr.valid)
            AppendPoint(static_cast<int>(t) + 1, x, tr.value);
    }
    if (!m_live) {
        kvcom::com_ptr<IDispatch> cursor;
        if (SUCCEEDED(Cursor(stripchart::kSampleCursorName, cursor.put())))
            SetCursorX(cursor.get(), x);
    }
}

void CMultiLineFormatWnd::PaintContent(HDC dc, const RECT&) {
    // Covers the case where no update has managed to load the series yet.
    if (!m_dataLoaded)
        LoadChartData();
    PaintFrame(dc, m_frame);
    ::SetTextColor(dc, meterlook::kTitle);
    if (m_labelFont)
        ::SelectObject(dc, m_labelFont.get());
    for (std::size_t t = 0; t < m_traces.size(); ++t) {
        const MultiLineTrace& tr = m_traces[t];
        RECT r = tr.name;
        ::DrawTextW(dc, tr.nameText.c_str(), static_cast<int>(tr.nameText.size()), &r,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        kvatl::unique_hbrush swatch(::CreateSolidBrush(stripchart::kTraceColours[t]));
        ::FillRect(dc, &tr.swatch, swatch.get());
    }
    if (m_valueFont)
        ::SelectObject(dc, m_valueFont.get());
    for (const MultiLineTrace& tr : m_traces) {
        const RECT& b = tr.valueBox;
        ::Rectangle(dc, b.left, b.top, b.right, b.bottom);
        RECT edge = b;
        ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        RECT text = b;
        ::InflateRect(&text, -2, -2);
        text.left += 4;
        // The unit is joined on at paint time, so a change of unit has to refresh unitText and
        // also invalidate the box.
        const CWString shown = tr.valueText + L" " + tr.unitText;
        ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    RenderChart(dc);
}

void CMultiLineFormatWnd::ShowContextMenu(POINT at) {
    // The point must be in client coordinates, like the rows. A hit is kept in m_selected for
    // BuildContextMenu, OnMenuCommand and GetSelectedItems; a miss sets -1, so no earlier choice
    // lingers.
    for (std::size_t t = 0; t < m_traces.size(); ++t)
        if (::PtInRect(&m_traces[t].row, at)) {
            m_selected = static_cast<int>(t);
            PostContextRequest();
            return;
        }
    m_selected = -1;
    ::PostMessageW(m_hWnd, WM_SUBVIEW_CONTEXT, 0, 0);
}

void CMultiLineFormatWnd::BuildContextMenu(HMENU popup) {
    // Checked against the current traces because a rebuild may leave fewer of them than when the
    // row was picked.
    const bool selected = m_selected >= 0 && m_selected < static_cast<int>(m_traces.size());
    if (!popup)
        return;
    if (selected) {
        const MultiLineTrace& tr = m_traces[static_cast<std::size_t>(m_selected)];
        PrepareMenu(popup, FormatCommand(kFormatMultiLine), tr.item->itemId, tr.info, m_noUnitText);
        return;
    }
    // No trace: only "Data Format" is prepared.
    if (HMENU formats = ::GetSubMenu(popup, FORMAT_MENU_DATA_FORMAT))
        for (UINT id = 121; id <= 128; ++id)
            ::EnableMenuItem(formats, id, MF_BYCOMMAND | (id == 128 ? MF_GRAYED : MF_ENABLED));
}

void CMultiLineFormatWnd::ReloadAll() {
    // Clearing both flags makes UpdateData load the series again and treat the present frame as
    // new. With no frame available it returns early, and the load is left to the next paint.
    m_dataLoaded = false;
    m_valueShown = FALSE;
    UpdateData();
}

void CMultiLineFormatWnd::OnMenuCommand(HMENU popup, UINT command) {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_traces.size()))
        return;
    MultiLineTrace& tr = m_traces[static_cast<std::size_t>(m_selected)];
    const std::int32_t unit = UnitOfCommand(popup, command);
    if (!unit || !tr.info)
        return;
    tr.info->SetUnit(unit);
    tr.unitText.clear();
    tr.info->GetUnitText(tr.unitText);
    // The raw value does not change with the unit, so the trace has to be marked stale before
    // ReloadAll or the old text would stay. The reference remains good, as reloading does not
    // resize m_traces.
    tr.lastRaw = 0x80000000;
    tr.valid = FALSE;
    ReloadAll();
    ::InvalidateRect(m_hWnd, &tr.valueBox, TRUE);
    m_controller.SetModified();
}

BOOL CMultiLineFormatWnd::SetUnitSystem(int system) {
    BOOL changed = FALSE;
    bool handled = false;
    for (MultiLineTrace& tr : m_traces) {
        if (!HasUnits(tr.info))
            continue;
        const std::int32_t id = tr.item->itemId;
        // System 1 selects English units and any other value metric ones. An item for which the
        // target is 0 keeps its unit.
        const std::int32_t target = system == 1 ? GetEnglishUnit(id) : GetMetricUnit(id);
        if (!target)
            continue;
        handled = true;
        if (target != tr.info->currentUnit) {
            tr.info->SetUnit(target);
            changed = TRUE;
        }
        tr.unitText.clear();
        tr.info->GetUnitText(tr.unitText);
        tr.lastRaw = 0x80000000;
        tr.valid = FALSE;
    }
    // Reloads even if every trace already had the wanted unit; the result is then still FALSE,
    // because it reports only real changes.
    if (handled)
        ReloadAll();
    return changed;
}

// Reports the items that have a trace, so hidden unsupported items and those past the fourth are
// not in the result.
void CMultiLineFormatWnd::GetItems(CDataItemList& out) {
    out.Clear();
    for (const MultiLineTrace& tr : m_traces)
        out.AddCopy(*tr.item);
}

void CMultiLineFormatWnd::GetSelectedItems(CDataItemList& out) {
    out.Clear();
    if (m_selected >= 0 && m_selected < static_cast<int>(m_traces.size()))
        out.AddCopy(*m_traces[static_cast<std::size_t>(m_selected)].item);
}

void CMultiLineFormatWnd::ResetValues() {
    // Marking the traces stale makes the next reading rewrite the text even if its raw value is
    // the same.
    for (MultiLineTrace& tr : m_traces)
        tr.valid = FALSE;
    ResetValueState();
}

// The order matters: the old graph and fonts go first, then CreateChart lays out the present
// client size, and UpdateData fills the new chart, whose m_dataLoaded is false.
void CMultiLineFormatWnd::Rebuild() {
    DestroyChart();
    DeleteFonts();
    CreateChart();
    UpdateData();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Renews the value texts but keeps the loaded series; ReloadAll is the one that loads them again.
void CMultiLineFormatWnd::Refresh() {
    for (MultiLineTrace& tr : m_traces)
        tr.valid = FALSE;
    UpdateData();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

} // namespace obdcontrol
