// Resource ids of the engine analyzer's snapshot and information dialogs and
// their texts. Shared by the .rc and the code.
#pragma once

#define IDD_ANALYZER_INFO 284
#define IDD_SELECT_IMAGES 285
#define IDD_UPLOADING_IMAGES 286
#define IDD_UPLOAD_MODE 288

// Engine Analyzer Information
#define IDC_INFO_TESTER_ID 233
#define IDC_INFO_APP_NAME 234
#define IDC_INFO_APP_VERSION 235
#define IDC_INFO_APP_DATE 236
#define IDC_INFO_DVOM_VERSION 238
#define IDC_INFO_DVOM_DATE 239
#define IDC_INFO_BOOT_NAME 240
#define IDC_INFO_BOOT_VERSION 241
#define IDC_INFO_BOOT_DATE 242
// Select Images to Upload
#define IDC_IMAGE_LIST 235
#define IDC_SELECT_HINT 1001
// Uploading Images
#define IDC_UPLOAD_STATUS 236
#define IDC_UPLOAD_PROGRESS 237
#define IDC_UPLOAD_PICTURE 325
// Set Up Engine Analyzer for Upload
#define IDC_UPLOAD_MODE_PICTURE 324
#define IDC_UPLOAD_MODE_TEXT 1002

#define IDS_NOTES 139
#define IDS_RESPONSE_CAPTION 154
#define IDS_RESPONSE_NOT_VALID 155
#define IDS_TESTER_ERROR_CODE 157
#define IDS_TIMESTAMP 169
#define IDS_VEHICLE 170
#define IDS_FILE_NAME 171
#define IDS_NO_IMAGES 173
#define IDS_SNAPSHOT_UPLOAD 174
#define IDS_SOURCE 175
#define IDS_INTERNAL_MEMORY 176
#define IDS_COMPACTFLASH 177
#define IDS_UPLOADING_FILE 178
#define IDS_UPLOAD_ERROR 180
#define IDS_NOT_ENOUGH_MEMORY 182
#define IDS_FILE_NOT_PRESENT 186
