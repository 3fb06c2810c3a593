// Resource ids and commands of LinkController.dll's control (the snapshot and
// information dialogs' ids and the connection texts are in
// AnalyzerResourceIds.h).
#pragma once

#include "AnalyzerResourceIds.h"

#define IDB_COMMCTRL 101
#define IDR_COMMCTRL 102
#define IDD_COMMCTRL 103
#define IDD_CONNECTING 204
#define IDD_COMM_ERROR 205
#define IDC_COMM_ERROR_TEXT 1003
#define IDC_COMM_ERROR_RECONNECT 1004
#define IDR_COMMCTRL_MENU 326

// Toolbar pictures: size, normal and pressed bitmap of each button.
#define IDB_CONNECT_SIZE 219
#define IDB_CONNECT_NORMAL 323
#define IDB_CONNECT_PRESSED 386
#define IDB_DISCONNECT_SIZE 317
#define IDB_DISCONNECT_NORMAL 320
#define IDB_UPLOAD_SIZE 224
#define IDB_UPLOAD_NORMAL 322

// The screen window's pictures.
#define IDB_STATUS_STRIP 207
#define IDB_BEZEL_BOTTOM 231
#define IDB_BEZEL_LEFT 232
#define IDB_BEZEL_RIGHT 233
#define IDB_BEZEL_TOP 234
#define IDB_STATUS_STRIP_COLOUR 327
#define IDB_IDLE_PICTURE 388
#define IDB_KEY7_OFF 260
#define IDB_KEY7_DOWN 261
#define IDB_KEY7 262
#define IDB_KEY5_OFF 263
#define IDB_KEY5_DOWN 264
#define IDB_KEY5 265
#define IDB_KEY1_OFF 266
#define IDB_KEY1_DOWN 267
#define IDB_KEY1 268
#define IDB_KEY3_OFF 269
#define IDB_KEY3_DOWN 270
#define IDB_KEY3 271
#define IDB_KEY2_OFF 272
#define IDB_KEY2_DOWN 273
#define IDB_KEY2 274
#define IDB_KEY6_OFF 275
#define IDB_KEY6_DOWN 276
#define IDB_KEY6 277
#define IDB_KEY4_OFF 278
#define IDB_KEY4_DOWN 279
#define IDB_KEY4 280
#define IDB_KEY8_OFF 281
#define IDB_KEY8_DOWN 282
#define IDB_KEY8 283
#define IDS_CLICK_CONNECT 167

// Toolbar buttons and their texts.
#define ID_TOOLBAR_UPLOAD 114
#define ID_TOOLBAR_CONNECT 115
#define ID_TOOLBAR_DISCONNECT 125
#define IDS_CONNECT 130
#define IDS_UPLOAD 166
#define IDS_DISCONNECT 190
#define IDS_CONNECT_TIP 32777
#define IDS_DISCONNECT_TIP 32778
#define IDS_UPLOAD_TIP 32779

// Record header texts.
#define IDS_IMAGE_UPLOAD 192
#define IDS_LIVE_SCREEN_CAPTURE 193
#define IDS_EQUIPMENT_E8 194
#define IDS_EQUIPMENT_E9 32780
#define IDS_EQUIPMENT_MAKER 32782

// Context menu 326.
#define ID_MENU_CONNECT 32771
#define ID_MENU_DISCONNECT 32772
#define ID_MENU_UPLOAD 32773
#define ID_MENU_HIDE 32777
#define ID_MENU_MINIMIZE 32778
#define ID_MENU_MAXIMIZE 32779

// The control window's connect wait.
#define IDT_CONNECT_WAIT 13
