// The messages between the diagnostics record list (main thread) and its
// record item threads, and the bounds of every wait on a record thread.
#pragma once

#include "frame/FrameMessages.h"

#include <windows.h>

// To the list's owner window, posted by record threads.
constexpr UINT WM_RECORD_TAKE_FOCUS = WM_USER + 102;             // 1126
constexpr UINT WM_RECORD_READY = WM_USER + 103;                  // 1127, record id
constexpr UINT WM_RECORD_TOOLBAR_STATE = WM_KV_VERTICAL_TOOLBAR; // 1147, toolbar state
constexpr UINT WM_RECORD_BATCH_NEXT = WM_USER + 135;             // 1159
constexpr UINT WM_RECORD_BATCH_EXPORT = WM_USER + 136;           // 1160
constexpr UINT WM_RECORD_BATCH_DONE = WM_USER + 137;             // 1161, to the wait dialog
constexpr UINT WM_RECORD_START_FAILED = WM_USER + 138;           // 1162, record id

// To a record thread's message window; wParam carries the request number.
constexpr UINT WM_RECORD_BEGIN_PRINT = WM_USER + 110;    // 1134
constexpr UINT WM_RECORD_PRINT_PAGE = WM_USER + 111;     // 1135
constexpr UINT WM_RECORD_END_PRINT = WM_USER + 112;      // 1136
constexpr UINT WM_RECORD_CLOSE = WM_USER + 116;          // 1140
constexpr UINT WM_RECORD_DELETE = WM_USER + 117;         // 1141
constexpr UINT WM_RECORD_EXPORT = WM_USER + 118;         // 1142
constexpr UINT WM_RECORD_EXPORT_FORMATS = WM_USER + 119; // 1143
constexpr UINT WM_RECORD_BEGIN_EXPORT = WM_USER + 120;   // 1144
constexpr UINT WM_RECORD_END_EXPORT = WM_USER + 121;     // 1145
constexpr UINT WM_RECORD_FIT_CONTROL = WM_USER + 122;    // 1146

// Registered once for the process: thread messages "RecordItemThread_Save"
// (save the control), and the window messages that read the control's note
// and mirror the toolbar state on the thread, and the owner's "record
// changed" (record id: the control reported a change; only the main thread
// marks the document).
UINT RecordSaveMessage();
UINT RecordReadNoteMessage();
UINT RecordToolbarMessage();
UINT RecordChangedMessage();

// Bounds of the waits on a record thread, in milliseconds.
constexpr DWORD kRecordShowWait = 100;
constexpr DWORD kRecordExitedWait = 3000;
constexpr DWORD kRecordStepWait = 5000; // print steps, one save, a thread's end
constexpr DWORD kRecordSaveAllWait = 15000;
