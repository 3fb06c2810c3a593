// Resource ids, strings, timers and command ids of the scan tool control,
// declared once for its resources and its code.
#pragma once

#define IDD_SCANCONTROL 103
#define IDB_SCANCONTROL 101
#define IDR_SCANCONTROL 102

// Dialogs of connecting and of communication errors.
#define IDD_CONNECTING 267
#define IDD_COMM_ERROR 268
#define IDD_VCI_ERROR 357
#define IDD_COMM_FAILURE 658
#define IDC_MESSAGE_TEXT 1001
#define IDC_VCI_ERROR_TEXT 203

// The live screen view's child window.
#define IDC_KEYPAD_VIEW 1002
// The splitter over the hot-key pane.
#define IDC_PANE_SPLITTER 138

// Strings.
#define IDS_RECORD_TYPE 101
#define IDS_EQUIPMENT_ID 102
#define IDS_ERROR_CAPTION 110
#define IDS_ERR_NO_RESPONSE 115
#define IDS_ERR_COMMUNICATION 116
#define IDS_ERR_LOST 117
#define IDS_ERR_ABORTED 118
#define IDS_ERR_REFUSED 119
#define IDS_ERR_BROKEN 120
#define IDS_ERR_UNREACHABLE 121
#define IDS_ERR_ALREADY_CONNECTED 122
#define IDS_ERR_RESOURCES 123
#define IDS_ERR_DEAD_NETWORK 124
#define IDS_ERR_WINSOCK_VERSION 125
#define IDS_ERR_NO_DATA 126
#define IDS_ERR_TRY_AGAIN 127
#define IDS_ERR_NOT_SOCKET 128
#define IDS_ERR_FAMILY 129
#define IDS_EQUIPMENT_MFG 144
// The hot-key pane's column headings.
#define IDS_HOTKEY_KEYS 132
#define IDS_HOTKEY_FUNCTION 133
#define IDS_HOTKEY_DESCRIPTION 164
#define IDS_RESPONSE_TIMEOUT 145
#define IDS_CONFIG_FAILED 165

// Toolbar commands (the button's id) and their menu twins.
#define ID_CONNECT 105
#define ID_DISCONNECT 106
#define ID_GRAPHICAL 130
#define ID_HOT_KEYS 132
#define ID_LAUNCH_FIRST 134 // applications 1 to 4: 134 to 137
#define ID_VCI_SETUP 140

// The right-click menu and its commands beside the toolbar's.
#define IDR_CONTEXT_MENU 218
#define ID_MENU_CONNECT 32768
#define ID_MENU_DISCONNECT 32769
#define ID_TOOLBAR_HIDE 32770
#define ID_TOOLBAR_MINIMIZE 32771
#define ID_TOOLBAR_MAXIMIZE 32772
#define ID_MENU_GRAPHICAL 32773
#define ID_MENU_HOT_KEYS 32775
#define ID_MENU_VCI_SETUP 32776

// Toolbar captions and tooltips.
#define IDS_CONNECT 105
#define IDS_DISCONNECT 106
#define IDS_CONNECT_TIP 107
#define IDS_DISCONNECT_TIP 108
#define IDS_GRAPHICAL 130
#define IDS_GRAPHICAL_TIP 131
#define IDS_HOT_KEYS 134
#define IDS_HOT_KEYS_TIP 135
#define IDS_APP1 146
#define IDS_APP1_TIP 147
#define IDS_APP2 148
#define IDS_APP2_TIP 149
#define IDS_APP3 150
#define IDS_APP3_TIP 151
#define IDS_APP4 152
#define IDS_APP4_TIP 153
#define IDS_VCI_SETUP 166
#define IDS_VCI_SETUP_TIP 167
