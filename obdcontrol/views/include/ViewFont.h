// The views' caption font: bold Verdana, 13 pixels high.
#pragma once

#include <windows.h>

#include "kvcom/UniqueHandle.h"

namespace obdcontrol {

// The caller owns the font.
HFONT CreateCaptionFont(bool underline = false);

// A view's caption font: made on the first Get, the same font on every
// later one, deleted with the holder or by Delete.
class CCaptionFont {
public:
    CCaptionFont() = default;
    CCaptionFont(const CCaptionFont&) = delete;
    CCaptionFont& operator=(const CCaptionFont&) = delete;
    HFONT Get();
    void Delete();

private:
    kvcom::unique_hfont m_font;
};

} // namespace obdcontrol
