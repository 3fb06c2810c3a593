/*
 * Draws the graph control and lets the user drag its cursors. MakeCollections builds the plots,
 * axes, cursors and annotations that Paint reads: axis 0 is the common x axis and axis 1 the
 * default y axis. Paint maps axis values to pixels inside the plot area and remembers that area,
 * and OnKitMessage uses it to turn mouse pixels back into axis values. A drag writes the cursor's
 * values 1 and 2, reports the change to the shared state and then fires event 1.
 */
#include "Controls.h"

#include "kvatlwin/GdiHolder.h"

#include <algorithm>
#include <cmath>

namespace kvkit {

namespace {

void Fill(HDC dc, const RECT& rc, COLORREF c) {
    kvatl::unique_hbrush brush(::CreateSolidBrush(c));
    ::FillRect(dc, &rc, brush.get());
}

} // namespace

// All four collections get the same State(), so their items see the control's point limit. The
// children are registered last, so a failure on the way leaves none of them reachable by dispid.
HRESULT CGraphControl::MakeCollections() {
    HRESULT hr;
    if (FAILED(hr = CKitCollection::Make(ObjectRole::Plot, L"plots", State(), m_plots)) ||
        FAILED(hr = CKitCollection::Make(ObjectRole::Axis, L"axes", State(), m_axes)) ||
        FAILED(hr = CKitCollection::Make(ObjectRole::Cursor, L"cursors", State(), m_cursors)) ||
        FAILED(hr = CKitCollection::Make(ObjectRole::Annotation, L"annotations", State(),
                                         m_annotations)))
        return hr;
    // Two axes come first because Paint and OnKitMessage address them by position: index 0 for x,
    // index 1 for y. One plot exists from the start.
    if (FAILED(hr = m_axes->Add()) || FAILED(hr = m_axes->Add()) || FAILED(hr = m_plots->Add()))
        return hr;
    // A registered child can be read but not put, since InvokeMember refuses a put on it. The
    // members point at the same objects, so whatever a program adds is there for the next Paint.
    SetChild(10, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(m_plots.get())));
    SetChild(11, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(m_axes.get())));
    SetChild(15, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(m_cursors.get())));
    SetChild(39, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(m_annotations.get())));
    return S_OK;
}

HRESULT CGraphControl::AcceptValue(DISPID id, VARIANT& value) {
    // Member 6 caps the points kept per plot. Zero and negative numbers both become 0, which
    // AppendPoints takes as no limit. A lower cap trims a plot only at its next append.
    if (id == 6) {
        VARIANT n;
        ::VariantInit(&n);
        HRESULT hr = ::VariantChangeTypeEx(&n, &value, 0x409, 0, VT_I4);
        if (FAILED(hr))
            return hr;
        State()->pointLimit = n.lVal > 0 ? static_cast<std::size_t>(n.lVal) : 0;
    }
    return S_OK;
}

// Without an axis, or before its range is set, the result is 0 to 100.
void CGraphControl::AxisRange(CKitObject* axis, double& low, double& high) const {
    low = 0;
    high = 100;
    if (axis)
        axis->Range(low, high);
    // Keeps the callers' division by high - low away from zero: 5 and 5 become 5 and 6, and a
    // reversed 10 and 0 become 10 and 11. The negated test also catches a NaN high.
    if (!(high > low))
        high = low + 1;
}

// Plot value 13 may hold an axis object, matched here by pointer against the collection. A plot
// without one, or whose axis has left the collection, falls back to axis 1. The returned pointer
// is borrowed.
CKitObject* CGraphControl::YAxisOf(CKitObject* plot) const {
    if (plot) {
        const VARIANT* v = plot->Value(13);
        if (v && v->vt == VT_DISPATCH && v->pdispVal)
            for (std::size_t i = 0; i < m_axes->Count(); ++i)
                if (static_cast<IDispatch*>(m_axes->Item(i)) == v->pdispVal)
                    return m_axes->Item(i);
    }
    return m_axes->Item(1);
}

