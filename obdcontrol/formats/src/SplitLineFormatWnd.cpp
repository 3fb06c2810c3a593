/*
 * Draws one data item as a strip chart with its title and value in panels on the left, and for
 * recorded data a sample cursor, two measuring cursors and grid lines. CreateChart builds the
 * graph, LoadChartData fills it, and UpdateData follows new frames or moves the sample cursor.
 * Cursors, labels and plots are addressed by index, so the counters in this class must match the
 * graph's collections; ClearChartState resets them with the graph. Positions of the measuring
 * cursors live in m_settings: ShowCursors restores them, OnCursorMoved stores them, and each paint
 * writes their labels anew.
 */
#include "obdformats/SplitLineFormatWnd.h"

#include "obdformats/GraphControlIds.h"

#include "obdcore/EngineeringUnits.h"
#include "obdcore/FormatItemLists.h"
#include "obdshared/FormatHelpers.h"
#include "obdgdi/GdiHelpers.h"

#include "obdformats/FormatCommandIds.h"

#include "MeterCalls.h"
#include "SubviewHost.h"
#include "obdformats/FormatWindowIds.h"
#include "obdshared/ComHelpers.h"
#include "kvcom/Variant.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace obdcontrol {

using namespace metercalls;

namespace splitline {

// For an X range of 100 to 300 and a Y range of -40 to 215, the point is compared with the centre
// (200, 87.5).
int GetAnnotationPlacement(double x, double y, double first, double last, double low, double high) {
    // The middle of the visible area, also when it does not start at 0.
    return kvdisplay::graph::LabelPlacement(x, y, (first + last) * 0.5, (low + high) * 0.5);
}

// Only positive values up to kNotSet count as unset. Zero and negative values are real positions,
// since frames before the trigger have negative numbers.
bool IsUnset(double v) {
    return v > 0 && v <= CSplitLineScale::kNotSet;
}

} // namespace splitline

namespace {
VARIANT I2(short v) {
    VARIANT r;
    r.vt = VT_I2;
    r.iVal = v;
    return r;
}
// Gives 0 for a null object, a failed read or a value that cannot be converted to a double. The
// conversion is done in place, so the one VariantClear frees whatever v holds at the end.
double ReadDouble(IDispatch* d, DISPID id) {
    VARIANT v;
    ::VariantInit(&v);
    double out = 0;
    if (d && SUCCEEDED(kvatl::DispatchDriver::GetProperty(d, id, &v)) &&
        SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_R8)))
        out = v.dblVal;
    ::VariantClear(&v);
    return out;
}
// A failed measurement gives 0 for the width and the height, because size starts at zero.
int TextWidth(HDC dc, const CWString& s, int* height = nullptr) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    if (height)
        *height = size.cy;
    return size.cx;
}
// The first space at index 4 or later, before the last character.
std::size_t SplitPoint(const CWString& s) {
    // Starting at index 4 avoids very short first lines: "Air Flow Rate" splits at index 8 into
    // "Air Flow" and "Rate", not after "Air". A space that ends the text is refused, as nothing
    // would follow it.
    const std::size_t at = s.find(L' ', 4);
    return at != CWString::npos && at + 1 < s.size() ? at : CWString::npos;
}
} // namespace

CSplitLineFormatWnd::CSplitLineFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                                         ISubviewController& controller, CObdDataSet& dataContext,
                                         int subviewNumber, int live, int requestKind,
                                         CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                                         CDdpInfo* info, int key, COLORREF colour,
                                         CSplitLineItemList* entry, BOOL timeAxis)
    : CStripChartWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                     ecu, ddp, available, info, key, kFormatSplitLine, timeAxis),
      m_colour(colour), m_entry(entry) {
    // The settings found here are borrowed from m_entry, which must outlive this window. Without
    // them ShowCursors and OnCursorMoved do nothing.
    if (m_entry)
        m_settings = m_entry->FindEntryByKeyPair(m_ecuId, m_ddp);
}

CSplitLineFormatWnd::~CSplitLineFormatWnd() {
    DestroyControls();
}

