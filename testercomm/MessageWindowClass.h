// The window classes of the DnvComm objects' hidden message windows.
#pragma once

#include <windows.h>

namespace dnv {

// Registers the class once per process over the plain window procedure (each
// object routes its own window's messages); S_OK when it is registered.
HRESULT EnsureMessageWindowClass(const wchar_t* className);

} // namespace dnv
