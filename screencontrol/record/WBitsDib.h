// A bitmap as a packed DIB (header, colour table, bits) at its own depth,
// and that DIB as a "BM" bitmap file in memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace dnvwbits {

// Empty when the bitmap cannot be read.
std::vector<std::uint8_t> PackedDibOf(HBITMAP bitmap) noexcept;
// The 14-byte file header before the packed DIB; empty for an empty DIB.
std::vector<std::uint8_t> BitmapFileOf(const std::vector<std::uint8_t>& packedDib) noexcept;

} // namespace dnvwbits
