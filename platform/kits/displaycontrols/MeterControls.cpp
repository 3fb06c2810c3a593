/*
 * Paints three meter controls, a bar, a half-circle gauge and a two-state label, from property
 * values looked up by dispid, and lets the user drag the bar's pointers. Values pass through the
 * scale's range to a fraction of the trough or dial, and from there to pixels. The bar works out
 * its geometry for painting and for mouse input with the same layout code, so a click lands where
 * a pointer was drawn. A drag runs from button down through moves to button up, with the pointer's
 * index kept in m_dragging between messages.
 */
#include "Controls.h"

#include "kvatlwin/GdiHolder.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace kvkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

void Fill(HDC dc, const RECT& rc, COLORREF c) {
    kvatl::unique_hbrush brush(::CreateSolidBrush(c));
    ::FillRect(dc, &rc, brush.get());
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int width) {
    kvatl::unique_hpen pen(::CreatePen(PS_SOLID, width, c));
    // The old pen goes back before the new one is destroyed at scope end, since GDI cannot delete
    // a pen that is still selected.
    HGDIOBJ old = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
}

// DT_VCENTER works only with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a caption from
// becoming an underline.
void TextIn(HDC dc, HFONT font, const std::wstring& text, RECT rc, UINT format, COLORREF c) {
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, c);
    ::DrawTextW(dc, text.c_str(), -1, &rc, format | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

// Position of value between low and high, from 0 to 1: 25 in 0 to 100 gives 0.25. Values outside
// stick to the nearer end, and a range with equal ends, which divides by zero, gives 0. A reversed
// range works too: 75 in 100 to 0 gives 0.25.
double Fraction(double value, double low, double high) {
    const double f = (value - low) / (high - low);
    return std::clamp(std::isfinite(f) ? f : 0.0, 0.0, 1.0);
}

} // namespace

// Adds the bar's sub-objects under 261 and 262 once the base class is built. m_annotations also
// keeps the collection by its own type, so layout and painting can count and read labels without
// going through IDispatch.
HRESULT CBarControl::FinalConstruct() {
    HRESULT hr = CMeterControl::FinalConstruct();
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<CKitObject> bar;
    if (FAILED(hr = CKitObject::Make(ObjectRole::BarPart, State(), bar)))
        return hr;
    SetChild(261, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(bar.get())));
    if (FAILED(
            hr = CKitCollection::Make(ObjectRole::BarLabel, L"barlabels", State(), m_annotations)))
        return hr;
    SetChild(262, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(m_annotations.get())));
    return S_OK;
}

// A client area of 120 by 200 gives a title 25 high and a trough from x 40 to 80 and y 29 to 182;
// with annotations x runs from 30 to 50.
CBarControl::Layout CBarControl::LayoutOf(const RECT& rc) const {
    const int h = rc.bottom - rc.top, w = rc.right - rc.left;
    Layout l;
    l.title = RECT{rc.left, rc.top, rc.right, rc.top + std::max(16, h / 8)};
    // The trough: a third of the width in the middle, under the title; with
    // annotations a sixth at the left third, the texts to its right.
    const bool annotated = m_annotations && m_annotations->Count() > 0;
    const int left = annotated ? rc.left + w / 4 : rc.left + w / 3;
    const int right = annotated ? left + std::max(8, w / 6) : rc.right - w / 3;
    l.trough = RECT{left, l.title.bottom + 4, right, rc.bottom - 18};
    // In a very low window the trough would end above its top; one pixel keeps the span positive
    // for YOf and for dragging.
    if (l.trough.bottom <= l.trough.top)
        l.trough.bottom = l.trough.top + 1;
    return l;
}

// Rows grow downward, so the fraction is taken off the bottom: in a trough from 29 to 182, value
// 25 of 0 to 100 gives 182 - 38 = 144.
int CBarControl::YOf(const Layout& l, double value) const {
    double low = 0, high = 100;
    ScaleRange(low, high);
    const int span = l.trough.bottom - l.trough.top;
    return l.trough.bottom - static_cast<int>(Fraction(value, low, high) * span);
}

