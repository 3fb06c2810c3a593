// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// User Database dialog.
#define IDD_USER_DATABASE 241
#define IDC_USER_LIST 1030
#define IDC_USER_COUNT 1032
#define IDC_USER_EDIT_PROFILE 183
#define IDC_USER_ADD 184
#define IDC_USER_DELETE 185
#define IDC_USER_DATABASE_HELP 3

// Edit User Profile dialog.
#define IDD_EDIT_USER_PROFILE 242
#define IDC_PROFILE_LAST_NAME 1031
#define IDC_PROFILE_FIRST_NAME 1032
#define IDC_PROFILE_TECH_NUMBER 1033
#define IDC_PROFILE_ADMINISTRATIVE 1092

// Texts of the user database.
#define IDS_USER_CONFIRM_DELETE 62286
#define IDS_USER_CONFIRM_DELETE_CAPTION 62287
#define IDS_USER_DUPLICATE 62297
#define IDS_USER_NAME_NOT_PERMITTED 62299
#define IDS_USER_YES 62321
#define IDS_USER_NO 62322

// Partner technician import.
#define IDS_AG_NO_USER_LIST 62582
#define IDS_CORVEL_NO_USER_LIST 62583
