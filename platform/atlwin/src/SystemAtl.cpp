#include "kvatlwin/SystemAtl.h"

#include <cstring>
#include <mutex>

namespace kvatl {

namespace {

struct AtlEntries {
    HMODULE module = nullptr;
    BOOL(WINAPI* init)() = nullptr;
    HRESULT(WINAPI* getControl)(HWND, IUnknown**) = nullptr;
    HRESULT(WINAPI* getHost)(HWND, IUnknown**) = nullptr;
    HRESULT(WINAPI* attach)(IUnknown*, HWND, IUnknown**) = nullptr;
    bool ready = false;
};

// From the system folder by its full path: a bare name is also looked for in
// the program's and the current folder, where a library could be planted.
HMODULE LoadSystemLibrary(const char* name) {
    char path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + 1 + std::strlen(name) >= MAX_PATH)
        return nullptr;
    path[length] = '\\';
    std::strcpy(path + length + 1, name);
    return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <class F> void Bind(HMODULE m, const char* name, F& f) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

const AtlEntries& Entries() {
    // Loaded once and kept for the process: its window class must outlive
    // every host window.
    static const AtlEntries entries = [] {
        AtlEntries e;
        e.module = LoadSystemLibrary("atl.dll");
        if (!e.module)
            return e;
        Bind(e.module, "AtlAxWinInit", e.init);
        Bind(e.module, "AtlAxGetControl", e.getControl);
        Bind(e.module, "AtlAxGetHost", e.getHost);
        Bind(e.module, "AtlAxAttachControl", e.attach);
        // A second module of the process that asks again finds the class
        // there already, which Wine's AtlAxWinInit reports as a failure.
        WNDCLASSEXA registered{};
        registered.cbSize = sizeof registered;
        e.ready =
            e.init && e.getControl && e.getHost && e.attach &&
            (e.init() || ::GetClassInfoExA(e.module, kSystemAxHostClassName, &registered) != FALSE);
        return e;
    }();
    return entries;
}

} // namespace

bool SystemAtl::Available() {
    return Entries().ready;
}

HRESULT SystemAtl::AxGetControl(HWND host, IUnknown** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Available() ? Entries().getControl(host, out) : E_NOTIMPL;
}

HRESULT SystemAtl::AxGetHost(HWND host, IUnknown** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return Available() ? Entries().getHost(host, out) : E_NOTIMPL;
}

HRESULT SystemAtl::AxAttachControl(IUnknown* control, HWND host, IUnknown** container) {
    if (container)
        *container = nullptr;
    return Available() ? Entries().attach(control, host, container) : E_NOTIMPL;
}

} // namespace kvatl
