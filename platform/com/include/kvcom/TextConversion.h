// Narrow <-> wide text in the ANSI code page (CP_ACP), as the components'
// narrow interfaces and files expect. Characters the code page lacks become
// its default character.
#pragma once

#include <string>
#include <string_view>

namespace kvcom {

std::wstring toWide(std::string_view ansi);
std::string toAnsi(std::wstring_view wide);

} // namespace kvcom
