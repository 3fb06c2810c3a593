// The messages between the control's window and a tester link's hidden
// window, and the control's timers of the tester flow; declared once for
// both sides.
#pragma once

#include <windows.h>

namespace kvlink {

enum : UINT {
    kMsgConnect = WM_USER + 5,    // control -> link; lParam -1 before the auto mode
    kMsgDisconnect = WM_USER + 6, // control -> link (sent), link -> itself
    kMsgConnected = WM_USER + 7,  // link -> control, control -> dialog; lParam HRESULT
    kMsgData = WM_USER + 8, // link -> control: one item queued; control -> Fennick link: get data
    kMsgStartLiveData = WM_USER + 10, // control -> Pax1 link; lParam tester type
    kMsgSnapshot = WM_USER + 12,      // control -> Pax1 link; lParam tester type
    kMsgReadDtcs = WM_USER + 13,      // control -> Pax1 link; lParam attempt
    kMsgRequestDone =
        WM_USER + 16, // link -> control, control -> dialog; wParam value, lParam HRESULT
    kMsgTesterError = WM_USER + 17,     // link -> control; lParam HRESULT
    kMsgStopped = WM_USER + 26,         // link -> control: answer to kMsgStop
    kMsgStop = WM_USER + 27,            // control -> link: stop live data
    kMsgProgress = WM_USER + 29,        // link -> control; wParam total, lParam current
    kMsgProgressText = WM_USER + 30,    // link -> control; wParam auto flag, lParam data kind
    kMsgInitiateAutoMode = WM_USER + 33 // control -> Pax1 link; lParam tester type
};

enum : UINT_PTR {
    kTimerConnect = 170,
    kTimerRequest = 171,
    kTimerStopWait = 181,
    kTimerGetScreenAgain = 189, // Get Screen waits after a Fennick stop
    kTimerDtcRetry = 190,       // on the Pax1 link's window
};

enum : DWORD {
    kConnectTimeoutMs = 90000,
    kRequestTimeoutMs = 30000,
    kStopWaitMs = 60000,
    kDtcRetryMs = 30000,
    // How long the control waits for a tester thread to end before it is abandoned.
    kThreadEndMs = 5000,
    kGetScreenAgainMs = 4000,
};

// The exchange's data kinds.
enum : long {
    kKindLive = 0,
    kKindSnapshot = 1,
    kKindFreezeFrame = 2,
    kKindObdMonitor = 3,
    kKindDtcs = 4
};

} // namespace kvlink