RECT CGraphControl::PlotArea(const RECT& rc) const {
    // The margins leave 40 by 8 to 152 by 96 of a 160 by 120 control. Tiny controls still get an
    // area of one pixel, so width and height stay above zero.
    RECT a{rc.left + 40, rc.top + 8, rc.right - 8, rc.bottom - 24};
    if (a.right <= a.left)
        a.right = a.left + 1;
    if (a.bottom <= a.top)
        a.bottom = a.top + 1;
    return a;
}

// Later layers cover earlier ones: background, plot area, grid, plots, cursors, captions. Plots
// and cursors are clipped to the area.
void CGraphControl::Paint(HDC dc, const RECT& rc) {
    Fill(dc, rc, ToColor(Value(22), RGB(192, 192, 192)));
    const RECT area = PlotArea(rc);
    // A metafile picture can have another size than the window, so only other DCs update the area
    // used for the mouse.
    if (::GetObjectType(dc) != OBJ_ENHMETADC)
        m_lastArea = area;
    Fill(dc, area, ToColor(Value(1), RGB(0, 0, 0)));
    double x0, x1;
    AxisRange(m_axes->Item(0), x0, x1);
    const double w = area.right - area.left, h = area.bottom - area.top;
    // With an area from 40 to 152 and an axis of 0 to 100, x = 25 gives 40 + 28 = 68.
    auto px = [&](double x) { return area.left + static_cast<int>((x - x0) / (x1 - x0) * w); };

    // Grid lines of the axes whose tick object (10) has 13 or 14 on.
    kvatl::unique_hpen grid(::CreatePen(PS_DOT, 1, RGB(96, 96, 96)));
    HGDIOBJ old = ::SelectObject(dc, grid.get());
    for (std::size_t a = 0; a < 2 && a < m_axes->Count(); ++a) {
        auto* ticks = static_cast<CKitObject*>(m_axes->Item(a)->Child(10));
        if (!ticks || !(ticks->Bool(13) || ticks->Bool(14)))
            continue;
        // Four lines cut the area into fifths whatever the axis range: at a width of 112 the first
        // lies 22 pixels in.
        for (int i = 1; i < 5; ++i) {
            if (a == 0) {
                const int x = area.left + static_cast<int>(w * i / 5);
                ::MoveToEx(dc, x, area.top, nullptr);
                ::LineTo(dc, x, area.bottom);
            } else {
                const int y = area.top + static_cast<int>(h * i / 5);
                ::MoveToEx(dc, area.left, y, nullptr);
                ::LineTo(dc, area.right, y);
            }
        }
    }
    ::SelectObject(dc, old);

    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    for (std::size_t p = 0; p < m_plots->Count(); ++p) {
        CKitObject* plot = m_plots->Item(p);
        const auto& points = plot->Points();
        if (points.empty())
            continue;
        double y0, y1;
        // Plots share the x range but may each be scaled by a different y axis.
        AxisRange(YAxisOf(plot), y0, y1);
        kvatl::unique_hpen pen(::CreatePen(PS_SOLID, 2, ToColor(plot->Value(14), RGB(0, 255, 0))));
        HGDIOBJ prev = ::SelectObject(dc, pen.get());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int x = px(points[i].first);
            // Pixels grow downwards and values upwards, hence the subtraction from the bottom: 25
            // of 0 to 100 in an area from 8 to 96 gives 96 - 22 = 74.
            const int y = area.bottom - static_cast<int>((points[i].second - y0) / (y1 - y0) * h);
            if (i == 0)
                ::MoveToEx(dc, x, y, nullptr);
            else
                ::LineTo(dc, x, y);
        }
        // LineTo is what draws, so a lone point would stay invisible after MoveToEx; a one-pixel
        // segment shows it.
        if (points.size() == 1)
            ::LineTo(dc, px(points[0].first) + 1,
                     area.bottom - static_cast<int>((points[0].second - y0) / (y1 - y0) * h));
        ::SelectObject(dc, prev);
    }
    // Cursors and captions are placed by axis 1, even where a plot uses another y axis.
    double y0, y1;
    AxisRange(m_axes->Item(1), y0, y1);
    for (std::size_t c = 0; c < m_cursors->Count(); ++c) {
        CKitObject* cursor = m_cursors->Item(c);
        // A cursor the user may not move (the program's own) is drawn dashed.
        const bool movable = cursor->Bool(DISPID_ENABLED, true);
        kvatl::unique_hpen pen(::CreatePen(movable ? PS_SOLID : PS_DOT, 1,
                                           movable ? RGB(255, 200, 0) : RGB(0, 0, 160)));
        HGDIOBJ prev = ::SelectObject(dc, pen.get());
        const int x = px(cursor->Double(1));
        const int y = area.bottom - static_cast<int>((cursor->Double(2) - y0) / (y1 - y0) * h);
        ::MoveToEx(dc, x, area.top, nullptr);
        ::LineTo(dc, x, area.bottom);
        // A fixed cursor marks its x position alone; a movable one also gets a horizontal line at
        // its value 2.
        if (movable) {
            ::MoveToEx(dc, area.left, y, nullptr);
            ::LineTo(dc, area.right, y);
        }
        ::SelectObject(dc, prev);
    }
    ::SelectClipRgn(dc, nullptr);
    // The clip region is gone by now, so a caption near an edge may run into the margins.
    PaintCaptions(dc, area, x0, x1, y0, y1);
}

