// GDI pieces every control needs alike.
#pragma once

#include <windows.h>

namespace kvgdi {

// The bitmap in the packed device-independent form (header, colour table,
// pixels) in one block from the C run-time's malloc, which the caller frees.
// Bit counts other than 1 become 4, 8 or 24. Both outputs are cleared first
// and stay so on any failure (and for BI_BITFIELDS).
void BitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette, BYTE** dib, DWORD* size);

// The bitmap as a whole bitmap file in one malloc block: the 14-byte file
// header, then the packed DIB above (BI_RGB, default palette). bfOffBits
// counts the header, the DIB header and the colour table. The outputs are
// cleared first; no block and size 0 on failure.
void BitmapToBmpFile(HBITMAP bitmap, BYTE** file, DWORD* size, LONG* width, LONG* height);

// A bold Arial from a height derived from the rectangle, made one pixel
// smaller at a time until the text fits; the font made with height 0 is the
// last one tried. The caller deletes it.
HFONT FitTextFont(HDC dc, const RECT& rect, const wchar_t* text, BOOL underline);
// The first font the fitting starts from.
LOGFONTW FittingFontStart(HDC dc, const RECT& rect, BOOL underline);

} // namespace kvgdi
