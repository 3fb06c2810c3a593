// The ids the views share with the control's resources: column headings,
// the popup menus' commands a view passes on, the text of "Clear".
#pragma once

#define IDS_MENU_CLEAR 107
#define IDS_COLUMN_PARAMETER 184
#define IDS_COLUMN_VALUE 185
#define IDS_COLUMN_UNITS 186
// Commands of the views' popups (menu 321) that a view passes on to the control.
#define IDM_VIEW_FIRST_COMMAND 32770
#define IDM_VIEW_ALL 32771
#define IDM_VIEW_SPLIT_LINE 32772
#define IDM_VIEW_MULTI_LINE 32777
#define IDM_TOOLBAR_HIDE 32784
#define IDM_VIEW_CLEAR 32787
#define IDM_VIEW_LAST_COMMAND 32795
