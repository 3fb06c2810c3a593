// The note control's resource ids (toolbox bitmap, registry script, dialog,
// edit and texts), declared once for the resources and the code.
#pragma once

#define IDB_NOTEPANECTRL 101
#define IDR_NOTEPANECTRL 101
#define IDD_NOTEPANECTRL 103
#define IDC_NOTEPANE_EDIT 201

#define IDS_NOTEPANE_RECORD_TYPE 102
#define IDS_NOTEPANE_EQUIPMENT 103
#define IDS_NOTEPANE_LOAD_FAILED 104
#define IDS_NOTEPANE_INVALID_VERSION 105
#define IDS_NOTEPANE_SAVE_FAILED 106
#define IDS_NOTEPANE_INVALID_DC 107
#define IDS_NOTEPANE_INVALID_PAGE 108
#define IDS_NOTEPANE_INVALID_POSITION 109
#define IDS_NOTEPANE_PRINT_FAILED 110
#define IDS_NOTEPANE_MAKER 111
