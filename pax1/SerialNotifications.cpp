/*
 * Pumps the waiting messages of the serial control's windows on the calling thread and leaves
 * other windows' messages queued. dispatch() has findModule() work out the control's module from
 * its class object, gathers the windows that module made, then empties their messages window by
 * window.
 */
#include "SerialNotifications.h"

#include "PortControl.h"

#include "kvcom/ComPtr.h"

#include <objbase.h>

#include <vector>

namespace pax1 {

bool CSerialNotifications::findModule() {
    if (m_looked)
        return m_module != nullptr;
    // Set before the attempt, so a failure is remembered too and later calls return false at once.
    m_looked = true;
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(kSerialControlProgId, &clsid)))
        return false;
    // The control serves in process: its class object's code lies in the
    // module whose windows carry the notifications.
    kvcom::com_ptr<IClassFactory> factory;
    if (FAILED(::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                  factory.put_void())))
        return false;
    // A COM object begins with a pointer to its method table, whose first entry is the address of
    // QueryInterface: code inside the module sought.
    void* code = (*reinterpret_cast<void***>(factory.get()))[0];
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(code), &module))
        return false;
    m_module = module;
    return true;
}

namespace {

struct Search {
    HMODULE module;
    std::vector<HWND>* windows;
};

bool madeBy(HWND w, HMODULE module) {
    return reinterpret_cast<HMODULE>(::GetWindowLongPtrW(w, GWLP_HINSTANCE)) == module;
}

BOOL CALLBACK collect(HWND w, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (madeBy(w, search->module))
        search->windows->push_back(w);
    return TRUE;
}

} // namespace

void CSerialNotifications::dispatch() {
    if (!findModule())
        return;
    const DWORD thread = ::GetCurrentThreadId();
    // Taken first: a handler may close its port and destroy its window.
    std::vector<HWND> windows;
    // EnumThreadWindows does not list message-only windows, and this walk also meets those of
    // other threads, hence the thread test.
    for (HWND w = ::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = ::FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
        if (::GetWindowThreadProcessId(w, nullptr) == thread && madeBy(w, m_module))
            windows.push_back(w);
    // A control may keep a hidden top-level window instead.
    Search search{m_module, &windows};
    ::EnumThreadWindows(thread, collect, reinterpret_cast<LPARAM>(&search));
    for (HWND w : windows) {
        MSG msg;
        // Tested again before each message, since the one before may have destroyed the window.
        while (::IsWindow(w) && ::PeekMessageW(&msg, w, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

} // namespace pax1
