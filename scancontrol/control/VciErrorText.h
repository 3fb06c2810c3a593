// The VCI's texts as a dialog shows them: every line end the VCI may send
// ("\r\n", "\n\r", a lone "\n" or "\r") becomes one "\r\n", so that a text
// keeps its lines, and nothing of it is ever read as a format.
#pragma once

#include <string>

namespace scan {

std::wstring DialogLines(const std::wstring& text);

} // namespace scan
