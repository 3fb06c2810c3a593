// Ids of the data format windows that no other part of the control names.
#pragma once

// Alternate map id under which a format window's owner (the Current Data
// subview) takes every message the window leaves unhandled.
#define FORMAT_OWNER_MAP 16

// Strings.
#define IDS_FMT_NOT_AVAILABLE 449 // "N/A"
#define IDS_FMT_NO_UNIT 282       // "<none>"

// Positions of the two submenus a format window prepares in its popup.
#define FORMAT_MENU_DATA_FORMAT 6
#define FORMAT_MENU_CHANGE_UNITS 7
// "English", "Metric" and the separator stay at the top of "Change Units".
#define FORMAT_UNITS_FIXED_ITEMS 3

// Window ids (keys) of the one-window format.
#define IDC_CUSTOM_LIST_FORMAT 210
