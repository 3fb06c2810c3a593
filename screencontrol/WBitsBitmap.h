// The display bitmap of a decoded screen: a one-bit DIB section with the
// colour table the display gives for one bit (black 0, white 1).
#pragma once

#include <windows.h>

#include <cstdint>

namespace dnvwbits {

// width x height / 8 bytes of bottom-up rows (ToDibRows) into a new DIB
// section compatible with window's display; null when any step fails.
HBITMAP CreateWBitsBitmap(HWND window, int width, int height, const std::uint8_t* bits) noexcept;

} // namespace dnvwbits
