// A bitmap (as the clipboard holds it) as the bytes of an uncompressed BMP
// file, the form in which the imaging kit takes a picture from memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace kvviewer {

// The bit depth a bitmap of planes x bits per pixel is stored with: 1, 4, 8 or 24.
WORD StoredBitCount(int planes, int bitsPerPixel);

// File header, information header, colour table (up to 8 bits per pixel,
// from the system's default palette realised into the window's DC) and the
// pixels. False, with the bytes emptied, when the bits cannot be fetched.
bool BitmapToDibFile(HBITMAP bitmap, HWND window, std::vector<std::uint8_t>& file);

} // namespace kvviewer
