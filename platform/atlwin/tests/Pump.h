// Message pumping for the window tests.
#pragma once

#include <windows.h>

#include <functional>

namespace kvtest {

// Dispatches this thread's messages until done() holds or the generous
// time-out passes; filter may take a message (IsDialogMessage) first.
inline bool PumpUntil(const std::function<bool()>& done,
                      const std::function<bool(MSG&)>& filter = nullptr, DWORD timeoutMs = 10000) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        MSG msg;
        while (::GetTickCount() - start <= timeoutMs &&
               ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (filter && filter(msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done())
            break;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

inline void PumpPending() {
    MSG msg;
    for (int i = 0; i < 10000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace kvtest
