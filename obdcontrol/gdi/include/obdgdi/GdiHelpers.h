// GDI helpers: a bold Arial that fits a rectangle, bitmap to packed DIB.
#pragma once

#include <windows.h>

namespace obdcontrol {

// The caller deletes the returned font.
HFONT FitTextFont(HDC dc, const RECT& rect, const wchar_t* text, BOOL underline);
// Packed DIB (header, colour table, bits) allocated with malloc; the caller
// frees it. Both outputs are cleared first and stay so on failure.
void BitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette, BYTE** dib, DWORD* size);
BOOL WideFileExists(const wchar_t* path);

} // namespace obdcontrol
