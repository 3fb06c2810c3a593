// The tester screen control's resource ids and the window messages its
// reception thread and control window exchange (fixed numbers: both threads
// use them).
#pragma once

#ifndef RC_INVOKED
#include <windows.h>
#endif

#define IDB_DNVWBITSCTRL 101
#define IDR_DNVWBITSCTRL 102
#define IDD_DNVWBITSCTRL 103
#define IDR_WBITS_CONTEXT_MENU 203

#define IDS_WBITS_RECORD_TYPE 105
#define IDS_WBITS_NAME_GASANALYZER 106
#define IDS_WBITS_CLEAR 115
#define IDS_WBITS_COM_PORT_ERROR 119
#define IDS_WBITS_COMMUNICATION_ERROR 120
#define IDS_WBITS_FRAMING_ERROR 121
#define IDS_WBITS_NAME_FENNICK 122
#define IDS_WBITS_ERROR_CAPTION 123
#define IDS_WBITS_INSTRUCTION_FENNICK 124
#define IDS_WBITS_INSTRUCTION_GASANALYZER 125
#define IDS_WBITS_CLEAR_TIP 126
#define IDS_WBITS_CONNECT_TIP 127
#define IDS_WBITS_CONNECT 128
#define IDS_WBITS_INSTRUCTION_NVH_N6 129
#define IDS_WBITS_NAME_NVH_N6 130
#define IDS_WBITS_MAKER 131
#define IDS_WBITS_BANNER_FENNICK 132
#define IDS_WBITS_BANNER_GASANALYZER 133
#define IDS_WBITS_BANNER_NVH_N6 134
#define IDS_WBITS_START_FAILED 135

// Commands of the toolbar and the context menu.
#define ID_WBITS_CLEAR_BUTTON 116
#define ID_WBITS_CONNECT 129
#define ID_WBITS_MENU_CLEAR 32768
#define ID_WBITS_TOOLBAR_HIDE 32769
#define ID_WBITS_TOOLBAR_MINIMIZE 32770
#define ID_WBITS_TOOLBAR_MAXIMIZE 32771

// The reception thread's own window.
#define WM_WBITS_IMAGE_DATA (WM_USER + 100)
#define WM_WBITS_CONNECT_PORT (WM_USER + 102)
// Reading starts again after the display was unfrozen.
#define WM_WBITS_RESUME (WM_USER + 106)
// The control window.
#define WM_WBITS_DISPLAY_IMAGE (WM_USER + 101)
#define WM_WBITS_SET_STATUS (WM_USER + 104)
#define WM_WBITS_DATA_VALID (WM_USER + 105)
