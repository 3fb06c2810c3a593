// Resource and string ids of the event file documents; included by
// resource.h.
#pragma once

// Captions of the repair-order sections, by section type.
#define IDS_SECTION_VEHICLE 62412
#define IDS_SECTION_CUSTOMER 62413
#define IDS_SECTION_REPAIR_ORDER 62414
#define IDS_SECTION_SYMPTOMS 62415
#define IDS_SECTION_SHOP_INFO 62416
#define IDS_SECTION_TECHNICIAN 62417
#define IDS_SECTION_RO_NOTES 62426
#define IDS_SECTION_DEZAVEDIRE 62808
#define IDS_SECTION_TECH_NOTES 62843

// Event file storage and the event file document.
#define IDS_EVN_FILE_IN_USE 62585
#define IDS_EVN_SAVE_FAILED 62265
#define IDS_EVN_TARGET_READ_ONLY 62407
#define IDS_EVN_MODIFY_READ_ONLY 62409
#define IDS_EVN_FILE_GONE 62650
#define IDS_EVN_RO_NUMBER_MISSING 62839
#define IDS_EVN_FILTER 62430
#define IDS_EVN_ALL_FILES 62431
// What the save prompt calls a document that has no name yet.
#define IDS_EVN_SERVICE_EVENT 62898
// Labels of the numbered items of the Symptoms and RO Notes sections.
#define IDS_EVN_SYMPTOM_LABEL 62643
#define IDS_EVN_NOTE_LABEL 62646
// Captions of section fields the documents add.
#define IDS_KV_FIELD_USER_ID 62285
#define IDS_KV_FIELD_BODY_STYLE 62667

// The empty strip the save dialogs add below the system controls, and the
// repair-order save dialog's own name box.
#define IDD_FILE_DIALOG_STRIP 307
#define IDC_EVN_SAVE_NAME 33225

// "Add New Item" and "Select User".
#define IDD_ADD_ITEM 194
#define IDC_ADD_ITEM_NAME 1051
#define IDC_ADD_ITEM_DESCRIPTION 1052
#define IDD_SELECT_USER 229
#define IDC_SELECT_USER_LIST 1095

// The export dialog: its frame choice pane and texts.
#define IDD_EXPORT_FRAMES 145
#define IDC_EXPORT_CURRENT_FRAME 1142
#define IDC_EXPORT_ALL_FRAMES 1143
#define IDS_EXPORT_TITLE 62453
#define IDS_EXPORT_DEFAULT_NAME 62455
#define IDS_EXPORT_TYPE_TXT 62454
#define IDS_EXPORT_TYPE_TSV 62452
#define IDS_EXPORT_TYPE_CSV 62511
#define IDS_EXPORT_EXTENSION_MISMATCH 62546
#define IDS_EXPORT_TARGET_READ_ONLY 62474
// Image file types of the export and image dialogs.
#define IDS_IMAGE_TYPE_BMP 62444
#define IDS_IMAGE_TYPE_JPG 62445
#define IDS_IMAGE_TYPE_PNG 62446
#define IDS_IMAGE_TYPE_PCX 62447
#define IDS_IMAGE_TYPE_TGA 62449
#define IDS_IMAGE_TYPE_WPG 62450
#define IDS_IMAGE_TYPE_TIF 62451

// The Windows dialog of the Window menu.
#define IDD_WINDOWS 130
#define IDC_WINDOWS_LIST 1000
#define IDC_WINDOWS_ACTIVATE 3
#define IDC_WINDOWS_SAVE 5
#define IDC_WINDOWS_CLOSE 6
#define IDC_WINDOWS_CASCADE 1095
#define IDC_WINDOWS_TILE 1017

// Filing a record from its control.
#define IDS_RECORD_SAVE_FAILED 62408
