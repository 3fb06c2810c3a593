// The engine analyzer link on the I/O thread: owns the transport's appMsg
// object (socket transport, TCP port 5004), builds the requests, keeps
// exactly one of them waiting for its reply with a time-out, defers one
// more, and reports to the control by posted messages. Every request and
// report passes through the I/O window, which serialises this logic.
#pragma once

#include "AnalyzerLinkTargets.h"
#include "AnalyzerReplyHandler.h"
#include "core/AnalyzerRecords.h"

#include <windows.h>

#include "DnvComm.h"
#include "kvcom/ComPtr.h"

#include <atomic>
#include <memory>
#include <string>

namespace kvanalyzer {

// The request could not go out: the link was closed, failed or not open.
constexpr HRESULT kLinkNotUsable = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, ErrLinkNotOpen);
// A file name too long for the 256-byte request.
constexpr HRESULT kFileNameTooLong = HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);

// The address as the transport's host text, each octet as three digits.
std::wstring AnalyzerHostText(std::uint32_t address);

class CAnalyzerLink {
public:
    CAnalyzerLink(AnalyzerLinkTargets& targets, HWND ioWindow);
    ~CAnalyzerLink();
    CAnalyzerLink(const CAnalyzerLink&) = delete;
    CAnalyzerLink& operator=(const CAnalyzerLink&) = delete;

    // The I/O window's messages; false for a message it does not handle.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The thread ends: the link is closed down without reports.
    void Shutdown();

private:
    enum class State { Closed, Opening, Open };
    enum Kind { kNone = 0, kScreen = 1, kFileList = 2, kFile = 3, kTesterInfo = 4 };

    HRESULT createLink();
    void closeDown();
    bool usable() const;
    void onConnect(LPARAM address);
    void onClose();

    void request(std::initializer_list<std::uint8_t> head);
    void putLong(long v);
    HRESULT send();
    void expect(Kind kind, int step, UINT ms, unsigned id);
    void complete();
    void runDeferred();
    void defer(Kind kind);
    void report(Kind kind, WPARAM code, bool timedOut);

    void requestScreen(unsigned id);
    void startTesterInfo();
    void startFileList();
    void startFile();
    void onSourceReply(WPARAM status);
    void onFileListReply(WPARAM status, LPARAM result);
    void onTimer();

    void toControl(UINT msg, WPARAM w, LPARAM l) const;
    void toUpload(UINT msg, WPARAM w, LPARAM l) const;

    AnalyzerLinkTargets& m_targets;
    HWND m_io;
    kvcom::com_ptr<IAppMsg> m_appMsg;
    std::unique_ptr<CAnalyzerReplyHandler> m_handler;
    DWORD m_cookie = 0;
    kvcom::com_ptr<ISocketConfig> m_config;
    State m_state = State::Closed;
    bool m_closing = false;
    bool m_cancelRequested = false;
    bool m_failed = false;
    bool m_live = false;
    bool m_outstanding = false;
    bool m_timerRunning = false;
    Kind m_kind = kNone;
    int m_step = 0;
    UINT m_timeoutMs = 0;
    Kind m_deferred = kNone;
    std::atomic<unsigned> m_awaited{0};
    std::uint8_t m_request[256] = {};
    std::size_t m_requestLength = 0;
    SnapshotEntry m_entry;
    SnapshotEntry m_deferredEntry;
};

} // namespace kvanalyzer
