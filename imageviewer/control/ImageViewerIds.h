// Resource, command and message numbers of the image viewer control, each
// declared once for its resources, its code and its tests.
#pragma once

// Registry script, toolbox picture, the control's dialog and its zoom text.
#define IDB_IMAGEVIEWERCTRL 102
#define IDR_IMAGEVIEWERCTRL 103
#define IDD_IMAGEVIEWERCTRL 104
#define IDC_ZOOM_TEXT 205

// Strings.
#define IDS_ZOOM_IN 101
#define IDS_ZOOM_OUT 102
#define IDS_ADD_TEXT 103
#define IDS_DRAW_LINE 104
#define IDS_DRAW_ARROW 105
#define IDS_FREEHAND 106
#define IDS_ANNOTATE 107
#define IDS_ZOOM_FACTOR 108
#define IDS_ZOOM 109
#define IDS_RECTANGLE 110
#define IDS_ELLIPSE 111
#define IDS_POINTER 112
#define IDS_EQUIPMENT_MFG 113
#define IDS_EQUIPMENT 114
#define IDS_DEFAULTS 115
#define IDS_ERR_UNABLE_TO_LOAD 116
#define IDS_ERR_INVALID_VERSION 117
#define IDS_RECORD_TYPE 118
#define IDS_ACQUIRE 119
#define IDS_TIP_ACQUIRE 142
#define IDS_TIP_ZOOM_IN 143
#define IDS_TIP_ZOOM_OUT 144
#define IDS_TIP_ZOOM 145
#define IDS_TIP_ANNOTATE 146
#define IDS_TIP_ADD_TEXT 147
#define IDS_TIP_FREEHAND 148
#define IDS_TIP_DRAW_LINE 149
#define IDS_TIP_DRAW_ARROW 150
#define IDS_TIP_RECTANGLE 151
#define IDS_TIP_ELLIPSE 152
#define IDS_TIP_POINTER 153
#define IDS_TIP_DEFAULTS 154
#define IDS_TIP_BAR_FIRST 120
#define IDS_TIP_BAR_LAST 121
#define IDS_TIP_BAR_NEXT 122
#define IDS_TIP_BAR_PREVIOUS 123
#define IDS_TIP_BAR_DELETE 124
#define IDS_TIP_BAR_DELETE_ALL 125
#define IDS_ACQUIRED_IMAGE 126
#define IDS_ERR_NO_TWAIN 127
#define IDS_ASK_DELETE_ALL 155
#define IDS_CLIPBOARD 156
#define IDS_FILE_IMPORT 157

// The acquired-image navigation bar of camera mode, its controls and icons.
#define IDD_ACQUIRED_IMAGE_BAR 102
#define IDC_BAR_LEFT_TEXT 206
#define IDC_BAR_FIRST 207
#define IDC_BAR_PREVIOUS 209
#define IDC_BAR_NEXT 210
#define IDC_BAR_LAST 212
#define IDC_BAR_RIGHT_TEXT 213
#define IDC_BAR_DELETE 214
#define IDC_BAR_DELETE_ALL 215
#define IDI_BAR_NEXT 232
#define IDI_BAR_PREVIOUS 233
#define IDI_BAR_FIRST 260
#define IDI_BAR_LAST 261
#define IDI_BAR_DELETE 262
#define IDI_BAR_DELETE_ALL 263

// Toolbar buttons (command ids).
#define ID_TB_ZOOM_IN 105
#define ID_TB_ZOOM_OUT 106
#define ID_TB_ADD_TEXT 107
#define ID_TB_DRAW_LINE 108
#define ID_TB_DRAW_ARROW 109
#define ID_TB_FREEHAND 110
#define ID_TB_ANNOTATE 111
#define ID_TB_ZOOM_100 112
#define ID_TB_RECTANGLE 113
#define ID_TB_ELLIPSE 114
#define ID_TB_POINTER 115
#define ID_TB_DEFAULTS 116
#define ID_TB_ACQUIRE 119

// Context menus and their commands.
#define IDR_MENU_NORMAL 226
#define IDR_MENU_CAMERA 227
#define ID_MENU_ZOOM_IN 32769
#define ID_MENU_ZOOM_OUT 32770
#define ID_MENU_ZOOM_100 32771
#define ID_MENU_ANNOTATE 32772
#define ID_MENU_ADD_TEXT 32773
#define ID_MENU_DRAW_LINE 32775
#define ID_MENU_DRAW_ARROW 32776
#define ID_MENU_RECTANGLE 32777
#define ID_MENU_CIRCLE 32778
#define ID_MENU_POINTER 32779
#define ID_MENU_DEFAULTS 32780
#define ID_MENU_ACQUIRE 32781
#define ID_MENU_FREEHAND 32782
#define ID_MENU_TOOLBAR_HIDE 32783
#define ID_MENU_TOOLBAR_MINIMIZE 32784
#define ID_MENU_TOOLBAR_MAXIMIZE 32785

// Cursors of the annotation tools: selection, and the shape tools.
#define IDC_CURSOR_POINTER 227
#define IDC_CURSOR_SHAPE 228

// The toolbar's button faces, normal and hot, 246 to 271.
#define IDB_BUTTON_FIRST 246
#define IDB_BUTTON_LAST 271

// Private messages of the control's window.
#define WM_VIEWER_IMAGE_ACQUIRED (WM_USER + 101)
#define WM_VIEWER_CONTEXT_MENU (WM_USER + 102)
