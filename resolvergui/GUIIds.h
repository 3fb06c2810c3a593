// Resource ids, control ids, timers and private messages of GUI.exe.
#pragma once

#include <windows.h>

#define IDR_MAINFRAME 128
#define IDD_GUI_DIALOG 102

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDC_HIDDEN_EDIT1 1001
#define IDC_HIDDEN_EDIT2 1002
#define IDC_HIDDEN_EDIT3 1003
#define IDC_INIT 1011
#define IDC_FREE 1012
#define IDC_EXECUTE 1013
#define IDC_SERVICE_INSTANCE 1014
#define IDC_LOG 1015
#define IDC_READ_INI 1016
#define IDC_CANCEL_RESOLVE 1017
#define IDC_ELAPSED 1018
#define IDC_HIDDEN_ERROR_STATE 1019
#define IDC_HIDDEN_EXIT 1020
#define IDC_HIDDEN_TEST 1021

#ifndef RC_INVOKED
namespace gui {
// Posted by the resolver thread's listener to the dialog.
inline constexpr UINT kMsgResolveComplete = WM_APP + 256;
inline constexpr UINT kMsgResolveError = WM_APP + 257;
inline constexpr UINT kMsgResolveCanceled = WM_APP + 258;

inline constexpr UINT_PTR kElapsedTimer = 2;
inline constexpr UINT kElapsedPeriodMs = 500;
inline constexpr UINT kPollPeriodMs = 500;
inline constexpr DWORD kCloseWaitMs = 1000;
} // namespace gui
#endif
