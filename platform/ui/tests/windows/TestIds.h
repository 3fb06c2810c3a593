// Resource ids of the dialog, control and printing tests.
#pragma once

#define IDD_DDX 200
#define IDD_MODELESS 201
#define IDD_FILECHILD 202
#define IDD_HOSTED 203
#define IDD_PAGE1 204
#define IDD_PAGE2 205

#define IDC_NAME 1001
#define IDC_ENABLED 1002
#define IDC_FIRST_RADIO 1003
#define IDC_SECOND_RADIO 1004
#define IDC_THIRD_RADIO 1005
#define IDC_KINDS 1006
#define IDC_APPLY 1007
#define IDC_COUNT 1010
#define IDC_NOTE 1020
#define IDC_CONTROL 1035
#define IDC_PAGE_TEXT 1040

#define IDM_TEST 300
#define ID_TEST_FIRST 32801
#define ID_TEST_SECOND 32802
#define ID_TEST_THIRD 32803
