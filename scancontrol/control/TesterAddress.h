// The tester address as the host sets it: exactly 15 characters with '.' at
// 3, 7 and 11; each three-character group a number below 256, in decimal or
// in hexadecimal after "$", "x", "X", "0x" or "0X". The first group is the
// most significant byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scan {

std::optional<std::uint32_t> ParseTesterAddress(std::wstring_view text);

} // namespace scan