void CSplitLineFormatWnd::ClearChartState() {
    m_created = false;
    m_dataLoaded = false;
    m_gridShown = false;
    m_sampleCursor = false;
    m_cursorsShown = false;
    // The count starts at 1 for the main plot. For the cursor and label indices below, 0 means
    // there is none.
    m_plotCount = 1;
    m_differencePlot = 0;
    m_sampleIndex = m_cursorA = m_cursorB = m_cursorCount = 0;
    m_labelA = m_labelB = m_labelDifference = m_labelCount = 0;
}

void CSplitLineFormatWnd::DestroyControls() {
    DestroyChart();
    ClearChartState();
}

// Returns the number of lines used, 1 to 3. A narrow panel turns "Intake Manifold Absolute
// Pressure" into "Intake", "Manifold" and "Absolute Pressure". The third line is not measured, so
// it may still be too wide. Titles under 6 or over 254 characters, and those without a usable
// space, stay on one line.
int CSplitLineFormatWnd::WrapTitle(HDC dc, const CWString& title, int width, CWString lines[3]) {
    lines[0] = title;
    lines[1].clear();
    lines[2].clear();
    if (TextWidth(dc, title) <= width || title.size() < 6 || title.size() > 254)
        return 1;
    const std::size_t at = SplitPoint(title);
    if (at == CWString::npos)
        return 1;
    lines[0] = title.substr(0, at);
    lines[1] = title.substr(at + 1);
    if (lines[1].size() < 6 || TextWidth(dc, lines[1]) <= width)
        return 2;
    const std::size_t again = SplitPoint(lines[1]);
    if (again == CWString::npos)
        return 2;
    lines[2] = lines[1].substr(again + 1);
    lines[1] = lines[1].substr(0, again);
    return 3;
}

void CSplitLineFormatWnd::CreateChart() {
    // Done before the early return, so a window without area is left with m_created false and the
    // loading and updating methods skip it.
    ClearChartState();
    m_differenceLabel = true;
    // Subtracting two on/off states says nothing, so such an item gets no difference label.
    if (m_info && m_info->dataType == kDdpBoolean)
        m_differenceLabel = false;
    if (m_info && m_info->dataType == kDdpInteger && m_info->defaultUnit == 2)
        m_differenceLabel = false; // an enumeration has no difference
    ::GetClientRect(m_hWnd, &m_clientRect);
    if (m_clientRect.right <= m_clientRect.left || m_clientRect.bottom <= m_clientRect.top)
        return;
    RECT r = m_clientRect;
    // Keeps a minimum height for the layout. In a lower window the lower part of the chart falls
    // outside the client area instead of being squeezed.
    r.bottom = std::max<LONG>(r.bottom, 140);
    ::InflateRect(&r, -10, -10);
    m_frame = r;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Sizes the chart in percent of the frame and then shifts it right to clear the panels. With a
    // client area of 400 by 300, w is 380 and h is 280: the rectangle 10..295 by 10..270 moves by
    // 91 and 11 to 101..386 by 21..281.
    RECT c{r.left, r.top, r.left + w * 75 / 100, r.top + h * 93 / 100};
    ::OffsetRect(&c, std::max(0, w * 25 / 100 - 4), h * 4 / 100);
    // Limits the left column in wide windows. Only the left edge is moved back, so the chart gains
    // the width. With w = 800 it starts at 160, while the panels end at 148.
    if (c.left - r.left > 150)
        c.left = r.left + 150;
    auto panel = [&](int height, int down) {
        RECT p{r.left, r.top, r.left + w * 24 / 100 - 2, r.top + h * height / 100};
        ::OffsetRect(&p, 2, h * down / 100);
        if (p.right - p.left > 150)
            p.right = 148;
        return p;
    };
    // The arguments are the height and the distance from the top, in percent. With h = 280 the
    // title panel covers 38..150 and the value panel 164..206, so they do not overlap.
    m_titleRect = panel(40, 10);
    m_valueRect = panel(15, 55);

    const bool grid = m_gridOption && !m_live;
    m_gridShown = grid;
    const short mode = m_live ? 1 : 2;
    // Sets up axis 2 and the main plot, stopping at the first failure. Without m_info the axis
    // keeps the range it came with.
    HRESULT hr = CreateGraph(c, grid, TRUE, [&](IDispatch*) -> HRESULT {
        kvcom::com_ptr<IDispatch> axis, plot;
        HRESULT step = Item(graphctl::kAxes, 2, axis.put());
        if (SUCCEEDED(step) && m_info) {
            double low = 0, high = 0;
            m_info->GetDisplayRange(low, high);
            step =
                kvatl::DispatchDriver(axis.get()).Invoke2(graphctl::kAxisRange, R8(low), R8(high));
        }
        if (SUCCEEDED(step))
            step = Put(axis.get(), graphctl::kAxisAutoScale, Bool(false));
        if (SUCCEEDED(step))
            step = kvdisplay::graph::SetUpYAxisGrid(axis.get(), grid);
        if (SUCCEEDED(step))
            step = Item(graphctl::kPlots, m_mainPlot, plot.put());
        if (SUCCEEDED(step))
            step = PutAll(plot.get(), {{2, I4(0)},
                                       {graphctl::kPlotStyle, I4(1)},
                                       {graphctl::kPlotMode, I2(mode)},
                                       {graphctl::kPlotColour, I4(static_cast<long>(m_colour))}});
        return step;
    });
    // The sample cursor is counted as number 1, so the pair added by ShowCursors becomes 2 and 3.
    if (SUCCEEDED(hr) && !m_live) {
        m_sampleCursor = true;
        m_sampleIndex = 1;
        m_cursorCount = 1;
    }
    // Title font, fitted to the upper half of the title panel.
    HDC screen = ::GetDC(m_hWnd);
    if (screen) {
        RECT half{m_titleRect.left, m_titleRect.top, m_titleRect.right,
                  m_titleRect.top + (m_titleRect.bottom - m_titleRect.top) / 2};
        ::InflateRect(&half, -2, -2);
        // An existing font is kept, which is why RebuildChart drops it first to get one for the
        // new size.
        if (!m_titleFont)
            m_titleFont.reset(FitTextFont(screen, half, L"WWWWWWWWW", FALSE));
        // The title has to be built before it is wrapped, and wrapped with the title font
        // selected, or the breaks would not fit the text that DrawTitle paints.
        BuildTitle();
        HGDIOBJ old = m_titleFont ? ::SelectObject(screen, m_titleFont.get()) : nullptr;
        m_lineCount = WrapTitle(screen, m_title, m_titleRect.right - m_titleRect.left, m_lines);
        // An empty title is measured as "W", so the line height still comes from a real character.
        TextWidth(screen, m_title.empty() ? CWString(L"W") : m_title, &m_lineHeight);
        if (old)
            ::SelectObject(screen, old);
        ::ReleaseDC(m_hWnd, screen);
    }
    m_created = SUCCEEDED(hr);
}

