// Bitmap files and analyzer replies built byte by byte for the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace analyzertest {

using Bytes = std::vector<std::uint8_t>;

// A bitmap file of the screen: headers, a colour table whose entry i is
// (blue i, green 255 - i, red i / 2), then the given pixel code.
Bytes ScreenFile(const Bytes& code, std::uint16_t bitsPerPixel = 8, std::uint32_t compression = 1,
                 char second = 'M');
// The whole picture (480 rows of 640, bottom row first) as RLE8 code.
Bytes Rle8(const std::vector<std::uint8_t>& pixels);
// Big-endian u16 appended.
void Put16(Bytes& b, unsigned v);
Bytes Cat(std::initializer_list<Bytes> parts);
// A text field: its characters and a NUL.
Bytes Text(const char* s);

} // namespace analyzertest
