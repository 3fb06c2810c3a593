#pragma once
#define IDD_BUTTONS 300
#define IDC_PLAIN 301
#define IDC_DEFAULT 302
#define IDC_RADIO 303
#define IDC_CHECK 304
#define IDC_ICON_ONLY 305
#define IDC_RADIO2 306
#define IDC_LINK 307
#define IDI_TEST_ICON 310
#define IDR_TEST_MENU 311
