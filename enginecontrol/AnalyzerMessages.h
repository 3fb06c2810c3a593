// What the control tells the user about a failed connection or a failed
// exchange: the text chosen for a connect result, the result appended to a
// text, and the icon of the box. Plain C++ over the HRESULT's bits, beside
// the resource ids it names (not in core/, which knows no resources).
#pragma once

#include "AnalyzerResourceIds.h"

#include <cstdint>
#include <string>

namespace kvanalyzer {

// The text (string id) for a failed connect result; a time-out of a link that was
// connected reads as a lost connection.
int ConnectResultTextId(std::uint32_t result, bool connected);

// " (%8X)" with the code after the text; the text alone for code 0.
std::wstring WithResultCode(const std::wstring& text, std::uint32_t code);

enum class MessageIcon { None, Error, Warning, Information };

// An error icon when a code is given or for the error captions 102, 154 and
// 180; a warning for caption 159, information for 160.
MessageIcon MessageIconFor(int captionId, std::uint32_t code);

} // namespace kvanalyzer