void CGraphControl::PaintCaptions(HDC dc, const RECT& area, double x0, double x1, double y0,
                                  double y1) const {
    const double w = area.right - area.left, h = area.bottom - area.top;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, RGB(0, 0, 0));
    for (std::size_t i = 0; i < m_annotations->Count(); ++i) {
        // The caption is the annotation's child 6. Its anchor is whatever method 8 was last called
        // with, so a caption is skipped until that call was made with two arguments and text 1 is
        // set.
        auto* caption = static_cast<CKitObject*>(m_annotations->Item(i)->Child(6));
        const Arguments* anchor = caption ? caption->LastArguments(8) : nullptr;
        const std::wstring text = caption ? caption->Text(1) : L"";
        if (!anchor || anchor->size() != 2 || text.empty())
            continue;
        VARIANT ax, ay;
        ::VariantInit(&ax);
        ::VariantInit(&ay);
        // Method 8 accepts any arguments, so a value that is no number first shows up here and
        // skips the caption.
        if (FAILED(::VariantChangeType(&ax, const_cast<VARIANT*>((*anchor)[0].get()), 0, VT_R8)) ||
            FAILED(::VariantChangeType(&ay, const_cast<VARIANT*>((*anchor)[1].get()), 0, VT_R8)))
            continue;
        const int x = area.left + static_cast<int>((ax.dblVal - x0) / (x1 - x0) * w);
        const int y = area.bottom - static_cast<int>((ay.dblVal - y0) / (y1 - y0) * h);
        // The caption's font size (points as currency), 8 points by default.
        double points = 8;
        if (auto* font = static_cast<CKitObject*>(caption->Child(5)))
            if (const VARIANT* cy = font->Value(2); cy && cy->vt == VT_CY)
                points = static_cast<double>(cy->cyVal.int64) / 10000.0;
        // Works in tenths of a point to keep fractions: 8 points at 96 dpi is 80 * 96 / 720,
        // rounded to 11. The negative height asks for character height, not cell height.
        kvatl::unique_hfont face(::CreateFontW(
            -::MulDiv(static_cast<int>(points * 10 + 0.5), ::GetDeviceCaps(dc, LOGPIXELSY), 720), 0,
            0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0, L"Arial"));
        HGDIOBJ oldFont = ::SelectObject(dc, face.get());
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // Codes 4 and 7 put the caption left of its anchor, 3 and 6 right;
        // 3 and 4 below it, 6 and 7 above.
        const long code = caption->Long(6, 3);
        // A caption 30 wide at x = 100 starts at 68 with code 4 and at 102 with code 3. An
        // unlisted code ends up right and above.
        const int left = (code == 4 || code == 7) ? x - size.cx - 2 : x + 2;
        const int top = (code == 3 || code == 4) ? y + 2 : y - size.cy - 2;
        ::TextOutW(dc, left, top, text.c_str(), static_cast<int>(text.size()));
        ::SelectObject(dc, oldFont);
    }
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

