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
// The digital meters' captions above the minimum and maximum boxes.
#define IDS_MIN_CAPTION 206
#define IDS_MAX_CAPTION 207
#define IDS_NO_CODES 32810
// The monitor view's columns, texts and status dots.
#define IDS_MONITOR 195
#define IDS_SUPPORTED 196
#define IDS_MONITOR_STATUS 197
#define IDS_YES 198
#define IDS_NO 199
#define IDS_MONITOR_TITLE 200
#define IDS_CONTINUOUS_MONITORS 201
#define IDS_NON_CONTINUOUS_MONITORS 202
#define IDB_DOT_GREY 202
#define IDB_DOT_GREEN 203
#define IDB_DOT_RED 204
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
#define IDM_CHANGE_PARAMETER 32799
// The meter views' popup items (menu 321, submenus 2 "Bar", 3 "Digital", 4 "Gauge").
#define IDM_VIEW_LIST 32770
#define IDM_VIEW_BAR 32773
#define IDM_VIEW_DIGITAL 32774
#define IDM_VIEW_ANALOG 32775
#define IDM_VIEW_GAUGE 32776
#define IDM_VIEW_CUSTOM 32778
#define IDM_MANUAL_RANGE 32798
#define IDM_RESET_MIN_MAX 32800
// The split-line view's cursor-label texts; the line views' popup items
// (submenus 5 "Split Line", 6 "Multi Line") and the split-line button icon.
#define IDS_CURSOR_TIME 212
#define IDS_CURSOR_VALUE 213
#define IDS_CURSOR_FRAME 242
#define IDM_TIME_PLOT 32779
#define IDM_GRID_LINES 32780
#define IDM_CURSORS 32781
#define IDM_AUTOSCALE_ALL_ON 32782
#define IDM_AUTOSCALE_ALL_OFF 32783
#define IDM_AUTOSCALE_ON 32796
#define IDM_AUTOSCALE_OFF 32797
#define IDM_RESET_CURSORS 32801
#define IDI_SPLIT_LINE_ENLARGE 257
