/*
 * Draws with background-colour fills alone, so no brush or pen has to be created, selected or
 * released. Frame lines are fills too, one pixel thick.
 */
#include "obdgdi/DrawHelpers.h"

#include <algorithm>

namespace obdcontrol {

BOOL FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour) {
    ::SetBkColor(hdc, colour);
    return ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

BOOL FillSolidRect(HDC hdc, int x, int y, int cx, int cy, COLORREF colour) {
    // Sorting the corners lets extents be negative: x = 10, cx = -1 gives 9 to 10, the column just
    // inside.
    const RECT r{std::min(x, x + cx), std::min(y, y + cy), std::max(x, x + cx),
                 std::max(y, y + cy)};
    return FillSolidRect(hdc, r, colour);
}

void Draw3dRect(HDC hdc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    const int x = rect.left;
    const int y = rect.top;
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    FillSolidRect(hdc, x, y, cx - 1, 1, topLeft);
    FillSolidRect(hdc, x, y, 1, cy - 1, topLeft);
    // Right and bottom lines run full length, so they own the corners the other two stop short of.
    FillSolidRect(hdc, x + cx, y, -1, cy, bottomRight);
    FillSolidRect(hdc, x, y + cy, cx, -1, bottomRight);
}

} // namespace obdcontrol
