// The measuring cursors of the split-line view, their labels and grey
// line, the strips' enlarge buttons and the cursors' places kept in the
// record.
#include "SplitLineView.h"

#include "SplitLineCursors.h"

#include "kvcom/Variant.h"
#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvdisplay/GraphCalls.h"
#include "kvdisplay/GraphControlIds.h"

#include <cmath>
#include <cstdint>

namespace kvlink {

namespace {

using namespace kvdisplay::calls;
namespace graph = kvdisplay::graph;
namespace graphctl = kvdisplay::graphctl;

} // namespace

// Gives E_FAIL in a custom-data slot, where no record entry is looked up to take the places from.
// After that each step runs only while hr still holds success, so the first failing call decides
// the result, and whatever was added to the graph before it stays there.
HRESULT CSplitLineView::SetUpCursors(IDispatch* g, const Lists& lists, long position) {
    const SplitLineEntry* e = m_slot < 0 ? EntryOf(lists, position) : nullptr;
    const CParameterInfo* p = ParameterOf(lists, position);
    if (!e || !p)
        return E_FAIL;
    kvcom::com_ptr<IDispatch> cursors[2];
    HRESULT hr = S_OK;
    for (auto& cursor : cursors) {
        if (SUCCEEDED(hr))
            hr = graph::Add(g, graphctl::kCursors, cursor.put());
        if (SUCCEEDED(hr))
            hr = PutAll(cursor.get(),
                        {{5, I4(4)}, {7, I4(16)}, {4, I4(0)}, {3, I4(1)}, {7, I4(10)}});
    }
    double first = 0, last = 0, current = 0, low = 0, high = 0;
    XRange(first, last, current);
    VerticalRange(*p, m_plots[static_cast<size_t>(position)], low, high);
    const CDataRecord& record = m_owner.ViewRecord();
    // The record keeps x as a frame offset, but a time plot needs the time of that frame, so the
    // offset is converted here and turned back in SaveCursorState. An unusable offset puts the
    // cursor at the start of the x range.
    auto x = [&](double stored) {
        if (!splitcursors::IsUsableX(stored))
            return first;
        return m_timePlot ? graph::ToGraphX(record.FrameOffsetToTime(stored), true) : stored;
    };
    // A stored y is tested against the strip's present vertical range, so one that no longer fits
    // is replaced by the fallback. Each cursor has its own default height.
    auto y = [&](double stored, double fallback) {
        return splitcursors::IsUsableY(stored, low, high) ? stored : fallback;
    };
    const double xs[2] = {x(e->Cursor1X), x(e->Cursor2X)};
    const double ys[2] = {y(e->Cursor1Y, splitcursors::DefaultYA(low, high)),
                          y(e->Cursor2Y, splitcursors::DefaultYB(low, high))};
    for (int j = 0; j < 2 && SUCCEEDED(hr); ++j) {
        hr = Put(cursors[j].get(), graphctl::kCursorX, R8(xs[j]));
        if (SUCCEEDED(hr))
            hr = Put(cursors[j].get(), graphctl::kCursorY, R8(ys[j]));
    }
    // UpdateCursorTexts relies on this number and order: labels 1 and 2 belong to the cursors,
    // label 3 shows the difference between them.
    for (int k = 0; k < 3 && SUCCEEDED(hr); ++k)
        hr = graph::AddCursorLabel(g);
    // Four strips share the view: their labels take half their size.
    for (int k = 1; k <= 3 && SUCCEEDED(hr) && !m_enlarged; ++k) {
        kvcom::com_ptr<IDispatch> label, caption, font;
        hr = graph::Item(g, graphctl::kAnnotations, k, label.put());
        if (SUCCEEDED(hr))
            hr = GetChildObject(label.get(), graphctl::kAnnotationCaption, caption.put());
        if (SUCCEEDED(hr))
            hr = GetChildObject(caption.get(), graphctl::kCaptionFont, font.put());
        kvcom::unique_variant size;
        if (SUCCEEDED(hr))
            hr = kvatl::DispatchDriver::GetProperty(font.get(), kvdisplay::kFontSize, size.put());
        if (SUCCEEDED(hr))
            hr = ::VariantChangeType(size.get(), size.get(), 0, VT_CY);
        if (SUCCEEDED(hr)) {
            // A CY value counts ten-thousandths: a size of 12 is stored as 120000, and half of it,
            // 60000, reads as 6. Only the low 32 bits are halved and the high part is put back
            // unchanged; for sizes up to about 429496 that part is zero.
            const auto lo = static_cast<std::uint32_t>(size.get()->cyVal.int64 & 0xFFFFFFFFu);
            size.get()->cyVal.int64 = (size.get()->cyVal.int64 & ~std::int64_t{0xFFFFFFFF}) |
                                      static_cast<std::int64_t>(lo / 2);
            hr = Put(font.get(), kvdisplay::kFontSize, *size.get());
        }
    }
    // No points are put in here; UpdateCursorTexts draws the line between the cursors once it has
    // read their places.
    kvcom::com_ptr<IDispatch> line;
    if (SUCCEEDED(hr))
        hr = graph::Add(g, graphctl::kPlots, line.put());
    if (SUCCEEDED(hr))
        hr = PutAll(line.get(), {{graphctl::kPlotColour, I4(graph::kCursorLineColour)},
                                 {graphctl::kPlotStyle, I4(6)}});
    return hr;
}

// Places a square button at the lower left of the strip, sized first by the height of the button
// area and then cut down if it would reach too far right.
void CSplitLineView::CreateButton(long position, const Strip& s) {
    const RECT& f = s.Frame;
    const RECT& r = s.Button;
    const long x20 = r.left + (r.right - r.left) * 20 / 100;
    // The side is a little under half the area's height, at most 30. With top 0 and bottom 100, t
    // is first 51; the 49 below it is too much, so t becomes 70. With bottom 40, t stays 21 and
    // the side is 19.
    long t = r.top + (r.bottom - r.top) / 2 + 1;
    if (r.bottom - t >= 30)
        t = r.bottom - 30;
    RECT square{f.left + 6, t, f.left + 6 + (r.bottom - t), r.bottom};
    // Keeps 4 pixels free before the point 20 percent across the area. With both left edges at 0,
    // a width of 150 and a bottom of 100, that point is 30: a square from 6 to 36 is cut to end at
    // 26, and its top moves to 80 so that it stays square.
    if (square.right >= x20 - 4) {
        square.right = x20 - 4;
        square.top = r.bottom - (square.right - square.left);
    }
    const RECT at = ToWindow(square);
    HWND button = ::CreateWindowExA(
        0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_ICON | BS_AUTOCHECKBOX, at.left,
        at.top, at.right - at.left, at.bottom - at.top, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSplitLineFirstButtonId + position)), nullptr,
        nullptr);
    if (!button)
        return;
    ::SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_icon));
    // A push-like check box looks pressed while checked, which marks the strip as the one shown
    // alone.
    if (m_enlarged)
        ::SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
    // A button that could not be made is not entered, so an index in this list need not be the
    // strip's position; the control id always carries the position.
    m_buttons.push_back(button);
}

