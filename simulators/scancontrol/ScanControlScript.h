// What the scan tool control double does, read from the registry key
// HKCU\Software\KelvarinTest\ScanControl at each call (values below), and
// the log of the calls it took, appended to the file the value "Log" names.
//   Applications   REG_MULTI_SZ "ID|description", the installed applications
//   VCIInfo        REG_MULTI_SZ unit id, unit type, emulator, boot version
//   Version        REG_DWORD the version OnConnected reports
//   Connect        REG_DWORD 0 connects, 1 stays connecting, 2 fails
//   AfterConnect   REG_MULTI_SZ events fired one after the other right after
//                  OnConnected: "<dispid>" or "<dispid> <argument>"
//   SubApplication REG_DWORD the RS232 option GetSubApplicationInfo answers
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvscancontrolsim {

inline constexpr wchar_t kScriptKey[] = L"Software\\KelvarinTest\\ScanControl";

std::vector<std::wstring> ReadScriptList(const wchar_t* name);
DWORD ReadScriptNumber(const wchar_t* name, DWORD fallback);
// Appends one line to the log file, when one is named.
void LogCall(const std::wstring& line);

} // namespace kvscancontrolsim
