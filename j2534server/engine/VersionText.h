#pragma once
// The texts made from what PassThruReadVersion and PassThruGetLastError fill.
#include <string>

namespace qm8800 {

// System code page text up to its NUL (at most 80 characters), trailing
// blanks and control characters (32 and below, and 127) dropped, then
// leading and trailing white space trimmed.
std::wstring VersionFromBuffer(const char* buffer, size_t size);
std::wstring AnsiToWideText(const char* text);
// "DLL: x, API: y, F/W: z" ("?" for an empty one); "DLL: <unknown>" for a
// device without an id (the 02.02 interface).
std::wstring BuildVersionText(unsigned long device_id, const std::wstring& dll,
                              const std::wstring& api, const std::wstring& firmware);

} // namespace qm8800
