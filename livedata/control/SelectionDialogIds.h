// Resource ids of the parameter selection dialogs: "Select Parameters"
// (130), "Select Parameter" (149) and "Build a Custom Display" (258), their
// controls and their texts.
#pragma once

#define IDD_SELECT_PARAMETERS 130
#define IDD_SELECT_PARAMETER 149
#define IDD_CUSTOM_DATA_SETUP 258

// "Select Parameters...": the toolbar button and the menu command.
#define IDC_SELECT_PARAMETERS_BUTTON 173
#define IDM_SELECT_PARAMETERS 32795

// Dialog 130.
#define IDC_SELECT_REMOVE 4
#define IDC_SELECT_REMOVE_ALL 5
#define IDC_SELECT_AVAILABLE 1000
#define IDC_SELECT_CHOSEN 1001
#define IDC_SELECT_ADD 1002
#define IDC_SELECT_UP 1003
#define IDC_SELECT_DOWN 1004

// Dialog 149.
#define IDC_SELECT_ONE_LIST 205

// Dialog 258: row k has parameter combo 1033 + k and display combo 1039 + k.
#define IDC_CUSTOM_PARAMETER_FIRST 1033
#define IDC_CUSTOM_DISPLAY_FIRST 1039
#define IDC_CUSTOM_CLEAR 182
#define kCustomRows 6

#define IDS_TOO_MANY_PARAMETERS 159
#define IDS_DISPLAY_NONE 161
#define IDS_DISPLAY_BAR_GRAPH 162
#define IDS_DISPLAY_GAUGE 163
#define IDS_DISPLAY_ANALOG_METER 164
#define IDS_DISPLAY_DIGITAL_METER 165
#define IDS_DISPLAY_LINE_GRAPH 166
#define IDS_TOO_MANY_LINE_GRAPHS 167
#define IDS_NO_PARAMETER_CHOSEN 168
#define IDS_STRING_NOT_DISPLAYABLE 169
