#include "MessageWindowClass.h"

#include "CommErrors.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"

#include <mutex>
#include <set>
#include <string>

namespace dnv {

HRESULT EnsureMessageWindowClass(const wchar_t* className) {
    static std::set<std::wstring> registered;
    std::lock_guard<std::recursive_mutex> lock(kvcom::Module::windowCreationLock());
    try {
        if (registered.count(className))
            return S_OK;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = kvcom::Module::instance();
        wc.lpszClassName = className;
        // A class an earlier load of this DLL left behind points into code
        // that is gone.
        UnregisterClassW(className, wc.hInstance);
        if (!RegisterClassExW(&wc))
            return hrFromWin32(GetLastError());
        registered.insert(className);
        return S_OK;
    }
    CATCH_RETURN()
}

} // namespace dnv
