// How the control waits for a report of its I/O thread without hanging: it
// pumps its own thread's messages, so its handlers keep running, until the
// report reaches its window or the bound passes (an I/O thread that stopped
// answering must not freeze the host's UI).
#pragma once

#include <windows.h>

namespace kvanalyzer {

// About the time the link needs for its slowest reply and its retries.
constexpr DWORD kReportWaitBound = 10000;

enum class ReportDispatch { Dispatch, Swallow };

struct ReportWaitResult {
    bool arrived = false;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Pumps until `report` is posted to `window` (dispatched or swallowed as
// asked) or `boundMs` passes. A WM_QUIT seen meanwhile ends the wait and is
// posted again for the thread's own loop.
ReportWaitResult WaitForReport(HWND window, UINT report, ReportDispatch dispatch, DWORD boundMs);

} // namespace kvanalyzer
