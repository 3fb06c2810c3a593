// Dialog templates of the control's view panes, shared by the resource
// script and the code.
#pragma once

#define IDD_SELECTION_VIEW 211
#define IDD_START_VIEW 213
#define IDD_DATA_VIEW 230
#define IDD_VEHICLE_INFO_VIEW 357
#define IDD_SNAPLIST_EDITOR 360

// A subview asks the control to show its message dialog (wParam the text's
// string-table id, lParam the dialog's style).
#define WM_OBD_SUBVIEW_MESSAGE 1193

// The snaplist editor: a command for it (wParam the command id), and its
// report to the control that it closed (wParam the snaplist id).
#define WM_OBD_EDITOR_COMMAND 1188
#define WM_OBD_EDITOR_CLOSED 1179
