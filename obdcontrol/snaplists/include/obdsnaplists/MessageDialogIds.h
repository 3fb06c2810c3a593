// Resource ids and messages of the control's small windows: the message
// dialog, the readiness warning, the busy notice, the frame notes pane and
// the recent-vehicles menu. Shared by the code and the resource scripts.
#pragma once

// The message dialog.
#define IDD_MESSAGE 377
#define IDC_MESSAGE_ICON 345
#define IDC_MESSAGE_TEXT 346
#define IDC_MESSAGE_NO 7
#define IDI_MESSAGE_ERROR 378
#define IDI_MESSAGE_WARNING 379
#define IDI_MESSAGE_INFORMATION 380
#define IDS_YES 447

// The readiness warning.
#define IDD_READINESS_WARNING 392
#define IDC_READINESS_TEXT 65535
#define IDC_READINESS_NO_WARNING 352

// The busy notice over the control.
#define IDC_BUSY_NOTICE 232
#define IDS_CLOSING 620

// The frame notes pane.
#define IDD_FRAME_NOTES 383
#define IDC_FRAME_NOTE_EDIT 347
#define IDC_FRAME_NOTE_LABEL 348
#define IDC_FRAME_NOTE_PIN 230
#define IDI_PIN_UP 384
#define IDI_PIN_DOWN 385
#define IDS_PIN_TIP 575
// To the pane's owner when the user closed the pane.
#define WM_FRAME_NOTES_CLOSED 1195

// The recent-vehicles menu.
#define ID_MOST_RECENT_VEHICLE 32809
#define IDS_MOST_RECENT_VEHICLE 577
#define ID_RECENT_VEHICLE_FIRST 219
