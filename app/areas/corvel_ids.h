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
