/*
 * Formats a capture's moment as one line of date and time.
 */
#include "record/WBitsBannerText.h"

namespace dnvwbits {
namespace {

std::wstring Formatted(const SYSTEMTIME& when, const wchar_t* pattern, bool date) {
    wchar_t text[128] = {};
    const int n = date ? ::GetDateFormatW(0, 0, &when, pattern, text, 128)
                       : ::GetTimeFormatW(0, 0, &when, pattern, text, 128);
    // A failed call gives an empty part; BannerTimeText still puts the space between the two.
    return n > 0 ? std::wstring(text) : std::wstring();
}

} // namespace

std::wstring BannerTimeText(const SYSTEMTIME& when) {
    return Formatted(when, L"dd MMMM yyyy", true) + L" " + Formatted(when, L"HH:mm:ss", false);
}

} // namespace dnvwbits
