// Resource, command and string ids of the main tabbed view, its printing and
// e-mail, the print setup and preview, and the folder picker.
#pragma once

// Print Setup template and the program's controls on it.
#define IDD_KVW_PRINT_SETUP 1539
#define IDC_PRINT_SUMMARY 1115
#define IDC_PRINT_DETAILED 1116
#define IDC_PRINT_CUSTOMER 1122
#define IDC_PRINT_VEHICLE 1123
#define IDC_PRINT_RO 1124
#define IDC_PRINT_SYMPTOM 1125
#define IDC_PRINT_SHOP 1126
#define IDC_PRINT_RO_NOTES 1127
#define IDC_PRINT_RECORD_NOTE 1128
#define IDC_PRINT_TECHNICIAN 1129
#define IDC_PRINT_WEB_SURFER 1130
#define IDC_PRINT_TECH_NOTES 1131
#define IDC_PRINT_PORTRAIT 1056
#define IDC_PRINT_LANDSCAPE 1057

// Folder picker
#define IDC_SELECT_FOLDER_EDIT 102
#define IDS_SELECT_FOLDER_TITLE 62256
#define IDS_FOLDER_NOT_VALID 62257
#define IDS_FOLDER_CREATE_PROMPT 62258
#define IDS_FOLDER_NOT_CREATED 62259
#define IDS_FOLDER_SELECT_BUTTON 62260
#define IDS_FOLDER_CURRENT 62261
