// Whether a pass-thru device is the maker's own QM8800 and whether its
// firmware and DLL versions are older than the recommended ones (firmware
// 09.09, DLL 07.10).
#pragma once

#include "kvui/CString.h"

class CDeviceVersionCheck {
public:
    static bool IsMakerQM8800(const CString& maker, const CString& deviceName);
    // A text shorter than 4 characters or a field that does not parse is old.
    static bool IsOlderThanRecommended(const CString& firmware, const CString& dll);
};
