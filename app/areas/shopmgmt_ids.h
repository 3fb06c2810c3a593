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