void CGraphControl::FireCursorMoved(std::size_t index) {
    CKitObject* cursor = m_cursors->Item(index);
    if (!cursor)
        return;
    // Programs count cursors from 1, as CKitCollection::Find does.
    short number = static_cast<short>(index + 1);
    // The handler gets references to these copies, so writing to them leaves the cursor as it is.
    // They must live until fire returns.
    kvcom::unique_variant x, y;
    ::VariantCopy(x.put(), const_cast<VARIANT*>(cursor->Value(1)));
    ::VariantCopy(y.put(), const_cast<VARIANT*>(cursor->Value(2)));
    VARIANT_BOOL tracking = VARIANT_TRUE;
    VARIANT args[4];
    args[0].vt = VT_BYREF | VT_I2;
    args[0].piVal = &number;
    args[1].vt = VT_BYREF | VT_VARIANT;
    args[1].pvarVal = x.get();
    args[2].vt = VT_BYREF | VT_VARIANT;
    args[2].pvarVal = y.get();
    args[3].vt = VT_BYREF | VT_BOOL;
    args[3].pboolVal = &tracking;
    point(0).fire(1, args, 4);
}

// Returning true ends the message here; false lets ProcessWindowMessage go on to the mouse-up
// event and the common handling.
bool CGraphControl::OnKitMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    // The casts keep the sign: with the mouse captured, a position left of or above the window is
    // negative.
    const int mx = static_cast<short>(LOWORD(lParam)), my = static_cast<short>(HIWORD(lParam));
    const RECT& area = m_lastArea;
    const double w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return false;
    double x0, x1, y0, y1;
    AxisRange(m_axes->Item(0), x0, x1);
    AxisRange(m_axes->Item(1), y0, y1);
    switch (msg) {
    case WM_LBUTTONDOWN:
        for (std::size_t c = 0; c < m_cursors->Count(); ++c) {
            const int x =
                area.left + static_cast<int>((m_cursors->Item(c)->Double(1) - x0) / (x1 - x0) * w);
            // A press within 4 pixels of the vertical line grabs the cursor. The first movable
            // match in collection order wins.
            if (std::abs(mx - x) <= 4 && m_cursors->Item(c)->Bool(DISPID_ENABLED, true)) {
                m_dragging = static_cast<int>(c);
                ::SetCapture(m_hWnd);
                result = 0;
                return true;
            }
        }
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        if (m_dragging < 0)
            return false;
        CKitObject* cursor = m_cursors->Item(static_cast<std::size_t>(m_dragging));
        if (cursor) {
            // The inverse of px, held inside the area: mouse x 96 between 40 and 152 is half way,
            // so 50 on an axis of 0 to 100. w is a double, which keeps the fraction.
            const double x =
                x0 + (std::clamp(mx, int(area.left), int(area.right)) - area.left) / w * (x1 - x0);
            const double y = y0 + (area.bottom - std::clamp(my, int(area.top), int(area.bottom))) /
                                      h * (y1 - y0);
            VARIANT vx, vy;
            vx.vt = vy.vt = VT_R8;
            vx.dblVal = x;
            vy.dblVal = y;
            // Stored as VT_R8, the type AcceptValue gives these two members when a program puts
            // them.
            cursor->SetValue(1, kvcom::unique_variant::adopt(vx));
            cursor->SetValue(2, kvcom::unique_variant::adopt(vy));
            State()->Changed();
            FireCursorMoved(static_cast<std::size_t>(m_dragging));
        }
        if (msg == WM_LBUTTONUP) {
            m_dragging = -1;
            ::ReleaseCapture();
            // The cursor already has its final position when the program hears of the mouse-up.
            return false; // the mouse-up event follows
        }
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace kvkit
