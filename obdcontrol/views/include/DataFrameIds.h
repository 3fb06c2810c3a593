// Texts and menus of the data view frame's tool bar, title and recording
// controls, shared by the resource script and the code.
#pragma once

// The "Data Formats" menu of the tool bar's Data Format button.
#define IDR_DATA_FORMATS 305
#define ID_FORMAT_CUSTOM_LIST 32821
#define ID_FORMAT_DEFAULT_LIST 32822
#define ID_FORMAT_BAR_CHART 123
#define ID_FORMAT_DIGITAL_METER 124
#define ID_FORMAT_ANALOG_METER 125
#define ID_FORMAT_GAUGE 126
#define ID_FORMAT_SPLIT_LINE 127
#define ID_FORMAT_MULTI_LINE 128

// Tool bar commands of the frame.
#define ID_FRAME_BACK 112
#define ID_FRAME_DTCS 113
#define ID_FRAME_CURRENT_DATA 114
#define ID_FRAME_DRIVE_INFO 115
#define ID_FRAME_OBD_EVALUATIONS 116
#define ID_FRAME_SPECIFIC_RESULTS 117
#define ID_FRAME_O2S_RESULTS 118
#define ID_FRAME_IN_USE_TRACKING 119
#define ID_FRAME_REFRESH 164
#define ID_FRAME_LIVE_SNAPLIST 165
#define ID_FRAME_TOGGLE_VIEW 166
#define ID_FRAME_FREEZE_FRAME 168
#define ID_FRAME_EDIT_SNAPLIST 132
#define ID_FRAME_RUN_SNAPLIST 207
#define ID_FRAME_DTC_SNAPLIST 229
#define ID_FRAME_CLEAR_CODES 231
#define ID_FRAME_DATA_FORMAT 234
#define ID_FRAME_SELECT_ALL 235

// Tool bar texts.
#define IDS_DF_BACK_TIP 3000
#define IDS_DF_LIVE_SNAPLIST 3001
#define IDS_DF_LIVE_SNAPLIST_TIP 3002
#define IDS_DF_REFRESH 3003
#define IDS_DF_REFRESH_TIP 3004
#define IDS_DF_DTCS 3010
#define IDS_DF_FREEZE_FRAME 3011
#define IDS_DF_CURRENT_DATA 3012
#define IDS_DF_DRIVE_INFO 3013
#define IDS_DF_OBD_EVALUATIONS 3014
#define IDS_DF_SPECIFIC_RESULTS 3015
#define IDS_DF_O2S_RESULTS 3016
#define IDS_DF_IN_USE_TRACKING 3017
#define IDS_DF_DTCS_TIP 3020
#define IDS_DF_FREEZE_FRAME_TIP 3021
#define IDS_DF_CURRENT_DATA_TIP 3022
#define IDS_DF_DRIVE_INFO_TIP 3023
#define IDS_DF_OBD_EVALUATIONS_TIP 3024
#define IDS_DF_SPECIFIC_RESULTS_TIP 3025
#define IDS_DF_O2S_RESULTS_TIP 3026
#define IDS_DF_IN_USE_TRACKING_TIP 3027
#define IDS_DF_DTC_SUBVIEW 3030
#define IDS_DF_DTCS_SHORT 3031
#define IDS_DF_SELECT_ALL 3032
#define IDS_DF_SELECT_ALL_TIP 3033
#define IDS_DF_DATA_FORMAT 3034
#define IDS_DF_DATA_FORMAT_TIP 3035
#define IDS_DF_VEHICLE_HEALTH 3036
#define IDS_DF_VEHICLE_HEALTH_TIP 3037
#define IDS_DF_EDIT_SNAPLIST 3038
#define IDS_DF_EDIT_SNAPLIST_TIP 3039

// Frame notes titles.
#define IDS_NOTE_TIME 567
#define IDS_NOTE_FRAME 569

// The frame's timers: playback step, auto-repeat delay, auto-repeat.
#define ID_TIMER_PLAYBACK 150
#define ID_TIMER_REPEAT_DELAY 151
#define ID_TIMER_REPEAT 152

// The control tells the frame of its acquisition that a finished recording
// is shown for review; a right click on the title bar.
#define WM_OBD_SWITCH_TO_REVIEW 1197
#define WM_OBD_TITLE_RIGHT_CLICK 1184
// The VIN and protocol strip's right click, posted to its parent view.
#define WM_OBD_VIN_STRIP_RIGHT_CLICK 1186
