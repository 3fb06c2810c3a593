// Control containment for the program: the system's control host window
// class ("AtlAxWin" of atl.dll), made available once.
#pragma once

#include <windows.h>
#include <objbase.h>

// Idempotent; FALSE when no control host is available.
BOOL EnableControlContainer();
BOOL IsControlContainerReady();
// The control hosted in a host window (one reference for the caller), or null.
IUnknown* GetHostedControl(HWND host);
// The same with the host's answer: E_FAIL without a control host.
HRESULT GetHostedControl(HWND host, IUnknown** control);
// OLE's busy and not-responding dialogs stay off.
void DisableOleBusyDialogs();
