#pragma once

// The main frame's private messages, in a header of their own so that the
// documents and views that post them need not include the frame.

#include <windows.h>

// Private messages of the main frame.
inline constexpr UINT WM_KV_CHILD_FRAME_CLOSED = WM_USER + 100;  // 1124
inline constexpr UINT WM_KV_DEVICE_DATA_INVALID = WM_USER + 101; // 1125, to the Add Record dialog
inline constexpr UINT WM_KV_USER_CHANGED = WM_USER + 115;        // 1139, to Search Files
inline constexpr UINT WM_KV_VERTICAL_TOOLBAR = WM_USER + 123;    // 1147
// WM_KV_RECORD_STORED, posted to a new file's view, is the view's: areas/mainview_ids.h.
inline constexpr UINT WM_KV_PARTNER_REFRESH = WM_USER + 144;    // 1168
inline constexpr UINT WM_KV_START_VCI_RESOLVER = WM_USER + 154; // 1178
// The frame to itself after start-up: the context tool bars not shown yet.
inline constexpr UINT WM_KV_CREATE_CONTEXT_BARS = WM_USER + 199; // 1223
// The S2 view's notices to the main window. Those of 1181 and 1188 carry no
// text: it waits in the frame's posted-text queue (CMainFrame::PostVCIText).
inline constexpr UINT WM_KV_OPEN_SCAN_TOOL = WM_USER + 146;            // 1170
inline constexpr UINT WM_KV_OPEN_VCI = WM_USER + 147;                  // 1171
inline constexpr UINT WM_KV_S2_CONNECTED = WM_USER + 148;              // 1172, to the view
inline constexpr UINT WM_KV_VCI_CONFIGURATION_CHANGED = WM_USER + 153; // 1177
inline constexpr UINT WM_KV_INVALID_VCI_CONFIGURATION = WM_USER + 155; // 1179
inline constexpr UINT WM_KV_VCI_APP_NOT_INSTALLED = WM_USER + 157;     // 1181
inline constexpr UINT WM_KV_VCI_APPLICATION_STATE = WM_USER + 158;     // 1182
inline constexpr UINT WM_KV_LAUNCH_VCI_SELECTOR = WM_USER + 159;       // 1183
inline constexpr UINT WM_KV_VCI_APPLICATIONS_READ = WM_USER + 160;     // 1184
inline constexpr UINT WM_KV_VCI_APPLICATION_BUSY = WM_USER + 164;      // 1188
inline constexpr UINT WM_KV_VCI_RECONNECT = WM_USER + 165;             // 1189
inline constexpr UINT WM_KV_VCI_VERSION_MISMATCH = WM_USER + 166;      // 1190
