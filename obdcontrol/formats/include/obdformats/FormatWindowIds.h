// Ids of the data format windows that no other part of the control names.
#pragma once

// Alternate map id under which a format window's owner (the Current Data
// subview) takes every message the window leaves unhandled.
#define FORMAT_OWNER_MAP 16

// Strings.
#define IDS_FMT_NOT_AVAILABLE 449 // "N/A"
#define IDS_FMT_NO_UNIT 282       // "<none>"
