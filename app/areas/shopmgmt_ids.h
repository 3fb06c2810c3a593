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

// The Ashgrove RO search form (the browser's left pane in search mode), its
// worker's messages and the texts of its checks.
#define IDD_AG_ROSEARCH 332
#define IDC_AGS_INTRO 1164
#define IDC_AGS_NUMBER_OPTION 1165
#define IDC_AGS_COMBINATION_OPTION 1166
#define IDC_AGS_INVOICE 1202
#define IDC_AGS_VEHICLE_FRAME 1229
#define IDC_AGS_YEAR_LABEL 1225
#define IDC_AGS_YEAR 1208
#define IDC_AGS_MAKE_LABEL 1226
#define IDC_AGS_MAKE 1200
#define IDC_AGS_MODEL_LABEL 1227
#define IDC_AGS_MODEL 1210
#define IDC_AGS_BODY_LABEL 1228
#define IDC_AGS_BODY 1211
#define IDC_AGS_ENGINE_LABEL 1167
#define IDC_AGS_ENGINE 1007
#define IDC_AGS_LICENSE_LABEL 1230
#define IDC_AGS_LICENSE 1216
#define IDC_AGS_SYMPTOM_LABEL 1168
#define IDC_AGS_SYMPTOM 1213
#define IDC_AGS_DATES_LABEL 1169
#define IDC_AGS_FROM 1215
#define IDC_AGS_TO_LABEL 1170
#define IDC_AGS_TO 1217
#define IDC_AGS_SEARCH_NOW 1201
#define IDC_AGS_NEW_SEARCH 1171
#define IDC_AGS_HELP 1172
// Search worker to form: one RO found (WPARAM its id), the search finished
// (WPARAM the server's failure, S_OK when none); LPARAM the search's serial.
#define WM_KV_ROSEARCH_RESULT (WM_USER + 131)
#define WM_KV_ROSEARCH_DONE (WM_USER + 132)
#define IDS_AGS_INVALID_INVOICE 62600
#define IDS_AGS_INVALID_PARAMETERS 62601
#define IDS_AGS_FROM_AFTER_TO 62602

// Opening an RO from the Ashgrove browser and its cross-reference file.
#define IDS_ROB_OPENED_MANUALLY 62560
#define IDS_CROSSREF_CANNOT_CREATE 62623
#define IDS_CROSSREF_CORRUPTED 62629
#define IDS_CROSSREF_CANNOT_UPDATE 62630
#define IDS_CROSSREF_UNABLE_TO_UPDATE 62631
#define IDS_ROB_FILE_OUTSIDE_SHOP 62632

// The Ashgrove shop-management document and view.
#define IDS_AG_SERVICE_INFORMATION 62572
#define IDS_AG_OVERWRITE_RO_FILE 62633
#define IDS_AG_WRITE_BACK_FAILED 62649

// The vehicle history page: its template, header, picture strip, scroll-bar
// refresh message and texts.
#define IDD_VEHICLE_HISTORY_PAGE 102
#define IDC_VEHICLE_HISTORY_HEADER 1
#define IDB_VEHICLE_HISTORY 350
#define WM_KV_HISTORY_SET_SCROLL (WM_USER + 143)
#define IDS_HISTORY_DATE 62635
#define IDS_HISTORY_RO_NUMBER 62636
#define IDS_HISTORY_ODOMETER_IN 62637
#define IDS_HISTORY_ITEM 62638
#define IDS_HISTORY_LABOR 62639
#define IDS_HISTORY_PART_BRAND 62640
#define IDS_HISTORY_PART_NUMBER 62641
#define IDS_HISTORY_QUANTITY 62642
#define IDS_HISTORY_NONE 62665

// The Ashgrove service-information page and the partner's viewer.
#define IDS_AG_VIEWER_NOT_INSTALLED 62609
#define IDS_AG_VIEWER_COM_EXCEPTION 62616
#define IDS_AG_VIEWER_LOAD_FAILED 62617
// The partners' event files opened from disk: the vehicle check.
#define IDS_FILE_INVALID_VEHICLE 62656
// The technician note dialog (the Ashgrove document's Tech Notes command).
#define IDD_TECHNICIAN_NOTE 347
#define IDC_TECHNOTE_MESSAGE 1202
#define IDC_TECHNOTE_SENDER 1203
#define IDC_TECHNOTE_RECIPIENT 1204
#define IDC_TECHNOTE_SEND 2001
// The parts-and-labor pages: their list, the "P/L" pictures and the texts.
#define IDC_PARTS_LABOR_LIST 2000
#define IDB_PARTS_LABOR 343
#define IDS_PL_ITEM 62870
#define IDS_PL_PART_LABOR 62871
#define IDS_PL_PART_NUMBER_TECH 62872
#define IDS_PL_LINE_CODE 62873
#define IDS_PL_DESCRIPTION 62874
#define IDS_PL_QUANTITY_UNITS 62875
#define IDS_PL_INVENTORY 62876
#define IDS_PL_SALE_PRICE 62877
#define IDS_PL_CORE_CHARGE 62878
#define IDS_PL_SUBLET 62879
#define IDS_PL_PART_PRICE_DISCOUNT 62880
#define IDS_PL_LABOR_PRICE_DISCOUNT 62881
#define IDS_PL_CORE 62884
