// GDI helpers: the shared fitting font and packed DIB, and whether a file exists.
#pragma once

#include "kvgdi/Gdi.h"

#include <windows.h>

namespace obdcontrol {

// Shared with every control.
using kvgdi::BitmapToDib;
using kvgdi::FitTextFont;
BOOL WideFileExists(const wchar_t* path);

} // namespace obdcontrol
