// The clipboard of the shared display: another window (the display's
// clipboard manager, a program beside the test) may hold it open for a
// moment, longer under load. A test opens it within a bound instead of
// failing on the first refusal, and waits for it to be free before a copy
// that opens it itself.
#pragma once

#include <windows.h>

namespace kvtest {

inline bool OpenClipboardWithin(HWND owner, DWORD boundMs = 15000) {
    const DWORD start = ::GetTickCount();
    while (!::OpenClipboard(owner)) {
        if (::GetTickCount() - start >= boundMs)
            return false;
        // Messages sent to this thread's windows (a render request) are
        // served while it waits.
        MSG m;
        ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
    }
    return true;
}

inline bool WaitForFreeClipboard(DWORD boundMs = 15000) {
    if (!OpenClipboardWithin(nullptr, boundMs))
        return false;
    ::CloseClipboard();
    return true;
}

} // namespace kvtest
