// Templates of the dialog tests (ids far from the program's).
#pragma once

#define IDD_TEST_CONTROL_HOST 31000
#define IDC_TEST_IP_EDIT 31001
#define IDC_TEST_HISTORY_A 31002
#define IDC_TEST_HISTORY_B 31003
#define IDC_TEST_BITMAP 31004
