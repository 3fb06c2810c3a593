// CDisconnectWait: the control's disconnect from the vehicle, as far as it
// waits. The data server reports the disconnect's completion later; until
// then printing is held and a cancel's report belongs to the disconnect.
// The wait dispatches every window's messages, so a call from inside it
// finds the disconnect running; it ends with the completion, after a bound,
// or when the thread is told to quit (the quit is posted again for the
// thread's own loop).
#pragma once

#include <windows.h>

namespace obdcontrol {

class CDisconnectWait {
public:
    static constexpr DWORD kWaitMs = 5500;

    enum class End { Completed, TimedOut, Quit };

    // A disconnect runs (from its start to Finish()).
    bool Running() const { return m_running; }
    // Its completion is still awaited.
    bool Pending() const { return m_pending; }

    void Begin() {
        m_running = true;
        m_pending = true;
        m_done = false;
    }
    // The data server reported the disconnect complete.
    void Complete() {
        m_pending = false;
        m_done = true;
    }
    // Waits for Complete(), at most `ms`, with `timerId` on `window` waking
    // the loop when no message comes.
    End Wait(HWND window, UINT_PTR timerId, DWORD ms = kWaitMs);
    void Finish() {
        m_pending = false;
        m_running = false;
    }

private:
    bool m_running = false;
    bool m_pending = false;
    bool m_done = false;
};

} // namespace obdcontrol
