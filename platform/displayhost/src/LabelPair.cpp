/*
 * Lays out, sets up and switches two label controls that show the two sides of one value, and
 * draws the caption beside them. The layout is plain arithmetic on the window's area; the label
 * functions pass settings through the shared call helpers and return the first failure. No state
 * is kept here, so the caller holds the controls and the font.
 */
#include "kvdisplay/LabelPair.h"

#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"

#include <cwchar>

namespace kvdisplay {

namespace {

constexpr long kBox = 100;
constexpr long kLabelStyle = 17;
constexpr long kLitColour = 0x0080FFFF;
constexpr long kDarkColour = 0x00FFFFFF;
constexpr long kLabelLookValue = 3;

} // namespace

// Stacked in 300 x 400 from the origin, the caption takes x 0 to 60, and the labels x 130 to 230
// with y 100 to 200 and 200 to 300. Side by side, the caption stays an empty rectangle.
LabelPairLayout LayOutLabelPair(const RECT& c, bool stacked) {
    LabelPairLayout out{};
    const long w = c.right - c.left, h = c.bottom - c.top;
    const long mid = c.top + h / 2, centre = c.left + w / 2;
    if (stacked) {
        const long strip = w / 5;
        out.caption = RECT{c.left, c.top, c.left + strip, c.bottom};
        const long left0 = c.left + strip, rest = w - strip;
        long left = left0, right = c.right;
        // Only a remainder wider than one label is centred; a narrower one is filled completely.
        if (rest > kBox) {
            left = left0 + (rest - kBox) / 2;
            right = left + kBox;
        }
        out.first = RECT{left, mid - kBox, right, mid};
        // With no more than a label's height above the middle, the label ends at the area's edge
        // instead of beyond it. The same limit follows for the other three outer edges.
        if (mid - c.top <= kBox)
            out.first.top = c.top;
        out.second = RECT{left, mid, right, mid + kBox};
        if (c.bottom - mid <= kBox)
            out.second.bottom = c.bottom;
        return out;
    }
    long top = c.top + (h - kBox) / 2, bottom = top + kBox;
    // Replaces the centred position, which would lie outside the area when h is below 100.
    if (h <= kBox) {
        top = c.top;
        bottom = c.bottom;
    }
    out.first = RECT{centre - kBox, top, centre, bottom};
    if (centre - c.left <= kBox)
        out.first.left = c.left;
    out.second = RECT{centre, top, centre + kBox, bottom};
    if (c.right - centre <= kBox)
        out.second.right = c.right;
    return out;
}

HRESULT SetUpLabel(IDispatch* label) {
    if (!label)
        return E_POINTER;
    kvatl::DispatchDriver d(label);
    HRESULT hr = d.Invoke1(kLabelSetStyle, calls::I4(kLabelStyle));
    if (SUCCEEDED(hr))
        hr = calls::PutAll(label, {{kLabelLitColour, calls::I4(kLitColour)},
                                   {kLabelDarkColour, calls::I4(kDarkColour)},
                                   {kLabelLook, calls::I4(kLabelLookValue)}});
    return hr;
}

// Both states get the same text, so lighting a label does not change its wording.
HRESULT PutLabelText(IDispatch* label, const wchar_t* text) {
    HRESULT hr = calls::PutText(label, kLabelLitText, text);
    if (SUCCEEDED(hr))
        hr = calls::PutText(label, kLabelDarkText, text);
    return hr;
}

// A null label is skipped without an error. If the first put fails the second label is not
// touched, and the two may then show the same state.
HRESULT LightLabels(IDispatch* first, IDispatch* second, bool firstLit) {
    HRESULT hr = first ? calls::Put(first, kLabelLit, calls::Bool(firstLit)) : S_OK;
    if (SUCCEEDED(hr) && second)
        hr = calls::Put(second, kLabelLit, calls::Bool(!firstLit));
    return hr;
}

HFONT CreateCaptionFont() {
    return ::CreateFontW(-16, 0, 900, 900, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                         CLIP_CHARACTER_PRECIS, DRAFT_QUALITY, FF_SWISS | VARIABLE_PITCH, L"Arial");
}

void DrawCaption(HDC dc, const RECT& box, const wchar_t* text, COLORREF colour, HFONT font) {
    const COLORREF oldColour = ::SetTextColor(dc, colour);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // Without a font the one already in the device context is used, and nothing needs selecting
    // back.
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    const UINT oldAlign = ::SetTextAlign(dc, TA_CENTER);
    RECT rc = box;
    ::DrawTextW(dc, text ? text : L"", text ? static_cast<int>(std::wcslen(text)) : 0, &rc,
                DT_SINGLELINE | DT_VCENTER);
    ::SetTextAlign(dc, oldAlign);
    // The font must leave the device context here, because the caller deletes it and a selected
    // font cannot be deleted.
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
}

} // namespace kvdisplay
