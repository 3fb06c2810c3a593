// The control's message boxes: a text and a caption of the module's string
// table, the result code appended when there is one, and the icon the
// caption or the code calls for.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kvanalyzer {

// Shows the box modally over `owner`; returns what MessageBox returned.
int ShowErrorMessage(HWND owner, UINT textId, UINT captionId, std::uint32_t code);

} // namespace kvanalyzer
