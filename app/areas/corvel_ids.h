// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// The Corvel database classes' failures.
#define IDS_CORVEL_CONNECTION_LOST 62841
#define IDS_CORVEL_CONNECTION_ERROR 62842

// The Task In Progress dialog; the clock's id is also its timer's.
#define IDD_TASK_IN_PROGRESS 471
#define IDC_TASK_TITLE 1202
#define IDC_TASK_MESSAGE 1203
#define IDC_TASK_STATUS 1204
#define IDC_TASK_CLOCK 1205
#define IDC_TASK_PROGRESS 1278

// Retrieval or search worker to the window that asked (sent): one RO found,
// its handle in wParam; the run has ended.
#define WM_KV_CORVEL_RO_FOUND (WM_USER + 131)
#define WM_KV_CORVEL_RO_LIST_DONE (WM_USER + 132)

// The Corvel RO browser: the order-type bar over its left pane, the Resume
// command of a paused retrieval and its texts.
#define IDD_CORVEL_ORDER_TYPE_BAR 472
#define IDC_CORVEL_ORDER_TYPE 1209
#define IDC_CORVEL_ORDER_BAR_SPACER 1220
#define ID_CORVEL_RESUME 32942
#define IDS_CORVEL_ALL_USERS 114
#define IDS_CORVEL_ORDER_TYPE 62828
#define IDS_CORVEL_ALL_ORDERS 62829
#define IDS_CORVEL_REPAIR_ORDER 62830
#define IDS_CORVEL_ESTIMATE 62831
#define IDS_CORVEL_INVOICED 62832
#define IDS_CORVEL_CANCELED 62833
#define IDS_CORVEL_SEARCH_INTRO 62840

// The Corvel parts-and-labor page's own texts.
#define IDS_CORVEL_PL_SALE_TOTAL 62882
#define IDS_CORVEL_PL_NOTE 62883
