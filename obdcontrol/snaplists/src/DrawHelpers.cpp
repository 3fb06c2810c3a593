/*
 * Fills rectangles with a solid colour and builds one-pixel 3D frames from such fills, leaving the
 * DC's background colour changed.
 */
#include "obdsnaplists/DrawHelpers.h"

namespace {

void Fill(HDC hdc, int x, int y, int cx, int cy, COLORREF colour) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(hdc, r, colour);
}

} // namespace

BOOL FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour) {
    ::SetBkColor(hdc, colour);
    return ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void Draw3dRect(HDC hdc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    // The top and left strips stop one pixel short, so the top right and bottom left corners take
    // the bottomRight colour.
    Fill(hdc, rect.left, rect.top, cx - 1, 1, topLeft);
    Fill(hdc, rect.left, rect.top, 1, cy - 1, topLeft);
    Fill(hdc, rect.right - 1, rect.top, 1, cy, bottomRight);
    Fill(hdc, rect.left, rect.bottom - 1, cx, 1, bottomRight);
}
