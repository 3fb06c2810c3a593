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
    HGDIOBJ old = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
}

void TextIn(HDC dc, HFONT font, const std::wstring& text, RECT rc, UINT format, COLORREF c) {
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, c);
    ::DrawTextW(dc, text.c_str(), -1, &rc, format | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

double Fraction(double value, double low, double high) {
    const double f = (value - low) / (high - low);
    return std::clamp(std::isfinite(f) ? f : 0.0, 0.0, 1.0);
}

} // namespace

HRESULT CBarControl::FinalConstruct() {
    HRESULT hr = CMeterControl::FinalConstruct();
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<CKitObject> bar;
    if (FAILED(hr = CKitObject::Make(ObjectRole::BarPart, State(), bar)))
        return hr;
    SetChild(261, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(bar.get())));
    return S_OK;
}

void CBarControl::Paint(HDC dc, const RECT& rc) {
    const COLORREF back = ToColor(Value(DISPID_BACKCOLOR), ::GetSysColor(COLOR_BTNFACE));
    const COLORREF fore = ToColor(Value(DISPID_FORECOLOR), RGB(0, 0, 160));
    Fill(dc, rc, back);
    kvatl::unique_hfont font(MakeFont(-12));
    const int h = rc.bottom - rc.top, w = rc.right - rc.left;
    RECT title{rc.left, rc.top, rc.right, rc.top + std::max(16, h / 8)};
    TextIn(dc, font.get(), ScaleCaption(), title, DT_CENTER | DT_VCENTER, RGB(0, 0, 0));

    double low = 0, high = 100;
    ScaleRange(low, high);
    // The trough: a third of the width in the middle, under the title.
    RECT trough{rc.left + w / 3, title.bottom + 4, rc.right - w / 3, rc.bottom - 18};
    if (trough.bottom <= trough.top)
        trough.bottom = trough.top + 1;
    // A dark trough, so that a light bar colour still shows.
    Fill(dc, trough, RGB(64, 64, 64));
    ::FrameRect(dc, &trough, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    const int span = trough.bottom - trough.top;
    const double f = Fraction(Double(257), low, high);
    RECT level{trough.left + 1, trough.bottom - static_cast<int>(f * span), trough.right - 1,
               trough.bottom - 1};
    // Pointer 1 is the bar itself: hidden, no level shows.
    double unused = 0;
    COLORREF ignored = 0;
    if (level.bottom > level.top && PointerShown(1, unused, ignored, fore))
        Fill(dc, level, fore);
    // Markers of pointers 2 and 3 as lines across the trough.
    for (std::size_t i = 2; i <= 3; ++i) {
        double v = 0;
        COLORREF c = 0;
        if (!PointerShown(i, v, c, RGB(255, 0, 0)))
            continue;
        const int y = trough.bottom - static_cast<int>(Fraction(v, low, high) * span);
        Line(dc, trough.left - 6, y, trough.right + 6, y, c, 3);
    }
    wchar_t lowText[32], highText[32];
    std::swprintf(lowText, 32, L"%g", low);
    std::swprintf(highText, 32, L"%g", high);
    TextIn(dc, font.get(), lowText,
           RECT{rc.left, trough.bottom - 8, trough.left - 8, trough.bottom + 8},
           DT_RIGHT | DT_VCENTER, RGB(0, 0, 0));
    TextIn(dc, font.get(), highText, RECT{rc.left, trough.top - 8, trough.left - 8, trough.top + 8},
           DT_RIGHT | DT_VCENTER, RGB(0, 0, 0));
}

void CGaugeControl::Paint(HDC dc, const RECT& rc) {
    const COLORREF back = ToColor(Value(DISPID_BACKCOLOR), ::GetSysColor(COLOR_BTNFACE));
    Fill(dc, rc, back);
    kvatl::unique_hfont font(MakeFont(-12));
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int radius = std::max(4, std::min(w / 2, h) - 12);
    const int cx = rc.left + w / 2, cy = rc.top + std::min(h - 4, radius + 8);
    // The dial: a half circle from the low end (left) to the high end.
    kvatl::unique_hpen rim(::CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
    HGDIOBJ oldPen = ::SelectObject(dc, rim.get());
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::Pie(dc, cx - radius, cy - radius, cx + radius, cy + radius, cx + radius, cy, cx - radius, cy);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    double low = 0, high = 100;
    ScaleRange(low, high);
    auto at = [&](double v, int length, int& x, int& y) {
        const double angle = kPi * (1.0 - Fraction(v, low, high));
        x = cx + static_cast<int>(std::cos(angle) * length);
        y = cy - static_cast<int>(std::sin(angle) * length);
    };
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
