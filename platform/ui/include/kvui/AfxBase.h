// Basic types shared by every part of the window layer: Win32 headers, TCHAR,
// list positions and the module's resource handle.
#pragma once

#include <windows.h>
#include <tchar.h>
#include <oleauto.h>

#include <cstdarg>
#include <cstddef>

// An opaque place in a list or map; NULL is "no position".
struct KvuiPositionTag;
using POSITION = KvuiPositionTag*;
#define BEFORE_START_POSITION ((POSITION)-1L)

#ifndef AFXAPI
#define AFXAPI
#endif

// Module whose resources (strings, menus, dialogs) the framework loads.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxGetInstanceHandle();
