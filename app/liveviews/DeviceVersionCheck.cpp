#include "DeviceVersionCheck.h"

#include "SettingsServices.h"

#include <cctype>

namespace {

constexpr char kMakerName[] = "Darnovel Corporation";
constexpr char kDevicePrefix[] = "QM8800";

bool TwoDigits(const CString& text, int at, int& value) {
    if (at + 2 > text.GetLength() || !isdigit(static_cast<unsigned char>(text[at])) ||
        !isdigit(static_cast<unsigned char>(text[at + 1])))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

// Major in the first two characters, minor in the next two; a '.' between
// them, as the devices report "09.09", is passed over.
bool Parse(const CString& text, int& major, int& minor) {
    if (text.GetLength() < 4 || !TwoDigits(text, 0, major))
        return false;
    const int minorAt = text[2] == '.' ? 3 : 2;
    return TwoDigits(text, minorAt, minor);
}

bool Below(int major, int minor, int wantMajor, int wantMinor) {
    return major < wantMajor || (major == wantMajor && minor < wantMinor);
}

} // namespace

bool CDeviceVersionCheck::IsMakerQM8800(const CString& maker, const CString& deviceName) {
    return CompareNoCaseCollate(maker, kMakerName) == 0 &&
           CompareNoCaseCollate(deviceName.Left(6), kDevicePrefix) == 0;
}

bool CDeviceVersionCheck::IsOlderThanRecommended(const CString& firmware, const CString& dll) {
    int fwMajor = 0, fwMinor = 0, dllMajor = 0, dllMinor = 0;
    if (!Parse(firmware, fwMajor, fwMinor) || !Parse(dll, dllMajor, dllMinor))
        return true;
    return Below(fwMajor, fwMinor, 9, 9) || Below(dllMajor, dllMinor, 7, 10);
}
