// The service instance inside the settings file's device value, which reads
// "<device text> [<service instance>]".
#pragma once

#include <string>

namespace gui {

// The text between the first "[" and the "]" that ends it; false (nothing to
// take) when the value has no bracketed text.
bool ServiceInstanceFromDevice(const std::wstring& value, std::wstring& instance);

// Milliseconds between two tick counts as seconds, across the counter's wrap.
float ElapsedSeconds(unsigned long startTick, unsigned long endTick);

} // namespace gui
