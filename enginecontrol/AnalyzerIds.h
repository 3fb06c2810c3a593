// The engine analyzer link's own facts: request ids and their reply
// time-outs, the window messages between the control, its dialogs and the
// I/O thread, and the names of the stores' shared mutexes.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kvanalyzer {

// Requests (the first two bytes of a message, big-endian).
enum AnalyzerRequest : unsigned short {
    AM_FULL_SCREEN = 63,
    AM_SCREEN_UPDATE = 64,
    AM_TAP = 65,
    AM_KEY = 66,
    AM_TESTER_INFO = 67,
    AM_FILE = 68,
    AM_FILE_LIST = 69,
    AM_SELECT_SOURCE = 70,
};

constexpr UINT kScreenReplyMs = 3000;
constexpr UINT kTesterInfoReplyMs = 3000;
constexpr UINT kSourceReplyMs = 3000;
constexpr UINT kFileReplyMs = 5000;
constexpr UINT kFileListReplyMs = 5000;

constexpr unsigned short kAnalyzerPort = 5004;
constexpr long kTcp = 6;
// The largest reply the transport must take: a whole screen whose every
// pixel is a run of its own (12 bytes of reply head, the bitmap headers and
// colours, 480 rows of 640 two-byte runs and an end of line, the end mark).
constexpr long kMaxReplyBytes = 12 + 1078 + 480 * (640 * 2 + 2) + 2;
// The request buffer: id, parameters; a file name leaves room for its NUL.
constexpr std::size_t kMaxRequestBytes = 256;
constexpr std::size_t kMaxRequestFileName = kMaxRequestBytes - 3;
// Analyzer status of a source that is not there, and of a refused request.
constexpr unsigned kStatusNoCard = 2;
constexpr unsigned kStatusRefused = 255;
constexpr WPARAM kShortSourceReply = 65535;

// To the I/O window.
constexpr UINT LM_CONNECT = 1325;
constexpr UINT LM_CLOSE = 1326;
constexpr UINT LM_LIVE_ON = 1327;
constexpr UINT LM_TAP = 1329;
constexpr UINT LM_KEY = 1330;
constexpr UINT LM_TESTER_INFO = 1331;
constexpr UINT LM_FILE_LIST = 1332;
constexpr UINT LM_FILE = 1333;
constexpr UINT LM_LIVE_OFF = 1334;
constexpr UINT LM_SCREEN_OK = 1625;
constexpr UINT LM_SCREEN_FAILED = 1626;
constexpr UINT LM_SOURCE_REPLY = 1627;
constexpr UINT LM_FILE_LIST_REPLY = 1628;
constexpr UINT LM_FILE_REPLY = 1629;
constexpr UINT LM_TESTER_INFO_REPLY = 1630;

// To the control window (and CM_FILE_DONE to the Uploading Images dialog).
constexpr UINT CM_CONNECT_RESULT = 1425;
constexpr UINT CM_CLOSED = 1426;
constexpr UINT CM_FILE_DONE = 1428;
constexpr UINT CM_SCREEN = 1725;
constexpr UINT CM_TESTER_INFO = 1726;
constexpr UINT CM_FILE_LIST = 1727;

// lParam of the reports.
enum ScreenReport : LPARAM {
    kScreenImage = 0,
    kScreenShort = 1,
    kScreenBad = 2,
    kScreenAnalyzerError = 3,
    kScreenNoReply = 4
};
enum TesterInfoReport : LPARAM {
    kInfoDone = 0,
    kInfoNotReadable = 1,
    kInfoAnalyzerError = 2,
    kInfoNoReply = 3,
    kInfoNotSent = 4
};
enum FileListReport : LPARAM {
    kListComplete = 0,
    kListAnalyzerError = 1,
    kListFailed = 2,
    kListNotReadable = 3,
    kListNoReply = 4
};
enum FileReport : LPARAM {
    kFileDecoded = 0,
    kFileAnalyzerError = 1,
    kFileFailed = 2,
    kFileNotDecodable = 3,
    kFileNoReply = 4
};

// Timer of the I/O window that watches the outstanding reply.
constexpr UINT_PTR kReplyTimer = 14;

constexpr const wchar_t* kBitmapMutexName = L"KarstE8BitmapSharedMemoryMutex";
constexpr const wchar_t* kSnapshotListMutexName = L"KarstE8SnapshotFileListSharedMemoryMutex";
constexpr const wchar_t* kTesterInfoMutexName = L"KarstE8TesterInfoSharedMemoryMutex";

constexpr const wchar_t* kIoWindowTitle = L"Hello";

} // namespace kvanalyzer
