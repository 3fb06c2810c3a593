#pragma once
// A VCI's serial as the program accepts it: the last eight digits of the
// serial number, nothing else (it goes into command lines and the profile).
#include <string>

namespace adhoc {

inline constexpr size_t kSerialLength = 8;

inline bool IsValidSerial(const std::wstring& serial) {
    if (serial.size() != kSerialLength)
        return false;
    for (wchar_t c : serial)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

} // namespace adhoc
