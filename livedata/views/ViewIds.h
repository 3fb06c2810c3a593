// The ids the views share with the control's resources: column headings,
// the popup menus' commands a view passes on, the text of "Clear".
#pragma once

#define IDS_MENU_CLEAR 107
#define IDS_COLUMN_PARAMETER 184
#define IDS_COLUMN_VALUE 185
#define IDS_COLUMN_UNITS 186
// The trouble-code list's columns and print labels; 188 and 190 are the
// empty labels of the group and mode lines.
#define IDS_DTC 187
#define IDS_LABEL_GROUP 188
#define IDS_SYSTEM 189
#define IDS_LABEL_MODE 190
#define IDS_TYPE 191
#define IDS_DESCRIPTION 192
#define IDS_STATUS 32804
#define IDS_SYMPTOM 32805
#define IDS_DTC_TITLE 205
#define IDS_NO_CODES 32810
// The tester pictures: the testers alike, the gas analyzer, and the VCI pair.
#define IDB_PICTURE_GAS_ANALYZER 276
#define IDB_PICTURE_TESTER 277
#define IDB_PICTURE_FENNICK_VCI 355
#define IDB_PICTURE_PAX1_VCI 356
// Commands of the views' popups (menu 321) that a view passes on to the control.
#define IDM_VIEW_FIRST_COMMAND 32770
#define IDM_VIEW_ALL 32771
#define IDM_VIEW_SPLIT_LINE 32772
#define IDM_VIEW_MULTI_LINE 32777
#define IDM_TOOLBAR_HIDE 32784
#define IDM_TOOLBAR_MAXIMIZE 32786
#define IDM_VIEW_CLEAR 32787
#define IDM_TOOLBAR_PAUSE 32788
#define IDM_VIEW_LAST_COMMAND 32795
