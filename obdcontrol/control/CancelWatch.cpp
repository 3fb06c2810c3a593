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
    running_ = true;
    armedAt_ = ::GetTickCount();
}

void CCancelWatch::Kill(HWND window) {
    if (running_ && window)
        ::KillTimer(window, kTimer);
    running_ = false;
}

void CCancelWatch::ExpectLateReport() {
    lateReportExpected_ = true;
    lateSince_ = ::GetTickCount();
}

void CCancelWatch::ExpectLateReportSinceArmed() {
    lateReportExpected_ = true;
    lateSince_ = armedAt_;
}

bool CCancelWatch::TakeLateReport() {
    const bool late = lateReportExpected_;
    lateReportExpected_ = false;
    return late;
}

void CCancelWatch::WaitForLateReport(HWND window, UINT reportMessage) {
    // Only that report is looked for in the queue. The window keeps painting
    // meanwhile, and the wait ends as soon as a message is posted rather
    // than on a fixed pause.
    while (lateReportExpected_) {
        const DWORD waited = ::GetTickCount() - lateSince_;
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
    lateReportExpected_ = false;
}

} // namespace obdcontrol
