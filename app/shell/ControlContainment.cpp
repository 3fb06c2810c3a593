#include "ControlContainment.h"

namespace {
using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

struct AtlHost {
    HMODULE module = nullptr;
    AtlAxGetControlFn getControl = nullptr;
    BOOL ready = FALSE;
    bool tried = false;
};

AtlHost& Host() {
    static AtlHost host;
    return host;
}
} // namespace

BOOL EnableControlContainer() {
    AtlHost& host = Host();
    if (host.tried)
        return host.ready;
    host.tried = true;
    // By its full path in the system folder, never by a bare name.
    char path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(path, MAX_PATH - 8);
    if (length == 0 || length >= MAX_PATH - 8)
        return FALSE;
    lstrcpyA(path + length, "\\atl.dll");
    host.module = ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!host.module)
        return FALSE;
    auto init = reinterpret_cast<AtlAxWinInitFn>(
        reinterpret_cast<void*>(::GetProcAddress(host.module, "AtlAxWinInit")));
    host.getControl = reinterpret_cast<AtlAxGetControlFn>(
        reinterpret_cast<void*>(::GetProcAddress(host.module, "AtlAxGetControl")));
    host.ready = init && host.getControl && init();
    return host.ready;
}

BOOL IsControlContainerReady() {
    return Host().ready;
}

IUnknown* GetHostedControl(HWND host) {
    IUnknown* control = nullptr;
    if (FAILED(GetHostedControl(host, &control)))
        return nullptr;
    return control;
}

HRESULT GetHostedControl(HWND host, IUnknown** control) {
    if (!control)
        return E_POINTER;
    *control = nullptr;
    if (!Host().ready || !host)
        return E_FAIL;
    const HRESULT hr = Host().getControl(host, control);
    if (SUCCEEDED(hr) && !*control)
        return E_FAIL;
    if (FAILED(hr) && *control) {
        (*control)->Release();
        *control = nullptr;
    }
    return hr;
}

void DisableOleBusyDialogs() {
    // The program registers no OLE message filter, and without one COM shows
    // neither the server-busy nor the not-responding dialog.
}
