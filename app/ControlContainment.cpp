/*
 * Loads atl.dll at run time and keeps its control-host entry points in one static record that the
 * functions share. EnableControlContainer has to succeed first; until then GetHostedControl
 * returns null.
 */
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
    // The first attempt is final: after a failure, later calls return FALSE without loading again.
    if (host.tried)
        return host.ready;
    host.tried = true;
    host.module = ::LoadLibraryA("atl.dll");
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

// AtlAxGetControl hands out a counted reference, so the caller must release the pointer it gets.
IUnknown* GetHostedControl(HWND host) {
    IUnknown* control = nullptr;
    if (!Host().ready || !host || FAILED(Host().getControl(host, &control)))
        return nullptr;
    return control;
}

void DisableOleBusyDialogs() {
    // The program registers no OLE message filter, and without one COM shows
    // neither the server-busy nor the not-responding dialog.
}
