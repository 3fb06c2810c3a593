// Packed DIBs handed in by record controls and the clipboard are outside
// input: their header is checked against the block's real size before any
// part of them is used, allocated for or copied.
#pragma once

#include <windows.h>

#include <vector>

struct PackedDibLayout {
    DWORD headerBytes = 0; // the information header
    DWORD maskBytes = 0;   // bit-field masks after a 40-byte header
    DWORD colours = 0;     // colour table entries
    DWORD bitsBytes = 0;
    DWORD totalBytes = 0; // header + masks + colour table + bits
    LONG width = 0;
    LONG height = 0; // rows, whichever way they run
    WORD bitCount = 0;
    DWORD BitsOffset() const { return headerBytes + maskBytes + colours * 4; }
};

// TRUE when the block of bytes holds a packed DIB this program reads: a
// Windows information header (40, 52, 56, 108 or 124 bytes), a positive
// width, a height other than 0 (negative: rows top-down, not with run-length
// compression), one plane, 1/4/8/16/24/32 bits, a colour count that fits the
// bit count, bit-field masks only with 16 or 32 bits and each a run of bits
// of its own, and every part inside the block.
bool ReadPackedDibLayout(const void* dib, SIZE_T bytes, PackedDibLayout& layout);

// The BMP file of a packed DIB: file header, then the DIB as it is. FALSE
// (file empty) for a DIB that does not pass ReadPackedDibLayout.
bool BuildBmpFileImage(const void* dib, SIZE_T bytes, std::vector<BYTE>& file);
