// Resource ids, control ids, commands and private messages of
// FVCIAdHocSetup.exe.
#pragma once

#include <windows.h>

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_FVCIADHOCSETUP_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_HISTORY_MENU 130
#define IDC_SERIAL 1000
#define IDC_HISTORY 1002
#define IDC_PROGRESS 1004
#define IDC_STATUS 1005
#define IDI_HISTORY_ICON 1006
#define IDM_ABOUTBOX 0x0010
#define ID_HISTORY_FIRST 2000
#define ID_HISTORY_LAST 2009

#ifndef RC_INVOKED
namespace adhoc {

inline constexpr UINT kMsgAddProfileError = WM_APP + 100;
inline constexpr UINT kMsgAddProfileTimeout = WM_APP + 101;
inline constexpr UINT kMsgAddProfileComplete = WM_APP + 102;
inline constexpr UINT kMsgConnectProfileError = WM_APP + 110;
inline constexpr UINT kMsgConnectProfileTimeout = WM_APP + 111;
inline constexpr UINT kMsgConnectProfileComplete = WM_APP + 112;
// Auto mode's connect, once the dialog's modal loop runs.
inline constexpr UINT kMsgStartAuto = WM_APP + 1;
// A start that lost the race to publish its window ends.
inline constexpr UINT kMsgSecondInstance = WM_APP + 2;

// The names that tag the runner's two commands.
inline constexpr wchar_t NETSH_ADD_COMMAND[] = L"NETSH_ADD_COMMAND";
inline constexpr wchar_t NETSH_CONNECT_COMMAND[] = L"NETSH_CONNECT_COMMAND";

inline constexpr wchar_t kInstanceName[] = L"{65451939-872A-4c62-8E21-FE2B49BD04F9}";
inline constexpr UINT kMarqueePeriodMs = 50;
inline constexpr DWORD kRunnerCloseMs = 1000;

} // namespace adhoc
#endif
