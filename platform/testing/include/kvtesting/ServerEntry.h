// Calls a COM server's own registration entry, as regsvr32 would.
#pragma once

#include <windows.h>

#include <string>

namespace kvtest {

// Loads the server at `windowsPath`, calls its exported `entry`
// ("DllRegisterServer" or "DllUnregisterServer") and unloads it again.
inline HRESULT CallServerEntry(const std::string& windowsPath, const char* entry) {
    HMODULE module = ::LoadLibraryA(windowsPath.c_str());
    if (!module)
        return HRESULT_FROM_WIN32(::GetLastError());
    using Entry = HRESULT(WINAPI*)();
    auto call = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(module, entry)));
    const HRESULT hr = call ? call() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    ::FreeLibrary(module);
    return hr;
}

} // namespace kvtest
