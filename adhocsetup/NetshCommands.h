#pragma once
// The two network-shell command lines of the connect sequence. Each value
// is enclosed in double quotes, so none may hold one.
#include <string>

namespace adhoc {

// False (and no command) when a value holds a double quote.
bool BuildAddProfileCommand(const std::wstring& profilePath, const std::wstring& interfaceName,
                            std::wstring& command);
bool BuildConnectCommand(const std::wstring& serial, const std::wstring& interfaceName,
                         std::wstring& command);

} // namespace adhoc
