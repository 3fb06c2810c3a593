/*
 * Builds the bold 13-pixel Verdana caption font; each call makes a new HFONT for the caller to
 * delete.
 */
#include "kvwidgets/WidgetStyle.h"

namespace kvwidgets {

HFONT CreateCaptionFont() {
    return ::CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, L"Verdana");
}

} // namespace kvwidgets
