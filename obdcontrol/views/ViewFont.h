// The views' caption font: bold Verdana, 13 pixels high.
#pragma once

#include <windows.h>

namespace obdviews {

// The caller owns the font.
HFONT CreateCaptionFont(bool underline = false);

} // namespace obdviews
