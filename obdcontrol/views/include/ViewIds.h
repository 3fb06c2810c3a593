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

// The bottom bars of the data views: the vehicle-health status strip, the
// live recording bar and the playback bar. All three carry the VIN,
// protocol and MIL strip at their right.
#define IDD_HEALTH_STRIP 303
#define IDD_LIVE_BAR 281
#define IDD_PLAYBACK_BAR 283
#define IDC_STRIP_VIN_LABEL 321
#define IDC_STRIP_VIN_VALUE 312
#define IDC_STRIP_PROTOCOL_LABEL 322
#define IDC_STRIP_PROTOCOL_VALUE 323
#define IDC_PLAY_VIN_LABEL 324
#define IDC_PLAY_VIN_VALUE 325
#define IDC_PLAY_PROTOCOL_LABEL 326
#define IDC_PLAY_PROTOCOL_VALUE 327
#define IDC_MIL_LABEL 344
#define IDC_MIL_VALUE 343
// The live recording bar.
#define IDC_LIVE_RECORD 293
#define IDC_LIVE_STOP 294
#define IDC_LIVE_PAUSE 295
#define IDC_LIVE_TRIGGER_SETUP 296
#define IDC_LIVE_STATUS 257
#define IDC_LIVE_SLIDER 256
// The playback bar.
#define IDC_PLAY_PLAY 294
#define IDC_PLAY_PAUSE 297
#define IDC_PLAY_STOP 296
#define IDC_PLAY_FIRST 298
#define IDC_PLAY_PREVIOUS 299
#define IDC_PLAY_NEXT 300
#define IDC_PLAY_LAST 301
#define IDC_PLAY_SLIDER 302
#define IDC_PLAY_NOTES 303
#define IDC_PLAY_TIME 304
#define IDC_PLAY_RECORDED_TRIGGER 305
// Their icons.
#define IDI_BAR_FIRST 272
#define IDI_BAR_LAST 273
#define IDI_BAR_NEXT 274
#define IDI_BAR_PAUSE 275
#define IDI_BAR_PLAY 276
#define IDI_BAR_PREVIOUS 277
#define IDI_BAR_RECORD 278
#define IDI_BAR_STOP 279
#define IDI_BAR_TRIGGER 280
#define IDI_BAR_NOTE 284
#define IDI_BAR_NO_NOTE 285
// Their texts.
#define IDS_TIP_RECORD 252
#define IDS_TIP_PAUSE 253
#define IDS_TIP_STOP 254
#define IDS_TIP_TRIGGER_SETUP 255
#define IDS_TIP_PLAY 262
#define IDS_TIP_FIRST 263
#define IDS_TIP_NEXT 264
#define IDS_TIP_PREVIOUS 265
#define IDS_TIP_LAST 266
#define IDS_TIP_FRAME_NOTES 267
#define IDS_TIP_RECORDED_TRIGGER 354
#define IDS_FRAME_STATUS 269
#define IDS_TRIGGER_READY 272
#define IDS_RECORDING 273
#define IDS_PAUSED 518
#define IDS_MIL_ON 507
#define IDS_MIL_OFF 508

// The playback bar's messages to its own window (they reach the frame's
// alternate map of the bar); a right click on any bar posts WM_OBD_FRAME_MENU
// (ObdControlIds.h) to its parent.
#define WM_OBD_PREVIOUS_DOWN 1141
#define WM_OBD_PREVIOUS_UP 1142
#define WM_OBD_NEXT_DOWN 1143
#define WM_OBD_NEXT_UP 1144
#define WM_OBD_SLIDER_MOVED 1201

#ifndef RC_INVOKED
// Where the messages a pane's children leave unhandled arrive (the pane's
// alternate maps by child).
enum PaneChildMap : unsigned long {
    kMapNoConnectionBar = 8,
    kMapToolBar = 9,
    kMapLiveBar = 14,
    kMapPlaybackBar = 15,
    kMapHealthStrip = 21,
    kMapTitleBar = 25,
    kMapVinStrip = 27,
    kMapEcuList = 33,
};
#endif

// The snaplist editor: a command for it (wParam the command id), and its
// report to the control that it closed (wParam the snaplist id).
#define WM_OBD_EDITOR_COMMAND 1188
#define WM_OBD_EDITOR_CLOSED 1179

// The connect dialog's template and its texts.
#define IDD_CONNECT 212
#define IDS_CONNECTED 634
#define IDS_NO_DEVICE_SELECTED 652

// The trigger setup dialog of a live snaplist recording.
#define IDD_TRIGGER_SETUP 282
// Trigger setup: format radios, duration edit, share slider, condition
// radios and the trouble-code edit.
#define IDC_TRIGGER_FRAMES 258
#define IDC_TRIGGER_TIME 259
#define IDC_TRIGGER_DURATION 261
#define IDC_TRIGGER_SHARE 277
#define IDC_TRIGGER_MANUAL 288
#define IDC_TRIGGER_ANY_DTC 289
#define IDC_TRIGGER_SPECIFIC 290
#define IDC_TRIGGER_DTCS 291
// Its duration slider and spin, the labels of the duration and its ticks,
// the before and after values and units.
#define IDC_TRIGGER_SPIN 260
#define IDC_TRIGGER_DURATION_LABEL 262
#define IDC_TRIGGER_SLIDER 263
#define IDC_TRIGGER_TICK_FIRST 264
#define IDC_TRIGGER_TICK_LAST 274
#define IDC_TRIGGER_TOTAL_LABEL 275
#define IDC_TRIGGER_BEFORE 278
#define IDC_TRIGGER_BEFORE_UNITS 280
#define IDC_TRIGGER_AFTER 281
#define IDC_TRIGGER_AFTER_UNITS 282
#define IDC_TRIGGER_BEFORE_SECONDS 283
#define IDC_TRIGGER_BEFORE_SECONDS_LABEL 284
#define IDC_TRIGGER_AFTER_SECONDS 285
#define IDC_TRIGGER_AFTER_SECONDS_LABEL 286

// The snaplist editor's commands (its context menu and its buttons).
#define ID_EDITOR_SAVE_AND_RETURN 212
#define ID_EDITOR_SAVE 213
#define ID_EDITOR_SAVE_AS 214
#define ID_EDITOR_CANCEL 215
#define ID_EDITOR_SELECT_ALL 216
#define ID_EDITOR_DESELECT_ALL 217
