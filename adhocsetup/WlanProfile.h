#pragma once
// The WLAN profile of a VCI's open ad-hoc network: profile name and SSID are
// its serial.
#include <string>

namespace adhoc {

// Each character's code as two or more upper-case hex digits, concatenated.
std::wstring ToHexSsid(const std::wstring& serial);

// The profile's 22 lines as 8-bit text with CR LF ends; every value is
// escaped for XML.
std::string ProfileXml(const std::wstring& serial);

// Text with XML's five special characters as entities; characters outside
// 8-bit ASCII as numeric references.
std::string XmlEscape(const std::wstring& text);

// Creates or truncates the file and writes the profile; false when it could
// not be written whole.
bool WriteProfileFile(const std::wstring& path, const std::wstring& serial);

} // namespace adhoc
