// Dialog templates, controls, texts and pictures of the control's view panes,
// shared by the resource script and the code.
#pragma once

#define IDD_SELECTION_VIEW 211
#define IDD_START_VIEW 213
#define IDD_DATA_VIEW 230
#define IDD_VEHICLE_INFO_VIEW 357
#define IDD_SNAPLIST_EDITOR 360

// The title bar along the top of a view: its title and its picture.
#define IDD_TITLE_BAR 302
#define IDC_TITLE_TEXT 330
#define IDC_TITLE_PICTURE 332
// The VIN and protocol strip.
#define IDD_VIN_STRIP 358
#define IDC_VIN_LABEL 335
#define IDC_VIN_VALUE 216
#define IDC_PROTOCOL_LABEL 336
#define IDC_PROTOCOL_VALUE 337
// The "No Vehicle Connection" bar of the vehicle selection view.
#define IDD_NO_CONNECTION_BAR 374
#define IDC_NO_CONNECTION_TEXT 342

// Pictures: the vehicle selection view's, the title bar's still one, the
// links' hand cursor and the animations.
#define IDB_SELECTION_PICTURE 375
#define IDB_TITLE_STILL 386
#define IDC_HAND_CURSOR 376
#define IDR_GIF_LIVE 391
#define IDR_GIF_PROGRESS 393

// Breadcrumb texts of the view kinds.
#define IDS_VIEW_VEHICLE_SELECTION 498
#define IDS_VIEW_MAIN_MENU 143
#define IDS_VIEW_VEHICLE_HEALTH 130
#define IDS_VIEW_SNAPLIST 372
#define IDS_VIEW_VEHICLE_INFORMATION 439
#define IDS_VIEW_SNAPLIST_EDITOR 461
// The ECU list pane.
#define IDS_ECUS_FOUND 521
#define IDS_ECU_FOUND 527
#define IDS_HEADING_ECU_ID 248
#define IDS_HEADING_DESCRIPTION 329
#define IDS_HEADING_ECU_TYPE 325
// The vehicle selection view.
#define IDS_NO_VEHICLE_CONNECTION 497
#define IDS_NEW_SCAN 631
#define IDS_NEW_SCAN_TIP 649
#define IDS_RECENT_VEHICLES 496
#define IDS_RECENT_VEHICLES_TIP 650
// The start view's tool bar.
#define IDS_BACK 512
#define IDS_BACK_TIP 129
#define IDS_RUN_SNAPLIST 515
#define IDS_RUN_SNAPLIST_TIP 133
#define IDS_DTC_SNAPLIST 510
#define IDS_DTC_SNAPLIST_TIP 511
#define IDS_CLEAR_CODES 134
#define IDS_CLEAR_CODES_TIP 135
#define IDS_VEHICLE_HEALTH_BUTTON 624
#define IDS_VEHICLE_HEALTH_TIP 131
#define IDS_VEHICLE_INFO_BUTTON 138
#define IDS_VEHICLE_INFO_TIP 139
#define IDS_ONBOARD_CONTROL 625
#define IDS_ONBOARD_CONTROL_TIP 136
#define IDS_EDIT_SNAPLIST 630
#define IDS_EDIT_SNAPLIST_TIP 651
#define IDS_EVAP_LEAK_TEST 635

#ifndef RC_INVOKED
// Where the messages a pane's children leave unhandled arrive (the pane's
// alternate maps by child).
enum PaneChildMap : unsigned long {
    kMapNoConnectionBar = 8,
    kMapToolBar = 9,
    kMapTitleBar = 25,
    kMapVinStrip = 27,
    kMapEcuList = 33,
};
#endif

// A subview asks the control to show its message dialog (wParam the text's
// string-table id, lParam the dialog's style).
#define WM_OBD_SUBVIEW_MESSAGE 1193

// The snaplist editor: a command for it (wParam the command id), and its
// report to the control that it closed (wParam the snaplist id).
#define WM_OBD_EDITOR_COMMAND 1188
#define WM_OBD_EDITOR_CLOSED 1179
