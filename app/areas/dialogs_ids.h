// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// About box.
#define IDD_KV_ABOUTBOX 100
#define IDC_KV_ABOUT_TITLE 1017
#define IDC_KV_ABOUT_LEGAL 1019
#define IDC_KV_ABOUT_ICON 1179
#define IDC_KV_ABOUT_OWNERSHIP 1212
#define IDS_KV_ABOUT_VERSION 62223
#define IDS_KV_ABOUT_LEGAL 62224
#define IDS_KV_ABOUT_OWNERSHIP 62718
