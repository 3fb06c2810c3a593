// Bitmaps between device and device-independent forms: a device bitmap from
// a packed DIB, an 8-bit run-length encoded BMP file image of a device
// bitmap, and a copy of a packed DIB.
#pragma once

#include "kvui/kvui.h"

#include <vector>

// A packed DIB is one block: BITMAPINFOHEADER (or a larger header), colour
// table or masks, then the pixels. FALSE without a DIB, for a header this
// program does not read, for a DIB longer than the bytes of its block, or
// when the bitmap cannot be made; bitmap must not hold a handle yet.
bool CreateBitmapFromDib(const void* packedDib, SIZE_T bytes, CBitmap& bitmap);

// The whole BMP file (file header, information header, 256-entry colour
// table, 8-bit run-length encoded pixels) of the bitmap in buffer, which the
// caller owns. Pictures of more than 256 colours keep the first 256 and draw
// the others with colour 0. Returns buffer's data, or nullptr (buffer empty)
// when the bitmap cannot be read or the memory is not there.
const BYTE* BuildDibFromBitmap(HBITMAP bitmap, std::vector<BYTE>& buffer, DWORD& size, int& width,
                               int& height);

// Copies the packed DIB in the bytes at source (header, colour table or
// masks, pixels) into destination. FALSE without a source, for a header this
// program does not read, for a DIB longer than bytes, when destination
// already holds a block, or without memory.
bool CreatePackedDib(const void* source, SIZE_T bytes, std::vector<BYTE>& destination);