void CBarControl::Paint(HDC dc, const RECT& rc) {
    const COLORREF back = ToColor(Value(DISPID_BACKCOLOR), ::GetSysColor(COLOR_BTNFACE));
    const COLORREF fore = ToColor(Value(DISPID_FORECOLOR), RGB(0, 0, 160));
    Fill(dc, rc, back);
    kvatl::unique_hfont font(MakeFont(-12));
    const Layout l = LayoutOf(rc);
    const RECT& trough = l.trough;
    TextIn(dc, font.get(), ScaleCaption(), l.title, DT_CENTER | DT_VCENTER, RGB(0, 0, 0));

    double low = 0, high = 100;
    ScaleRange(low, high);
    // A dark trough, so that a light bar colour still shows.
    Fill(dc, trough, RGB(64, 64, 64));
    ::FrameRect(dc, &trough, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The fill shows the control's own 257, not the value of pointer 1.
    RECT level{trough.left + 1, YOf(l, Double(257)), trough.right - 1, trough.bottom - 1};
    // Pointer 1 is the bar itself: hidden, no level shows.
    CKitObject* first = m_pointers ? m_pointers->Item(0) : nullptr;
    // A 3 in the first pointer's 6 makes it a marker line like the others, and the loop below then
    // starts at 1 instead of 2. Without pointers nothing is filled.
    const bool levelShown = first && first->Long(6, 0) != 3;
    double unused = 0;
    COLORREF ignored = 0;
    if (levelShown && level.bottom > level.top && PointerShown(1, unused, ignored, fore))
        Fill(dc, level, fore);
    // Markers as lines across the trough; a pointer the user may drag has a
    // handle on its left.
    const std::size_t count = m_pointers ? m_pointers->Count() : 0;
    for (std::size_t i = levelShown ? 2 : 1; i <= count; ++i) {
        double v = 0;
        COLORREF c = 0;
        if (!PointerShown(i, v, c, RGB(255, 0, 0)))
            continue;
        const int y = YOf(l, v);
        Line(dc, trough.left - 6, y, trough.right + 6, y, c, 3);
        if (m_pointers->Item(i - 1)->Bool(DISPID_ENABLED)) {
            kvatl::unique_hbrush brush(::CreateSolidBrush(c));
            kvatl::unique_hpen pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
            // Both old objects are selected back below, before the holders delete the brush and
            // the pen.
            HGDIOBJ oldBrush = ::SelectObject(dc, brush.get());
            HGDIOBJ oldPen = ::SelectObject(dc, pen.get());
            const POINT handle[3] = {
                {trough.left - 6, y}, {trough.left - 16, y - 6}, {trough.left - 16, y + 6}};
            ::Polygon(dc, handle, 3);
            ::SelectObject(dc, oldPen);
            ::SelectObject(dc, oldBrush);
        }
    }
    for (std::size_t i = 0; m_annotations && i < m_annotations->Count(); ++i) {
        CKitObject* a = m_annotations->Item(i);
        const int y = YOf(l, a->Double(2));
        // The box reaches 8 pixels above and below the value's row, which centres the text on it.
        TextIn(dc, font.get(), a->Text(1), RECT{trough.right + 8, y - 8, rc.right, y + 8},
               DT_LEFT | DT_VCENTER, ToColor(a->Value(9), RGB(0, 0, 0)));
    }
    wchar_t lowText[32], highText[32];
    std::swprintf(lowText, 32, L"%g", low);
    std::swprintf(highText, 32, L"%g", high);
    TextIn(dc, font.get(), lowText,
           RECT{rc.left, trough.bottom - 8, trough.left - 18, trough.bottom + 8},
           DT_RIGHT | DT_VCENTER, RGB(0, 0, 0));
    TextIn(dc, font.get(), highText,
           RECT{rc.left, trough.top - 8, trough.left - 18, trough.top + 8}, DT_RIGHT | DT_VCENTER,
           RGB(0, 0, 0));
}

// The pointer number counts from 1. A VT_I2 owns nothing, so the argument needs no VariantClear.
void CBarControl::FirePointerMoved(short pointer) {
    VARIANT arg;
    arg.vt = VT_I2;
    arg.iVal = pointer;
    point(0).fire(1, &arg, 1);
}

bool CBarControl::OnKitMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    if (!m_hWnd || !m_pointers)
        return false;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const Layout l = LayoutOf(rc);
    // Signed, because a captured mouse can be above the window, where y is negative.
    const int my = static_cast<short>(HIWORD(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // The nearest draggable pointer within a few pixels of the click.
        int best = -1, bestDistance = 6;
        // The limit starts at 6 and must be undercut, so 5 pixels off still hits; at equal
        // distance the lower index wins. A pointer whose 7 was never put counts as visible, but
        // one never enabled cannot be dragged.
        for (std::size_t i = 0; i < m_pointers->Count(); ++i) {
            CKitObject* p = m_pointers->Item(i);
            if (!p->Bool(DISPID_ENABLED) || !p->Bool(7, true))
                continue;
            const int distance = std::abs(YOf(l, p->Double(0)) - my);
            if (distance < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        if (best < 0)
            return false;
        m_dragging = best;
        ::SetCapture(m_hWnd);
        result = 0;
        return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        if (m_dragging < 0)
            return false;
        const int index = m_dragging;
        if (msg == WM_LBUTTONUP) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; the copy in
            // index still serves the final move below.
            m_dragging = -1;
            ::ReleaseCapture();
        }
        // Item gives null if the collection shrank below this index during the drag.
        CKitObject* p = m_pointers->Item(static_cast<std::size_t>(index));
        // A pointer locked meanwhile (by the event's handler) stays where it is.
        if (p && p->Bool(DISPID_ENABLED)) {
            double low = 0, high = 100;
            ScaleRange(low, high);
            const int span = l.trough.bottom - l.trough.top;
            const int y = std::clamp(my, int(l.trough.top), int(l.trough.bottom));
            VARIANT v;
            v.vt = VT_R8;
            // The inverse of YOf: with a trough from 20 to 220 and a range of 0 to 100, y 170
            // gives 50 / 200 * 100 = 25. The clamp above keeps the result within the range.
            v.dblVal = low + double(l.trough.bottom - y) / (span > 0 ? span : 1) * (high - low);
            // Stored before the event fires, so that a handler can read the new value. SetValue
            // does not repaint by itself, hence the call to Changed.
            p->SetValue(0, kvcom::unique_variant::adopt(v));
            State()->Changed();
            FirePointerMoved(static_cast<short>(index + 1));
        }
        if (msg == WM_LBUTTONUP)
            return false; // the mouse-up event follows
        result = 0;
        return true;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag as well.
        m_dragging = -1;
        return false;
    default:
        return false;
    }
}

void CGaugeControl::Paint(HDC dc, const RECT& rc) {
    const COLORREF back = ToColor(Value(DISPID_BACKCOLOR), ::GetSysColor(COLOR_BTNFACE));
    Fill(dc, rc, back);
    kvatl::unique_hfont font(MakeFont(-12));
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // In an area of 200 by 100 the radius is 100 - 12 = 88 and the centre lies 96 below the top,
    // which leaves 8 pixels above the dial.
    const int radius = std::max(4, std::min(w / 2, h) - 12);
    const int cx = rc.left + w / 2, cy = rc.top + std::min(h - 4, radius + 8);
    // The dial: a half circle from the low end (left) to the high end.
    kvatl::unique_hpen rim(::CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
    HGDIOBJ oldPen = ::SelectObject(dc, rim.get());
    // Pie draws counterclockwise from the right end of the diameter to the left end, which gives
    // the upper half.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::Pie(dc, cx - radius, cy - radius, cx + radius, cy + radius, cx + radius, cy, cx - radius, cy);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    double low = 0, high = 100;
    ScaleRange(low, high);
    // The low end maps to angle pi (left), the middle to pi / 2 (up) and the high end to 0
    // (right); the sine is subtracted because y grows downward.
    auto at = [&](double v, int length, int& x, int& y) {
        const double angle = kPi * (1.0 - Fraction(v, low, high));
        x = cx + static_cast<int>(std::cos(angle) * length);
        y = cy - static_cast<int>(std::sin(angle) * length);
    };
    // Pointers 2 and 3 are short marks over the outer 10 pixels of the dial.
    for (std::size_t i = 2; i <= 3; ++i) {
        double v = 0;
        COLORREF c = 0;
        if (!PointerShown(i, v, c, RGB(255, 0, 0)))
            continue;
        int x0, y0, x1, y1;
        at(v, radius - 10, x0, y0);
        at(v, radius, x1, y1);
        Line(dc, x0, y0, x1, y1, c, 4);
    }
    double v = 0;
    COLORREF needle = RGB(0, 0, 0);
    // The needle shows the value (257); pointer 1 gives its colour and visibility.
    if (PointerShown(1, v, needle, RGB(0, 0, 0))) {
        int x, y;
        at(Double(257), radius - 6, x, y);
        Line(dc, cx, cy, x, y, needle, 3);
    }
    TextIn(dc, font.get(), ScaleCaption(), RECT{rc.left, cy + 2, rc.right, rc.bottom},
           DT_CENTER | DT_TOP, RGB(0, 0, 0));
}

// Property 2 picks the look: true shows text 3 on colour 5, false shows text 4 in grey on colour
// 6. An unset 2 counts as false.
void CLabelControl::Paint(HDC dc, const RECT& rc) {
    const bool lit = Bool(2);
    const COLORREF back =
        lit ? ToColor(Value(5), RGB(255, 128, 0)) : ToColor(Value(6), RGB(255, 255, 255));
    Fill(dc, rc, back);
    kvatl::unique_hfont font(MakeFont(-16));
    TextIn(dc, font.get(), Text(lit ? 3 : 4), rc, DT_CENTER | DT_VCENTER,
           lit ? RGB(0, 0, 0) : RGB(128, 128, 128));
}

} // namespace kvkit