// The cursors can come back only after CreateChart, because they need the new graph and the fresh
// counters. The grid needs no such step, as CreateChart applies m_gridOption itself.
void CSplitLineFormatWnd::RebuildChart() {
    DestroyControls();
    DeleteFonts();
    CreateChart();
    if (!m_live && m_cursorsOption)
        ShowCursors();
    ResetValueState();
    UpdateData();
}

void CSplitLineFormatWnd::LoadChartData() {
    if (!m_created)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        double first = 0, last = 0, current = 0;
        // Without a range m_dataLoaded stays false, so a later update or paint tries again.
        if (!GetXRange(first, last, current))
            return;
        m_first = first;
        m_last = last;
        const bool time = IsTimeAxis();
        const std::int32_t count =
            LoadSeries(m_mainPlot, 2, m_ecuId, m_ddp, m_info, true,
                       stripchart::ToGraphX(first, time), stripchart::ToGraphX(last, time));
        // The cursor is moved only if the series got points.
        if (!m_live && m_sampleCursor && count > 0) {
            kvcom::com_ptr<IDispatch> cursor;
            if (SUCCEEDED(Item(graphctl::kCursors, m_sampleIndex, cursor.put())))
                SetCursorX(cursor.get(), stripchart::ToGraphX(current, time));
        }
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_dataLoaded = true;
}

