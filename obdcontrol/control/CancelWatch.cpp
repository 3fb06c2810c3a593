#include "CancelWatch.h"

namespace obdcontrol {

namespace {
// The bound of the wait for a report the control asked for.
constexpr UINT kReportWaitMs = 3000;
// A late report comes within one request's time, if at all.
constexpr DWORD kLateReportWaitMs = 2000;
} // namespace

void CCancelWatch::Arm(HWND window) {
    if (!window)
        return;
    ::SetTimer(window, kTimer, kReportWaitMs, nullptr);
    m_running = true;
    m_armedAt = ::GetTickCount();
}

void CCancelWatch::Kill(HWND window) {
    if (m_running && window)
        ::KillTimer(window, kTimer);
    m_running = false;
}

void CCancelWatch::ExpectLateReport() {
    m_lateReportExpected = true;
    m_lateSince = ::GetTickCount();
}

void CCancelWatch::ExpectLateReportSinceArmed() {
    m_lateReportExpected = true;
    m_lateSince = m_armedAt;
}

bool CCancelWatch::TakeLateReport() {
    const bool late = m_lateReportExpected;
    m_lateReportExpected = false;
    return late;
}

void CCancelWatch::WaitForLateReport(HWND window, UINT reportMessage) {
    // Only that report is looked for in the queue. The window keeps painting
    // meanwhile, and the wait ends as soon as a message is posted rather
    // than on a fixed pause.
    while (m_lateReportExpected) {
        const DWORD waited = ::GetTickCount() - m_lateSince;
        if (waited >= kLateReportWaitMs)
            break;
        MSG msg;
        if (::PeekMessageW(&msg, window, reportMessage, reportMessage, PM_REMOVE))
            break;
        while (::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            ::DispatchMessageW(&msg);
        const DWORD left = kLateReportWaitMs - waited;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 10 ? left : 10,
                                    QS_POSTMESSAGE | QS_PAINT);
    }
    m_lateReportExpected = false;
}

} // namespace obdcontrol
