// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// Start page: dial the internet connection again (menu "Connect").
#define ID_CONNECT_INTERNET 32863

// Open and import file dialog: the explorer child template and the file
// information page beside the file list.
#define IDD_OPEN_FILE_CHILD 199
#define IDC_OPEN_STANDARD_CONTROLS 1119
#define IDC_OPEN_PREVIEW 1076
#define IDD_FILE_INFO 228
#define IDC_FILE_INFO_VEHICLE 1079
#define IDC_FILE_INFO_CUSTOMER 1081
#define IDC_FILE_INFO_RO 1083
#define IDC_FILE_INFO_SYMPTOMS 1085

#define IDS_IMPORT_BUTTON 62207
#define IDS_OPEN_FILE_TITLE 62357
#define IDS_IMPORT_FILE_TITLE 62358
#define IDS_IMAGE_CANNOT_OPEN 62433
#define IDS_IMAGE_UNKNOWN_TYPE 62434
#define IDS_IMAGE_READ_ERROR 62435
#define IDS_IMAGE_INVALID_FORMAT 62436
#define IDS_IMAGE_NOT_SUPPORTED 62437
#define IDS_IMAGE_LICENSED_FORMAT 62438
#define IDS_IMAGE_INVALID_NAME 62439

// Record export and clipboard.
#define IDS_IMAGING_KIT_UNAVAILABLE 62295
#define IDS_DIAGNOSTIC_RESULT 62364
#define IDS_EXPORT_BITMAP_LOAD_ERROR 62473
#define IDS_SUITE_NAME 62475
#define IDS_EXPORT_WRITE_ERROR 62476