// Reads both cursors back from the graph, writes a label beside each, then moves labels apart
// where needed. For a parameter that is not boolean it also draws the joining line and the
// difference label.
HRESULT CSplitLineView::UpdateCursorTexts(IDispatch* g, const Lists& lists, long position) {
    const CParameterInfo* p = ParameterOf(lists, position);
    if (!p)
        return E_FAIL;
    const long index = m_plots[static_cast<size_t>(position)];
    splitcursors::LabelTexts t;
    t.TimePlot = m_timePlot;
    t.Boolean = IsBoolean(*p);
    t.Units = splitcursors::Trimmed(
        CDataRecord::FormatParameterTexts(*lists.Sample, *lists.Params, index).Units);
    const CSampleValue* v = lists.Sample->Values.at(static_cast<size_t>(index));
    // A parameter without a sample value passes 255 as its flags, so the decimals can still be
    // worked out.
    t.Decimals = splitcursors::DecimalsOf(v ? v->Flags : 255);
    t.TrueText = p->TrueText.value_or(L"");
    t.FalseText = p->FalseText.value_or(L"");
    double first = 0, last = 0, current = 0, low = 0, high = 0;
    XRange(first, last, current);
    VerticalRange(*p, index, low, high);
    double xs[2] = {}, ys[2] = {};
    int codes[2] = {};
    HRESULT hr = S_OK;
    for (int j = 0; j < 2 && SUCCEEDED(hr); ++j) {
        kvcom::com_ptr<IDispatch> cursor;
        hr = graph::Item(g, graphctl::kCursors, j + 1, cursor.put());
        if (FAILED(hr))
            break;
        xs[j] = splitcursors::ReadNumber(cursor.get(), graphctl::kCursorX);
        ys[j] = splitcursors::ReadNumber(cursor.get(), graphctl::kCursorY);
        // The code says on which side of its cursor the label goes, chosen from the cursor's place
        // within the two ranges. It is kept so that the later step can tell whether it was
        // changed.
        codes[j] = splitcursors::LabelPosition(xs[j], ys[j], first, last, low, high);
        hr = graph::PlaceLabel(g, j + 1, codes[j], xs[j], ys[j],
                               splitcursors::CursorLabelText(t, xs[j], ys[j]).c_str());
    }
    if (FAILED(hr))
        return hr;
    int a = codes[0], b = codes[1];
    // Takes a and b by reference and may change them. Both cursors must have been read first,
    // since each label is judged against the other; only a placement that differs from the one
    // already set is written again.
    graph::SeparateLabels(xs[0], ys[0], a, xs[1], ys[1], b, first, last, low, high);
    for (int j = 0; j < 2 && SUCCEEDED(hr); ++j) {
        const int code = j == 0 ? a : b;
        if (code == codes[j])
            continue;
        kvcom::com_ptr<IDispatch> label, caption;
        hr = graph::Item(g, graphctl::kAnnotations, j + 1, label.put());
        if (SUCCEEDED(hr))
            hr = GetChildObject(label.get(), graphctl::kAnnotationCaption, caption.put());
        if (SUCCEEDED(hr))
            hr = Put(caption.get(), graphctl::kCaptionPlacement, I4(code));
    }
    // A difference between true and false has no useful number, so boolean strips end here without
    // line or third label.
    if (FAILED(hr) || t.Boolean)
        return hr;
    hr = graph::DrawCursorLine(g, 2, xs[0], ys[0], xs[1], ys[1]);
    // Anchored at the start of the x range and the top of the vertical range, not at a cursor. The
    // distances are absolute, so cursors at 35 and 20 give 15 whichever of them comes first.
    if (SUCCEEDED(hr))
        hr = graph::PlaceLabel(
            g, 3, graph::kDifferenceLabelCode, first, high,
            splitcursors::DifferenceLabelText(t, std::fabs(xs[1] - xs[0]), std::fabs(ys[1] - ys[0]))
                .c_str());
    return hr;
}

