// Packed DIBs handed in by record controls and the clipboard are outside
// input: their header is checked against the block's real size before any
// part of them is used, allocated for or copied. Plain bytes only, so that
// the reader builds and is fuzzed off Windows too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PackedDibLayout {
    std::uint32_t headerBytes = 0; // the information header
    std::uint32_t maskBytes = 0;   // bit-field masks after a 40-byte header
    std::uint32_t colours = 0;     // colour table entries
    std::uint32_t bitsBytes = 0;
    std::uint32_t totalBytes = 0; // header + masks + colour table + bits
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, whichever way they run
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    bool topDown = false;
    std::uint32_t masks[3] = {}; // red, green, blue of bit fields
    std::uint32_t BitsOffset() const { return headerBytes + maskBytes + colours * 4; }
};

// TRUE when the block of bytes holds a packed DIB this program reads: a
// Windows information header (40, 52, 56, 108 or 124 bytes), a positive
// width, a height other than 0 (negative: rows top-down, not with run-length
// compression), one plane, 1/4/8/16/24/32 bits, a colour count that fits the
// bit count, bit-field masks only with 16 or 32 bits and each a run of bits
// of its own, and every part inside the block.
bool ReadPackedDibLayout(const void* dib, std::size_t bytes, PackedDibLayout& layout);

// The BMP file of a packed DIB: file header, then the DIB as it is. FALSE
// (file empty) for a DIB that does not pass ReadPackedDibLayout.
bool BuildBmpFileImage(const void* dib, std::size_t bytes, std::vector<std::uint8_t>& file);

// The same picture as a bottom-up 32-bit packed DIB without colour table or
// compression (40-byte header, then blue, green, red, 0 per pixel): the one
// form every drawing path takes as it is. Colour indexes past the table and
// pixels a run-length stream leaves out take the first table colour. FALSE
// (dib32 empty) for a DIB that does not pass ReadPackedDibLayout or whose
// expanded pixels would be beyond any picture the program handles.
bool ExpandPackedDibTo32Bits(const void* dib, std::size_t bytes, std::vector<std::uint8_t>& dib32);
