// The solid fills and one-pixel frames the report list and its header draw
// with.
#pragma once

#include <windows.h>

namespace obdcontrol {

// Fills rect with colour through an opaque text output without text; the
// device context keeps colour as its background colour. The call's result.
BOOL FillSolidRect(HDC hdc, const RECT& rect, COLORREF colour);
// The same for the rectangle between the corners (x, y) and (x + cx, y + cy);
// a negative extent reaches to the left of or above the corner.
BOOL FillSolidRect(HDC hdc, int x, int y, int cx, int cy, COLORREF colour);
// A one-pixel frame inside rect: top and left lines in topLeft (one pixel
// short of the far corner), right and bottom lines in bottomRight.
void Draw3dRect(HDC hdc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);

} // namespace obdcontrol
