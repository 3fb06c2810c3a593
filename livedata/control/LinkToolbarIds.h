// The live-data control's toolbar: its command ids and the string-table ids
// of their captions and tooltips.
#pragma once

#define ID_TB_CLEAR 152
#define ID_TB_TOGGLE_VCI 196
#define ID_TB_CLEAR_VCI 197
#define ID_TB_AUTO_MODE 191
#define ID_TB_GET_SCREEN 187
#define ID_TB_DATA_LIST 142
#define ID_TB_SNAPSHOT 143
#define ID_TB_DTCS 172
#define ID_TB_GET_DATA 147
#define ID_TB_SELECT 173
#define ID_TB_VIEW_ALL 159
#define ID_TB_VIEW_CUSTOM 167
#define ID_TB_PAUSE 169
#define ID_TB_GRID_LINES 184
#define ID_TB_CURSORS 175
#define ID_TB_TIME_PLOT 188
#define ID_TB_VIEW_DTCS 182

#define IDS_TB_DATA_LIST 108
#define IDS_TB_ALL 111
#define IDS_TB_LIST 112
#define IDS_TB_BAR 113
#define IDS_TB_DIGITAL 114
#define IDS_TB_ANALOG 115
#define IDS_TB_GAUGE 116
#define IDS_TB_SPLIT_LINE 117
#define IDS_TB_MULTI_LINE 118
#define IDS_TB_CUSTOM 119
#define IDS_TB_GET_DATA 120
#define IDS_TB_PAUSE 125
#define IDS_TB_SELECT 157
#define IDS_TB_CURSORS 170
#define IDS_TB_GRID_LINES 211
#define IDS_TB_GET_SCREEN 232
#define IDS_TB_TIME_PLOT 241
#define IDS_TB_AUTO_MODE 247
#define IDS_TB_CLEAR_TIP 32802
#define IDS_TB_TOGGLE 32818
#define IDS_TB_CLEAR_VCI_TIP 32820

// Commands of the popup menus 321 and 323 that the control carries out
// (the views pass them on; the first nine switch views). The views'
// own items are declared with the views.
#include "ViewIds.h"
#define IDM_GET_SCREEN 32793
