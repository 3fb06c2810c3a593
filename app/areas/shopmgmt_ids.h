// Resource, command, message and string ids of the shop-management area;
// included by resource.h.
#pragma once

// The RO browser frame's pane commands (shared with the partner views and
// their menus) and the messages it posts to its view.
#define ID_ROBROWSER_SHOW_SEARCH 32861
#define ID_ROBROWSER_SHOW_BROWSE 32864
#define ID_ROBROWSER_HIDE_PANE 32868
#define WM_KV_ROBROWSER_SHOW_SEARCH (WM_USER + 126)
#define WM_KV_ROBROWSER_SHOW_BROWSE (WM_USER + 127)

// The parts-and-labor page base's empty template.
#define IDD_SHOP_REPAIR_INFO_PAGE 340

#define IDS_ROBROWSER_CLOSE_DOCUMENTS 62575
#define IDS_ROBROWSER_NO_PARTNER 62581
#define IDS_ROBROWSER_NO_CORVEL 62850
#define IDS_CROSSREF_BUSY 62586
#define IDS_KV_FIELD_ODOMETER_OUT 62666
#define IDS_KV_FIELD_PHONE_1 62668
#define IDS_KV_FIELD_PHONE_2 62670

// The start-up clean-up of the cross-reference file.
#define IDD_CROSSREF_CLEANUP 344
#define IDC_CROSSREF_CLEANUP_TEXT 1162
#define WM_KV_CROSSREF_CLEANUP_DONE (WM_USER + 130)
#define IDS_CROSSREF_CLEANUP_DONE 62563
#define IDS_CROSSREF_CLEANUP_RUNNING 62564
#define IDS_CROSSREF_CLEANUP_OK 62565
#define IDS_CROSSREF_CLEANUP_CANCEL 62566

// Failures of the Ashgrove partner's server, one text each.
#define IDS_AG_UNCAUGHT_EXCEPTION 62592
#define IDS_AG_NOT_INITIALIZED 62593
#define IDS_AG_INITIALIZATION_FAILED 62594
#define IDS_AG_OUT_OF_MEMORY 62595
#define IDS_AG_DATABASE_CONNECTION 62596
#define IDS_AG_INVALID_PARAMETERS 62597
#define IDS_AG_CLASS_NOT_REGISTERED 62598
#define IDS_AG_COM_EXCEPTION 62599
#define IDS_AG_NOTE_NOT_APPLIED 62651

// The Ashgrove RO browser's form, its controls, pictures, menu and texts.
#define IDD_AG_ROBROWSER 324
#define IDC_ROB_HSPLITTER 1045
#define IDC_ROB_VSPLITTER 1047
#define IDC_ROB_TREE 1162
#define IDC_ROB_BROWSE_LIST 1163
#define IDC_ROB_SEARCH_LIST 1164
#define IDC_ROB_PANE_TOOLBAR_PLACE 1220
#define IDC_ROB_PANE_TITLE 1228
#define IDB_ROB_TREE 331
#define IDB_ROB_PANE_HOT 338
#define IDB_ROB_PANE 339
#define IDM_ROB_CONTEXT 323
#define ID_ROB_PANE_SPACER 1000
#define ID_ROB_OPEN 32862
#define ID_ROB_EXPAND 32870
#define IDS_ROB_EXPAND 62558
#define IDS_ROB_COLLAPSE 62559
#define IDS_ROB_SEARCH 62568
#define IDS_ROB_BROWSE 62569
#define IDS_ROB_NO_ITEMS 62570
#define IDS_ROB_NO_VEHICLE 62577
#define IDS_ROB_TREE_ROOT 62611

// The Ashgrove shop-management document and view.
#define IDS_AG_SERVICE_INFORMATION 62572
#define IDS_AG_OVERWRITE_RO_FILE 62633
#define IDS_AG_WRITE_BACK_FAILED 62649
