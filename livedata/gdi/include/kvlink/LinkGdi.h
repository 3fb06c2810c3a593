// What the live-data control's views and printing share for drawing: fonts
// that fit a rectangle, a bitmap scaled onto a print page, and a memory
// context copied onto another.
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace kvlink {

// A bold Arial that fits the text into the rectangle (height 0 when no
// height does). Frees the text. The caller deletes the font.
HFONT CreateFittingFont(HDC dc, const RECT& rect, BSTR text);
// The starting bold Arial of the rectangle, without fitting; none when the
// measuring window over the rectangle cannot be made.
HFONT CreateLabelFont(HWND parent, HDC dc, const RECT& rect);

// Where a bitmap lands on a page: in the rectangle's units (twips), centred
// across, downward from the top (top − height when the bottom is negative).
struct PagePlacement {
    bool MorePages = false; // the bitmap needs a page of its own
    RECT Drawn{0, 0, 0, 0};
    long Bottom = 0;
};
// E_FAIL for a context without pixels per inch or a bitmap without size.
HRESULT PlaceBitmapOnPage(const RECT& rect, long width, long height, int dpiX, int dpiY,
                          bool shrinkToFit, PagePlacement& out);
// Draws the bitmap into the print rectangle as placed above. On a page too
// short (and no shrinking) nothing is drawn, *morePages becomes -1 and
// *bottom the top; the more-pages flag is written only then.
HRESULT ScaleBitmapToRect(const RECT& rect, HBITMAP bitmap, HDC reference, HDC target,
                          short shrinkToFit, short* morePages, long* bottom);
void BlitMemoryDC(const RECT& rect, HDC source, HDC target);

} // namespace kvlink
