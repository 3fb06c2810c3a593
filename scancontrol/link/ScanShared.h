// What the scan tool control's window thread and its I/O thread share: the
// two stores and the last-activity time. Held by both sides, so that an I/O
// thread abandoned past its bound keeps nothing of the control alive but this.
#pragma once

#include <windows.h>

#include "scancontrol/VciScreenStore.h"
#include "scancontrol/VciTesterInfo.h"

#include <atomic>
#include <memory>

namespace scan {

struct ScanShared {
    CVciScreenStore screen;
    CVciTesterInfo info;
    // GetTickCount of the last reply that counts as activity.
    std::atomic<DWORD> lastActivity{0};
};

// The control's side that the I/O thread talks to.
struct ScanLinkSetup {
    std::shared_ptr<ScanShared> shared;
    HWND control = nullptr;
    // The live screen view, which takes every screen cell (none: not sent).
    HWND screenView = nullptr;
    // The "Connecting..." dialog, while it is open (set by the window thread).
    std::shared_ptr<std::atomic<HWND>> connectingDialog;
};

} // namespace scan
