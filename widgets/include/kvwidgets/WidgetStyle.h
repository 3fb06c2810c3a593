// What every view control's toolbar looks like: its fill, its caption font
// and colours, and the size and pitch of its buttons.
#pragma once

#include <windows.h>

namespace kvwidgets {

inline constexpr COLORREF kToolbarColor = RGB(21, 59, 99);
inline constexpr COLORREF kCaptionColor = RGB(255, 255, 255);
inline constexpr COLORREF kDisabledCaptionColor = RGB(192, 192, 192);
inline constexpr int kButtonHeight = 40;
inline constexpr int kButtonPitch = 45;
// A toolbar this wide or narrower hides its captions.
inline constexpr int kCompactWidth = 100;
inline constexpr int kLineStep = 5;
// The tool record size the toolbar's tooltips are registered with.
inline constexpr UINT kToolInfoSize = 44;

// The caption font ("Verdana", 13 pixels, bold); the caller deletes it.
HFONT CreateCaptionFont();

} // namespace kvwidgets
