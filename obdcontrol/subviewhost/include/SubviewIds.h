// Ids of the subviews: private messages, controls, timer, menu commands and
// the texts of their string table (SubviewStrings.rc).
#pragma once

// Messages (WM_USER + n).
#define WM_SUBVIEW_RELAYOUT 1137 // wParam 0 widths, 1 formats, 2 more height
#define WM_SUBVIEW_SORT 1166     // wParam the clicked key type 1-3
#define WM_SUBVIEW_CONTEXT 1167  // wParam instance id
#define WM_SUBVIEW_CONTEXT_SEL 1168
#define WM_SUBVIEWS_CHANGED 1169
#define WM_SHOW_MESSAGE_ID 1193      // wParam string id, lParam MB_ICON*
#define WM_SUBVIEW_LIST_CLICKED 1206 // the current view's tool bar follows the list

// Alternate map id under which the pane takes its subviews' messages.
#define SUBVIEW_PANE_MAP 17

// List controls.
#define IDC_DTC_LIST 158
#define IDC_EVALUATION_LIST 159
#define IDC_RESULTS_LIST 167
#define IDC_TRACKING_LIST 169

#define IDR_SUBVIEW_MENU 291

// Commands of the context menus that the pane fills or marks.
#define ID_SUBVIEW_DTCS 113
#define ID_SUBVIEW_CURRENT_DATA 114
#define ID_SUBVIEW_DRIVE_INFO 115
#define ID_SUBVIEW_READINESS 116
#define ID_SUBVIEW_MONITORS 32799
#define ID_SUBVIEW_FREEZE_FRAME 32800
#define ID_SUBVIEW_O2_SENSORS 32801
#define ID_SUBVIEW_IN_USE 32802
#define ID_SELECT_ECUS 32803
#define ID_SHOW_DETAIL 32785
#define ID_SHOW_ALL 32786

// Strings.
#define IDS_SV_DTCS 146
#define IDS_SV_CURRENT_DATA 206
#define IDS_SV_DRIVE_INFO 208
#define IDS_SV_EVALUATIONS 210
#define IDS_SV_SPECIFIC 212
#define IDS_SV_O2S 214
#define IDS_SV_IN_USE 216
#define IDS_SV_ECU_ID 248
#define IDS_SV_NO_VALUE 250
#define IDS_SV_NO_ITEMS 274
#define IDS_SV_ECU_TYPE 325
#define IDS_SV_DTC 328
#define IDS_SV_SYSTEM 330
#define IDS_SV_GROUP 331
#define IDS_SV_LOCATION 332
#define IDS_SV_NO_DTCS 333
#define IDS_SV_FREEZE_FRAME 417
#define IDS_SV_TROUBLE_CODES 433
#define IDS_SV_CONFIRMED_ONLY 434
#define IDS_SV_PENDING_ONLY 435
#define IDS_SV_DTC_TYPE 490
#define IDS_SV_CONFIRMED 491
#define IDS_SV_PENDING 492
#define IDS_SV_NO_CONFIRMED 637
#define IDS_SV_NO_PENDING 639
#define IDS_SV_FF 648
#define IDS_SV_ACRONYM 249
#define IDS_SV_PID 324
#define IDS_SV_EVALUATIONS_COLUMN 355
#define IDS_SV_ENABLED 356
#define IDS_SV_READY 357
#define IDS_SV_STATUS 358
#define IDS_SV_DISABLED 359
#define IDS_SV_NOT_COMPLETED 360
#define IDS_SV_NOT_READY 361
#define IDS_SV_NOT_SUPPORTED 362
#define IDS_SV_CONTINUOUS 480
#define IDS_SV_NONCONTINUOUS 481
#define IDS_SV_COMPLETED 644
#define IDS_SV_NOT_AVAILABLE 326
#define IDS_SV_NO_TEST_RESULTS 392
#define IDS_SV_TRACKING_COLUMN 424
#define IDS_SV_TRACKING_COMPLETED 425
#define IDS_SV_ENCOUNTERED 426
#define IDS_SV_PERCENT_COMPLETED 427
#define IDS_SV_UNITS 247
#define IDS_SV_HEX_ID 384
#define IDS_SV_PASSED 390
#define IDS_SV_FAILED 391
#define IDS_SV_OBD_TEST 395
#define IDS_SV_MID 396
#define IDS_SV_TID 397
#define IDS_SV_CID 398
#define IDS_SV_MIN 399
#define IDS_SV_MAX 400
#define IDS_SV_TEST_ID 401
#define IDS_SV_PASS_FAIL 402
#define IDS_SV_ACTUAL 403
#define IDS_SV_MONITOR_ID 404
#define IDS_SV_COMPONENT_ID 405
#define IDS_SV_NOT_UNDER_CAN 422
#define IDS_SV_SID 423
#define IDS_SV_FREEZE_FRAME_FOR 420
#define IDS_SV_STANDARD_SNAPLIST 487
#define IDS_SV_USER_SNAPLIST 576
#define IDS_SV_NO_FREEZE_FRAME 421