void CSplitLineFormatWnd::UpdateData() {
    if (!m_created)
        return;
    // Taken before RefreshValue, which may move m_lastTick on; the test below needs the tick of
    // the previous update.
    const std::int32_t remembered = m_lastTick;
    RefreshValue();
    if (!m_dataLoaded) {
        // The load already covers the current frame, so appending it as well would double the last
        // point.
        LoadChartData();
        return;
    }
    double first = 0, last = 0, current = 0;
    std::int32_t tick = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        tick = m_dataSet.GetTickOfKind(m_requestKind);
        if (!GetXRange(first, last, current))
            return;
    }
    const bool moved = stripchart::RangeMoved(m_first, m_last, first, last);
    // A live chart has nothing to do without a new frame or a shifted range. A recorded one goes
    // on, because the current position may have changed within the same range.
    if (remembered == tick && !moved && m_live)
        return;
    m_first = first;
    m_last = last;
    const bool time = IsTimeAxis();
    if (moved)
        SetAxisRange(1, stripchart::ToGraphX(first, time), stripchart::ToGraphX(last, time));
    SetYRange(2, m_info);
    // A live chart grows by one point, while a recorded one already has its points and only moves
    // the cursor. Without a valid value neither happens.
    if (m_available && m_valid) {
        const double x = stripchart::ToGraphX(current, time);
        if (m_live) {
            AppendPoint(m_mainPlot, x, m_value);
        } else if (m_sampleCursor) {
            kvcom::com_ptr<IDispatch> cursor;
            if (SUCCEEDED(Item(graphctl::kCursors, m_sampleIndex, cursor.put())))
                SetCursorX(cursor.get(), x);
        }
    }
    ::InvalidateRect(m_hWnd, &m_valueRect, FALSE);
}

void CSplitLineFormatWnd::ResetValues() {
    m_dataLoaded = false;
    ResetValueState();
}