HRESULT CSplitLineView::OnResetCursors() {
    if (!m_cursorsBuilt)
        return S_OK;
    // The strip is the one under the point where the popup was opened; a point outside the strips
    // changes nothing and still counts as success.
    const long at = PlotAtPoint(m_popupPoint);
    if (at < 0)
        return S_OK;
    IDispatch* g = GraphControl(at);
    Lists lists;
    if (!g || !GetPlotLists(lists))
        return E_FAIL;
    double first = 0, last = 0, current = 0;
    XRange(first, last, current);
    const double value = CDataRecord::GetParameterPlotValue(*lists.Sample, *lists.Params,
                                                            m_plots[static_cast<size_t>(at)])
                             .Value;
    // Both cursors go to the same spot, the current sample and its value. A failure at the second
    // leaves the first already moved.
    for (int j = 1; j <= 2; ++j) {
        kvcom::com_ptr<IDispatch> cursor;
        HRESULT hr = graph::Item(g, graphctl::kCursors, j, cursor.put());
        if (SUCCEEDED(hr))
            hr = kvatl::DispatchDriver(cursor.get())
                     .Invoke2(graphctl::kCursorMoveTo, R8(current), R8(value));
        if (FAILED(hr))
            return hr;
    }
    // The record keeps the new places at the next save.
    m_cursorStateSaved = false;
    ::PostMessageA(::GetParent(m_hWnd), kMsgSplitLineCursorMoved, 0, 0);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
    return S_OK;
}

