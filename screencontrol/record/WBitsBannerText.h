// The first line of a capture's banner: its date and time.
#pragma once

#include <windows.h>

#include <string>

namespace dnvwbits {

// "dd MMMM yyyy HH:mm:ss" in the user's language (locale 0).
std::wstring BannerTimeText(const SYSTEMTIME& when);

} // namespace dnvwbits
