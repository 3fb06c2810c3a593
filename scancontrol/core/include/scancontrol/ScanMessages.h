// The scan tool control's private window messages: what the I/O thread and
// the reply handler post (or send) to the control's windows, and the
// requests the window thread posts to the I/O thread's link window.
#pragma once

namespace scan {

enum ScanMessage : unsigned {
    // I/O thread -> control
    kMsgConnectResult = 1124, // lParam: HRESULT of the connect request
    kMsgNewScreen = 1125,
    kMsgScreenCell = 1127, // sent to the live screen view; wParam line << 16 | column << 8 | pixels
    kMsgApplicationsComplete = 1131,
    kMsgLinkClosed = 1136,
    kMsgVciInformation = 1137,
    kMsgVciError = 1144,
    kMsgSubApplication = 1148, // wParam: sub-application ID
    kMsgLamps = 1149,
    kMsgBeep = 1150,
    kMsgApplicationStarted = 1152,
    kMsgVciBusy = 1153, // lParam: the application number of the last launch
    // control -> I/O thread's link window
    kMsgConnect = 1129, // lParam: IPv4 address, first part in the top byte
    kMsgDisconnect = 1130,
    kMsgKeyDown = 1134, // lParam: keypad key index 0 to 22
    kMsgKeyUp = 1135,
    kMsgSendTime = 1138,
    kMsgLaunchApplication = 1145, // lParam: application number 1 to 4
};

} // namespace scan
