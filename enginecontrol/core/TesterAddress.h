// The analyzer's address as the host gives it: exactly fifteen characters,
// four groups of three decimal digits split by dots, each group at most 255.
// Plain C++, so that it also builds natively.
#pragma once

#include <cstdint>

namespace kvanalyzer {

// The address as a number, first group in the high byte; false (and the
// number untouched) for any other text, a null one included.
bool ParseTesterAddress(const wchar_t* text, std::uint32_t& address);

} // namespace kvanalyzer
