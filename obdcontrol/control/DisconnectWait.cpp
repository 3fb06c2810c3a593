#include "DisconnectWait.h"

namespace obdcontrol {

CDisconnectWait::End CDisconnectWait::Wait(HWND window, UINT_PTR timerId, DWORD ms) {
    // A timer message only arrives when no posted message waits, and a
    // running snaplist posts new frames all the time: the elapsed time
    // decides, the timer only wakes the loop.
    ::SetTimer(window, timerId, ms, nullptr);
    const DWORD started = ::GetTickCount();
    End end = End::TimedOut;
    MSG msg;
    while (!m_done) {
        if (::GetTickCount() - started >= ms)
            break;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            end = End::Quit;
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        if (msg.hwnd == window && msg.message == WM_TIMER && msg.wParam == timerId)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::KillTimer(window, timerId);
    return m_done && end != End::Quit ? End::Completed : end;
}

} // namespace obdcontrol
