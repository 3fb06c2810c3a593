// Commands of the context menus that the format windows handle or pass on,
// and that the control's menus and command routing name too.
#pragma once

#define ID_FORMAT_FIRST 121 // 121 Standard List .. 128 Multi Line
// The context menus' first two formats (the frame's tool bar menu has a
// Custom List of its own, ID_FORMAT_CUSTOM_LIST).
#define ID_FORMAT_STANDARD_LIST 121
#define ID_FORMAT_CUSTOM 122
#define ID_FORMAT_LAST 128
#define ID_POPUP_BUTTON_FIRST 149
#define ID_POPUP_BUTTON_LAST 153
#define ID_CURSORS 32813
#define ID_GRID_LINES 32814
