// Resource numbers, string-table ids, private window messages and timers of
// ObdControl.dll, defined once. Shared by the resource script and the code.
#pragma once

// The dialogs' and small windows' own ids.
#include "../snaplists/include/obdsnaplists/MessageDialogIds.h"
#include "../dialogs/include/obddialogs/OperationDialogIds.h"

// Resources.
#define IDR_OBDCONTROLLER 101
#define IDB_OBDCONTROLLER 101
#define IDD_OBDCONTROLLER 103
#define IDD_VEHICLESELECT 222
#define IDR_CONTEXTMENUS 291

// Error texts of the control's methods.
#define IDS_ERR_NULL_POINTER 101
#define IDS_ERR_GENERAL 102
#define IDS_ERR_BAD_STATE 103
#define IDS_ERR_BUSY 104
#define IDS_ERR_INVALID_ARG 105

#define IDS_NOTHING_SUPPORTED 106
#define IDS_PROJNAME 107
// The result texts, J1979_NO_RESPONSE to J1979_DLL_EXCEPTION in order.
#define IDS_RESULT_FIRST IDS_RESULT_NO_RESPONSE
#define IDS_RESULT_NO_RESPONSE 112
#define IDS_RESULT_PORT_NOT_OPEN 113
#define IDS_RESULT_PORT_IN_USE 114
#define IDS_RESULT_NOT_IMPLEMENTED 115
#define IDS_RESULT_ABORTED 116
#define IDS_RESULT_NO_CONNECTION 117
#define IDS_RESULT_INVALID_RESPONSE 119
#define IDS_RESULT_CHECKSUM 120
#define IDS_RESULT_WRITE_ERROR 121
#define IDS_RESULT_READ_ERROR 122
#define IDS_RESULT_DEVICE_ERROR 123
#define IDS_RESULT_EXCEPTION 124
#define IDS_REQUEST_PIDS_ERROR 243
#define IDS_REQUEST_VALUES_ERROR 244
#define IDS_CLEAR_NOT_ALL 364
#define IDS_CLEAR_ALL 365
#define IDS_LEAK_UNKNOWN 367
#define IDS_LEAK_UNSUPPORTED 368
#define IDS_CLEAR_CLEARED 581
#define IDS_CLEAR_GENERAL_FAILURE 582
#define IDS_CLEAR_NO_RESPONSE 583
#define IDS_CLEAR_INVALID_RESPONSE 584
#define IDS_CLEAR_NEGATIVE 585
#define IDS_LEAK_CANNOT_ENABLE 592
#define IDS_LEAK_ENABLED_ECU 593
#define IDS_LEAK_NOT_SUPPORTED_ECU 594
#define IDS_LEAK_ENABLED 595
#define IDS_LEAK_NONE_ENABLED 596
#define IDS_CLEAR_KOEO 632
#define IDS_CLEAR_STILL_PRESENT 633
#define IDS_RESULT_UNKNOWN 125
#define IDS_SCANNING 126
#define IDS_COMM_LOST 251
#define IDS_RECORD_SNAPLIST 280
#define IDS_EQUIPMENT_DEFAULT 281
#define IDS_NONE 282
#define IDS_HEALTH_BAD_CONFIG 382
#define IDS_HEALTH_SNAPLIST_RECORDING 383
#define IDS_HEALTH_SUPPORTED 380
#define IDS_HEALTH_RETRIEVING 381
#define IDS_RECORD_HEALTH 416
#define IDS_RESULT_CONDITIONS 428
#define IDS_RESULT_NOT_SUPPORTED 429
#define IDS_RESULT_NO_DEVICE 431
#define IDS_RECORD_VEHICLE_INFO 443
#define IDS_SNAPLIST_MISSING 475
#define IDS_SNAPLIST_INVALID 476
#define IDS_SNAPLIST_NOT_CREATED 477
#define IDS_SNAPLIST_NO_DDPS 488
#define IDS_DTC_TRIGGER_WARNING 519
#define IDS_INFO_RETRIEVING 436
#define IDS_INFO_ERROR 437
#define IDS_INFO_NOT_SUPPORTED 438
#define IDS_FAST_INIT 503
#define IDS_REFRESH_HEALTH 528
#define IDS_TERMINATE_COMMUNICATION 568
#define IDS_NRC_REJECTED 586
#define IDS_NRC_NOT_SUPPORTED 587
#define IDS_NRC_FORMAT 588
#define IDS_NRC_CONDITIONS 589
#define IDS_NRC_OTHER 591
#define IDS_RETRIEVING_VIN 597
#define IDS_RECORD_DTC_BOTH 641
#define IDS_RECORD_DTC_CONFIRMED 642
#define IDS_RECORD_DTC_PENDING 643
#define IDS_RESULT_GENERIC_ERROR 118

// Private window messages of the control window (WM_USER + 100 ...).
#include "../views/include/ControlMessages.h"

// Timers of the control window.
#define TIMER_DISCONNECT 153
#define TIMER_CLEAR 155

// Commands (the subview commands of the context menus are the subviews' own).
#include "../subviewhost/include/SubviewIds.h"
#define ID_TOOLBAR_HIDE 32777
#define ID_TOOLBAR_MINIMIZE 32778
#define ID_TOOLBAR_MAXIMIZE 32779
#define ID_CLEAR_VEHICLE_HISTORY 32815
#define ID_NOTHING 32796
#define ID_RECENT_VEHICLE_LAST 228
#define ID_UNITS_ENGLISH 32817
#define ID_UNITS_METRIC 32818
// The units menu's place holder when the item has no units to choose, and
// the plots' parameter choice.
#define ID_UNITS_NONE 32781
#define ID_CHANGE_PARAMETER 32791
#define ID_NEW_SCAN 105
#define ID_VEHICLE_HEALTH 206
#define ID_CLEAR_CODES 109
#define ID_ONBOARD_CONTROLS 110
#define ID_VEHICLE_INFO 111
#define ID_BACK_MAIN_MENU 112
#define ID_VEHICLE_SELECT 108
#define ID_PANE_REFRESH 164

// ---- Commands of the context menus and the panes, and their requests ------
// The formats, pop-up buttons, cursors and grid lines the format windows
// handle themselves.
#include "../formats/include/obdformats/FormatCommandIds.h"
#define ID_EDIT_SNAPLIST 132
#define ID_SHOW_DETAIL_BUTTON 160
#define ID_SHOW_ALL_BUTTON 161
#define ID_TOGGLE_VIEW_BUTTON 165
#define ID_TOGGLE_VIEW 166
#define ID_SNAPLIST_CLEAR_CODES 231
#define ID_RESET_SUBVIEWS 32795

// The view panes' templates and messages.
#include "../views/include/ViewIds.h"
// The data view frame's menus and commands (the context menus share its
// data formats).
#include "../views/include/DataFrameIds.h"
