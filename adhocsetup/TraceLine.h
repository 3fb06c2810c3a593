#pragma once
// The ad-hoc setup program's debug trace: one line per step, to the
// debugger output only (any debug viewer shows it; nothing goes to a file).
#include <windows.h>

namespace adhoc {

inline constexpr const wchar_t* kTraceDebug = L"D:";
inline constexpr const wchar_t* kTraceError = L"E:";
inline constexpr const wchar_t* kTraceInfo = L"I:";
inline constexpr const wchar_t* kTraceWarning = L"W:";

// The longest message and the longest line, in characters.
inline constexpr int kTraceMaxChars = 1023;

// Writes level + "[YYYY-MM-DD HH:MM:SS] " + the formatted message + "\n".
void TraceLine(const wchar_t* level, const wchar_t* format, ...);

} // namespace adhoc
