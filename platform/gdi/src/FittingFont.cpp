/*
 * Finds the largest bold font, at or below a starting size, whose text fits a rectangle.
 * FittingFontStart derives that size from the rectangle's height, and FitTextFont measures and
 * shrinks from there.
 */
#include "kvgdi/Gdi.h"

#include <cwchar>

namespace kvgdi {

LOGFONTW FittingFontStart(HDC dc, const RECT& rect, BOOL underline) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const int h = rect.bottom - rect.top;
    const int margin = static_cast<int>((h - 36) * 0.65 + 12);
    LOGFONTW lf{};
    // Points become pixels at 72 to the inch. A height of 36 has a margin of 12, and at 96 dpi
    // gives -(24 * 96 / 72) = -32; negative means character height.
    lf.lfHeight = -((h - margin) * dpi / 72);
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(lf.lfFaceName, L"Arial");
    return lf;
}

HFONT FitTextFont(HDC dc, const RECT& rect, const wchar_t* text, BOOL underline) {
    const int h = rect.bottom - rect.top;
    const int w = rect.right - rect.left;
    LOGFONTW lf = FittingFontStart(dc, rect, underline);
    const int len = text ? static_cast<int>(wcslen(text)) : 0;
    HGDIOBJ previous = nullptr;
    HFONT font = nullptr;
    for (;;) {
        font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        if (!previous) {
            previous = old;
        }
        SIZE size{};
        GetTextExtentPoint32W(dc, text ? text : L"", len, &size);
        if (w >= size.cx && h >= size.cy) {
            break;
        }
        // Heights are negative, so adding one shrinks the font.
        ++lf.lfHeight;
        if (lf.lfHeight > 0) {
            break;
        }
        // A font still selected cannot be deleted, so the earlier one goes back first.
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    SelectObject(dc, previous);
    return font;
}

} // namespace kvgdi
