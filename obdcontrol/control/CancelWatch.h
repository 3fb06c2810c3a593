// The two bounded waits for the data server's cancel report (1192).
//
// The data server reports a cancel only when its engine was busy at that
// moment; a cancel that finds nothing running is never reported. The watch
// is a timer on the control's window that bounds the wait for a report the
// control asked for. A sequence the control ended on its own (or gave up
// waiting for) may still report late: that late report is remembered, so
// that it ends nothing that runs now, and a new sequence waits for it a
// short while, since until then the data server refuses one.
#pragma once

#include <windows.h>

namespace obdcontrol {

class CCancelWatch {
public:
    // The timer's id on the control's window.
    static constexpr UINT_PTR kTimer = 157;

    // Starts (or starts again) the bounded wait; nothing without a window.
    void Arm(HWND window);
    void Kill(HWND window);
    bool Running() const { return m_running; }

    // A report that may still come is taken as late: from now, or from when
    // the watch was armed (the watch ran out).
    void ExpectLateReport();
    void ExpectLateReportSinceArmed();
    // True (once) when a report now is the late one.
    bool TakeLateReport();
    // Before a new sequence: waits, painting, until the late report is
    // posted to window (it is taken from the queue) or a short bound has
    // passed.
    void WaitForLateReport(HWND window, UINT reportMessage);

private:
    bool m_running = false;
    DWORD m_armedAt = 0;
    bool m_lateReportExpected = false;
    DWORD m_lateSince = 0;
};

} // namespace obdcontrol