void CSplitLineFormatWnd::Refresh() {
    // A window format of 1 means a time axis. Switching between frames and time changes all X
    // values, so the chart is rebuilt; otherwise loading the series again is enough.
    const BOOL time = m_dataSet.triggerSettings.windowFormat == 1 ? TRUE : FALSE;
    if (time == m_timeAxis) {
        m_dataLoaded = false;
        m_valueShown = FALSE;
        // Moves the remembered tick out of the way, so the present frame is taken as new by the
        // next update.
        m_lastTick = static_cast<std::int32_t>(0x80000000);
        LoadChartData();
    } else {
        m_timeAxis = time;
        RebuildChart();
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSplitLineFormatWnd::OnRecordReset() {
    // Must come first: the steps below show things that belong to recorded data only.
    m_live = 0;
    // A chart built live has no sample cursor yet. It is added before the measuring pair so that
    // it gets number 1, which is what HideCursors assumes when it sets the count back to 1.
    if (m_created && !m_sampleCursor && SUCCEEDED(AddSampleCursor(Graph()))) {
        m_sampleCursor = true;
        m_sampleIndex = ++m_cursorCount;
    }
    if (m_cursorsOption)
        ShowCursors();
    if (m_gridOption)
        ShowGridLines();
    Refresh();
}

// Gives the time of a frame relative to the trigger, which is position 0. With the trigger at
// 5000, a frame stamped 4200 gives -800. The subtraction is done in 64 bits, so it cannot overflow
// 32. A missing frame gives 0.
double CSplitLineFormatWnd::FrameTimeAt(std::int32_t position) const {
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    const CResultFrame* at = m_dataSet.Active().GetFrameAt(position);
    const CResultFrame* trigger = m_dataSet.Active().GetFrameAt(0);
    if (!at || !trigger)
        return 0;
    return static_cast<double>(std::int64_t{at->timeStamp} - trigger->timeStamp);
}

void CSplitLineFormatWnd::ShowCursors() {
    // The early return on m_cursorsShown keeps a second call from adding another pair and
    // upsetting the indices.
    if (m_cursorsShown || !m_host.Host() || !m_settings || !Graph())
        return;
    double first = 0, last = 0, current = 0;
    const BOOL range = GetXRange(first, last, current);
    double low = 0, high = 0;
    if (m_info)
        m_info->GetDisplayRange(low, high);
    const bool time = IsTimeAxis();
    auto place = [&](int& index, double storedX, double storedY, bool second) {
        kvcom::com_ptr<IDispatch> cursor;
        index = ++m_cursorCount;
        if (FAILED(Add(graphctl::kCursors, cursor.put())))
            return;
        PutAll(cursor.get(), {{5, I4(4)}, {7, I4(16)}, {4, I4(0)}, {3, I4(1)}, {7, I4(10)}});
        if (second)
            PutAll(cursor.get(), {{4, I4(0)}, {3, I4(1)}, {7, I4(10)}});
        double x = 0;
        if (range) {
            x = storedX;
            const bool unset = splitline::IsUnset(x);
            // The stored X is a frame position even on a time axis, so it is turned into a time
            // here. A stored -2.6 gives floor(-2.1) = -3, where a plain cast would give -2.
            if (!unset && time)
                // Positions before the trigger are negative: rounded, not
                // truncated towards zero.
                x = FrameTimeAt(static_cast<std::int32_t>(std::floor(x + 0.5)));
            // A position on or beyond an edge of the visible range falls back to the current
            // sample, so the cursor can be seen and grabbed.
            if (unset || !(x > first) || !(x < last))
                x = current;
        }
        Put(cursor.get(), graphctl::kCursorX, R8(stripchart::ToGraphX(x, time)));
        double y = storedY;
        // Falls back to the current value in the same way. Without m_info both limits are 0, no
        // stored Y can lie between them, and the current value is used.
        if (splitline::IsUnset(y) || !(y > low) || !(y < high))
            y = m_value;
        Put(cursor.get(), graphctl::kCursorY, R8(y));
    };
    place(m_cursorA, m_settings->values[0], m_settings->values[1], false);
    place(m_cursorB, m_settings->values[2], m_settings->values[3], true);
    // Labels are numbered in the order they are added: 1 for A, 2 for B and 3 for the difference,
    // which stays 0 for items that have none.
    auto label = [&](int& index) {
        index = ++m_labelCount;
        kvdisplay::graph::AddCursorLabel(Graph());
    };
    label(m_labelA);
    label(m_labelB);
    if (m_differenceLabel)
        label(m_labelDifference);
    kvcom::com_ptr<IDispatch> plot;
    // Becomes plot 2, after the main plot. DrawCursorLabels fills it only if the item has a
    // difference label.
    m_differencePlot = ++m_plotCount;
    if (SUCCEEDED(Add(graphctl::kPlots, plot.put())))
        PutAll(plot.get(),
               {{graphctl::kPlotColour, I4(static_cast<long>(stripchart::kDifferenceColour))},
                {graphctl::kPlotStyle, I4(6)}});
    m_cursorsShown = true;
}

void CSplitLineFormatWnd::HideCursors() {
    if (!m_cursorsShown)
        return;
    // B has the higher index, so removing it first leaves the index of A valid.
    Remove(graphctl::kCursors, m_cursorB);
    Remove(graphctl::kCursors, m_cursorA);
    // The label numbering restarts at 0 below, so this one call has to clear every cursor label.
    Remove(graphctl::kAnnotations, 0);
    Remove(graphctl::kPlots, m_differencePlot);
    m_plotCount = 1;
    m_differencePlot = 0;
    // The sample cursor is not part of the pair and stays in the graph as number 1.
    m_cursorCount = m_sampleCursor ? 1 : 0;
    m_cursorA = m_cursorB = 0;
    m_labelA = m_labelB = m_labelDifference = m_labelCount = 0;
    m_cursorsShown = false;
}

void CSplitLineFormatWnd::SetGridOnAxes(bool on) {
    // Axis 1 is X and axis 2 is Y. If one of them cannot be reached, the other is still set.
    for (int axis = 1; axis <= 2; ++axis) {
        kvcom::com_ptr<IDispatch> a, ticks;
        if (SUCCEEDED(Item(graphctl::kAxes, axis, a.put())) &&
            SUCCEEDED(GetChildObject(a.get(), graphctl::kAxisTicks, ticks.put())))
            PutAll(ticks.get(),
                   {{graphctl::kTickMajorGrid, Bool(on)}, {graphctl::kTickMinorGrid, Bool(on)}});
    }
}

void CSplitLineFormatWnd::ShowGridLines() {
    if (m_gridShown)
        return;
    m_gridShown = true;
    SetGridOnAxes(true);
}

void CSplitLineFormatWnd::HideGridLines() {
    if (!m_gridShown)
        return;
    SetGridOnAxes(false);
    m_gridShown = false;
}

void CSplitLineFormatWnd::ApplyCursorsOption() {
    // The option is only a wish: live mode hides the cursors whatever it says, and OnRecordReset
    // shows them once recording data is in place.
    if (!m_cursorsOption || m_live)
        HideCursors();
    else
        ShowCursors();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSplitLineFormatWnd::ApplyGridLinesOption() {
    if (!m_gridOption || m_live)
        HideGridLines();
    else
        ShowGridLines();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSplitLineFormatWnd::OnCursorMoved(short index, double x, double y) {
    // Ignores moves of the sample cursor, whose index matches neither A nor B.
    if (!m_cursorsShown || !m_settings || (index != m_cursorA && index != m_cursorB))
        return;
    // Graph X on a time axis is in days. It is converted to milliseconds and then to a frame
    // position, so the stored setting also fits a chart that counts frames.
    if (IsTimeAxis()) {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        x = m_dataSet.Active().FindFrameByTime(
            static_cast<std::int32_t>(x * stripchart::kMsPerDay));
    }
    // The four settings are X and Y of cursor A, then X and Y of cursor B, in the order in which
    // ShowCursors reads them.
    const int at = index == m_cursorA ? 0 : 2;
    m_settings->values[at] = x;
    m_settings->values[at + 1] = y;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
    m_controller.SetModified();
}

// Takes graph units, and also serves for distances: cursors at frames -12 and 30 give the text for
// 42.
CWString CSplitLineFormatWnd::XText(double x) const {
    CWString out;
    if (IsTimeAxis()) {
        CWString text, caption;
        FormatElapsedTime(static_cast<std::int32_t>(x * stripchart::kMsPerDay), text, caption);
        out = CWString(stripchart::kIdsTimeLabel) + text;
    } else {
        out = CWString(stripchart::kIdsFrameLabel) + std::to_wstring(RoundToInt(x));
    }
    return out;
}

CWString CSplitLineFormatWnd::ValueLead() const {
    return m_unitText.empty() ? CWString(L"Value=") : m_unitText + L"=";
}

void CSplitLineFormatWnd::DrawCursorLabels() {
    double first = 0, last = 0, current = 0;
    if (!GetXRange(first, last, current))
        return;
    const bool time = IsTimeAxis();
    // The limits must be in graph units like the cursor positions read back below, or the
    // comparison with the centre would be wrong on a time axis.
    first = stripchart::ToGraphX(first, time);
    last = stripchart::ToGraphX(last, time);
    double low = 0, high = 0;
    if (m_info)
        m_info->GetDisplayRange(low, high);
    const int kind = m_info ? m_info->dataType : 0;
    double xs[2] = {}, ys[2] = {};
    const int cursors[2] = {m_cursorA, m_cursorB};
    for (int i = 0; i < 2; ++i) {
        kvcom::com_ptr<IDispatch> cursor;
        // The positions are read back from the graph, not from m_settings, which holds frame
        // positions. A cursor that cannot be read counts as (0, 0).
        if (SUCCEEDED(Item(graphctl::kCursors, cursors[i], cursor.put()))) {
            xs[i] = ReadDouble(cursor.get(), graphctl::kCursorX);
            ys[i] = ReadDouble(cursor.get(), graphctl::kCursorY);
        }
        CWString text = XText(xs[i]) + L"," + ValueLead();
        if (m_info && kind >= 1 && kind <= 3) {
            CWString value;
            m_info->FormatValue(ys[i], value);
            text += value;
        }
        m_labelTexts[i] = text;
        m_labelCodes[i] = splitline::GetAnnotationPlacement(xs[i], ys[i], first, last, low, high);
    }
    // Runs after both codes are known and before any label is placed, since it may have to change
    // them to keep the two texts apart.
    splitline::ResolveOverlap(xs[0], ys[0], m_labelCodes[0], xs[1], ys[1], m_labelCodes[1], first,
                              last, low, high);
    auto caption = [&](int label, int code, double x, double y, const CWString& text) {
        kvdisplay::graph::PlaceLabel(Graph(), label, code, x, y, text.c_str());
    };
    caption(m_labelA, m_labelCodes[0], xs[0], ys[0], m_labelTexts[0]);
    caption(m_labelB, m_labelCodes[1], xs[1], ys[1], m_labelTexts[1]);
    if (!m_differenceLabel)
        return;
    // The right angle from A to B through the corner.
    kvdisplay::graph::DrawCursorLine(Graph(), m_differencePlot, xs[0], ys[0], xs[1], ys[1]);
    // Both distances are absolute, so it does not matter which cursor lies further right or
    // higher. The value part is left out for type 3, though the single labels show it.
    CWString text = XText(std::fabs(xs[1] - xs[0])) + L"," + ValueLead();
    if (m_info && (kind == 1 || kind == 2)) {
        CWString value;
        m_info->FormatValue(std::fabs(ys[1] - ys[0]), value);
        text += value;
    }
    m_labelTexts[2] = text;
    m_labelCodes[2] = 3;
    // The anchor is the start of the X range at the top of the Y range, so this label does not
    // follow the cursors.
    caption(m_labelDifference, kvdisplay::graph::kDifferenceLabelCode, first, high, text);
}

// Expects the title font to be selected in the DC, because m_lineCount and m_lineHeight were
// measured with it.
void CSplitLineFormatWnd::DrawTitle(HDC dc) const {
    RECT r = m_titleRect;
    ::InflateRect(&r, 2, 2);
    if (m_lineCount <= 1) {
        ::DrawTextW(dc, m_lines[0].c_str(), static_cast<int>(m_lines[0].size()), &r,
                    DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
        return;
    }
    for (int i = 0; i < m_lineCount; ++i) {
        // With a line height of 16 and a top of 36, the second line takes 52..68.
        RECT line{r.left, r.top + i * m_lineHeight, r.right, r.top + (i + 1) * m_lineHeight};
        ::DrawTextW(dc, m_lines[i].c_str(), static_cast<int>(m_lines[i].size()), &line,
                    DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
    }
}

void CSplitLineFormatWnd::PaintContent(HDC dc, const RECT&) {
    if (!m_dataLoaded)
        LoadChartData();
    PaintFrame(dc, m_frame);
    if (m_titleFont)
        ::SelectObject(dc, m_titleFont.get());
    ::SetTextColor(dc, meterlook::kTitle);
    RECT v = m_valueRect;
    ::InflateRect(&v, -2, -2);
    const CWString shown = m_valueText + L" " + m_unitText;
    ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &v,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    DrawTitle(dc);
    // The labels are set before RenderChart so that the chart drawn in this paint already has
    // them.
    if (m_cursorsShown)
        DrawCursorLabels();
    RenderChart(dc);
}

void CSplitLineFormatWnd::BuildContextMenu(HMENU popup) {
    // The check marks show the stored options, so an entry can be checked in live mode although
    // nothing is visible.
    if (!popup)
        return;
    ::CheckMenuItem(popup, ID_CURSORS,
                    MF_BYCOMMAND | (m_cursorsOption ? MF_CHECKED : MF_UNCHECKED));
    ::CheckMenuItem(popup, ID_GRID_LINES,
                    MF_BYCOMMAND | (m_gridOption ? MF_CHECKED : MF_UNCHECKED));
    PrepareMenu(popup, FormatCommand(kFormatSplitLine), m_ddp, m_info, m_noUnitText);
}

void CSplitLineFormatWnd::ReloadAfterUnitChange() {
    m_unitText.clear();
    if (m_info)
        m_info->GetUnitText(m_unitText);
    // Has the value formatted again in the new unit although no new frame came.
    m_valueShown = FALSE;
    RefreshValue();
    // Called directly, because the points on the chart are still in the old unit even if
    // m_dataLoaded is true.
    LoadChartData();
}

BOOL CSplitLineFormatWnd::SetUnitSystem(int system) {
    if (!HasUnits(m_info))
        return FALSE;
    // System 1 selects English units and any other value metric ones; a target of 0 leaves the
    // item as it is.
    const std::int32_t target = system == 1 ? GetEnglishUnit(m_ddp) : GetMetricUnit(m_ddp);
    if (!target)
        return FALSE;
    const BOOL changed = target != m_info->currentUnit;
    if (changed)
        m_info->SetUnit(target);
    // Runs even if the unit was already right; the return value then stays FALSE.
    ReloadAfterUnitChange();
    return changed;
}

void CSplitLineFormatWnd::OnMenuCommand(HMENU popup, UINT command) {
    const std::int32_t unit = UnitOfCommand(popup, command);
    // A unit of 0 means the command did not pick a unit, so nothing is reloaded or marked as
    // modified.
    if (!unit || !m_info)
        return;
    m_info->SetUnit(unit);
    ReloadAfterUnitChange();
    m_controller.SetModified();
}

} // namespace obdcontrol
