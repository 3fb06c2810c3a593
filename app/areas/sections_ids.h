// Resource ids of the repair-order section window; included by resource.h.
#pragma once

// The section window and its controls.
#define IDD_KV_DYNAMIC_ROW 185
#define IDC_ROW_HEADER_SIZE 1036
#define IDC_ROW_GRID 1035
#define IDC_ROW_EDITOR 1054
#define IDC_ROW_SUMMARY 1009
#define IDC_ROW_BOTTOM_LINE 1086
#define IDC_ROW_HEADER 1047

// Its context menu and commands.
#define IDR_ROW_MENU 193
#define ID_ROW_OPEN 32924
#define ID_ROW_DELETE 32790
#define ID_ROW_INSERT_BEFORE 32816
#define ID_ROW_INSERT_AFTER 32817
#define ID_ROW_INSERT_LAST 32818
#define ID_ROW_SAVE_SETTINGS 32828
#define ID_ROW_CHANGE_TECHNICIAN 32804
#define ID_ROW_CHANGE_TECHNICIAN_KEY 32806
#define ID_ROW_MODIFY_VEHICLE 32864
#define ID_ROW_PRINT_ON_RO 32876
#define ID_ROW_SET_STYLE 32796
#define ID_ROW_BACK_COLOR 32797
#define ID_ROW_GRID_HEIGHT 32798

#define IDS_ROW_SAVE_SETTINGS_PROMPT 62403

// The RO Viewer tab (its page's window has the same id).
#define IDD_RO_VIEWER_TAB 157
// The list sections' new-item texts (their item prefixes are the documents'
// labels and captions).
#define IDS_LIST_NEW_SYMPTOM 62647
#define IDS_LIST_NEW_NOTE 62645
#define IDS_LIST_NEW_DEZAVEDIRE 62809
#define IDS_LIST_NEW_TECH_NOTE 62844
#define IDS_LIST_SYMPTOM_PREFIX IDS_EVN_SYMPTOM_LABEL
#define IDS_LIST_NOTE_PREFIX IDS_EVN_NOTE_LABEL
#define IDS_LIST_DEZAVEDIRE_PREFIX IDS_SECTION_DEZAVEDIRE
#define IDS_LIST_TECH_NOTES_PREFIX IDS_SECTION_TECH_NOTES
// Pasting a copied repair order.
#define IDS_RO_PASTE_FAILED 62520
#define IDS_RO_PASTE_NOTHING_REPLACED 62521
#define IDS_RO_PASTE_CONFIRM 62522
// What an empty drop-down of the Vehicle section says about the vehicle
// database it comes from.
#define IDS_VEHICLE_DB_NO_YEARS 63100
#define IDS_VEHICLE_DB_NO_MAKES 63101
#define IDS_VEHICLE_DB_NO_MODELS 63102
#define IDS_VEHICLE_DB_NO_MAKE 63103