// Does nothing when the places are already stored. A cursor move or a reset clears that mark, so
// the next call reads the graphs again.
HRESULT CSplitLineView::SaveCursorState() {
    if (m_slot >= 0)
        return E_FAIL;
    // Only graphs made with the measuring cursors hold any to read back.
    if (!m_cursorsBuilt || m_cursorStateSaved)
        return S_OK;
    // The strips as the graphs were built: the record's enlarged flags may
    // have changed since (the view is then about to be made anew).
    Lists lists;
    if (!GetPlotLists(lists, false))
        return E_FAIL;
    // Set before the loop, so a cursor that cannot be fetched keeps its old place in the record
    // and is not tried again until the next change.
    m_cursorStateSaved = true;
    const CDataRecord& record = m_owner.ViewRecord();
    const long strips = static_cast<long>(m_strips.size());
    for (long i = 0; i < strips && i < kSplitLineMaxPlots; ++i) {
        IDispatch* g = GraphControl(i);
        // Strips are matched to the record by their entry number, not by position, because an
        // enlarged strip at position 0 may show a later entry. A negative number becomes a huge
        // size_t and fails the bounds test.
        const size_t at = static_cast<size_t>(m_strips[static_cast<size_t>(i)].Entry);
        SplitLineEntry* e = at < lists.Entries->size() ? &(*lists.Entries)[at] : nullptr;
        if (!g || !e)
            continue;
        for (int j = 1; j <= 2; ++j) {
            kvcom::com_ptr<IDispatch> cursor;
            if (FAILED(graph::Item(g, graphctl::kCursors, j, cursor.put())))
                continue;
            double x = splitcursors::ReadNumber(cursor.get(), graphctl::kCursorX);
            const double y = splitcursors::ReadNumber(cursor.get(), graphctl::kCursorY);
            // The graph's x is in days here, so it is turned into whole milliseconds before the
            // frame is looked up: 0.0001 days are 8640 ms.
            if (record.IsSnapshot() && m_timePlot)
                x = record.TimeToFrameOffset(std::lround(x * graph::kMsPerDay));
            e->Cursor = 1;
            (j == 1 ? e->Cursor1X : e->Cursor2X) = x;
            (j == 1 ? e->Cursor1Y : e->Cursor2Y) = y;
        }
    }
    return S_OK;
}

HRESULT CSplitLineView::OnShowCursors(bool on) {
    if (m_slot >= 0)
        return E_FAIL;
    // Must come before the loop below: saving sets Cursor to 1 in the entries it writes, which
    // would undo switching the cursors off.
    SaveCursorState();
    Lists lists;
    if (!GetPlotLists(lists, false))
        return E_FAIL;
    // The places are in the record now; the core's save before the view is
    // made anew must not read the sample cursor as cursor A.
    m_cursorStateSaved = true;
    m_cursorsShown = on;
    // Every entry gets the flag, also those whose strips are not on view. The graphs themselves
    // are not changed here.
    for (SplitLineEntry& e : *lists.Entries)
        e.Cursor = on ? 1 : 0;
    return S_OK;
}

// Records the choice in the member and in every entry; the existing graphs are left as they are.
HRESULT CSplitLineView::OnShowGridLines(bool on) {
    if (m_slot >= 0)
        return E_FAIL;
    Lists lists;
    if (!GetPlotLists(lists, false))
        return E_FAIL;
    m_gridShown = on;
    for (SplitLineEntry& e : *lists.Entries)
        e.Grid = on ? 1 : 0;
    return S_OK;
}

// The arguments are not needed, since UpdateCursorTexts and SaveCursorState read the places from
// the graph itself.
void CSplitLineView::OnGraphCursorChange(short*, VARIANT*, VARIANT*, short*) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
    // Cleared before the message is posted, so a save made in answer to it does store the new
    // places.
    m_cursorStateSaved = false;
    ::PostMessageA(::GetParent(m_hWnd), kMsgSplitLineCursorMoved, 0, 0);
}

} // namespace kvlink
