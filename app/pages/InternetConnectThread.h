// The start page's connectivity check: an idle-priority user-interface thread
// with a hidden window. Message 1157 to that window runs one check on the
// thread; the result comes back as 1158 posted to the notification window.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"

#include <atomic>

// Message numbers shared by the start page and its worker.
inline constexpr UINT WM_KV_RUN_CONNECT_CHECK = WM_USER + 133;    // 1157, to the hidden window
inline constexpr UINT WM_KV_CONNECT_CHECK_RESULT = WM_USER + 134; // 1158, lParam 0 or the code
// The failure code of a check that found no connection.
inline constexpr LPARAM kConnectCheckNoConnection = 668;

// WinINet's own limits for one check, so that a server that accepts and
// never answers cannot keep the worker (and the program's shutdown) waiting.
inline constexpr DWORD kConnectCheckTimeoutMs = 10000;

class CInternetConnectThread;

// The worker's hidden window: a plain window that runs the check on the
// worker's thread when 1157 arrives.
class CInternetConnectWnd : public CWnd {
public:
    CInternetConnectWnd();
    CInternetConnectThread* m_pThread = nullptr;

private:
    LRESULT OnRunCheck(WPARAM, LPARAM);
};

class CInternetConnectThread : public CWinThread {
public:
    // notify: the window that gets 1158 (and owns a dial-up prompt).
    explicit CInternetConnectThread(HWND notify = nullptr);
    ~CInternetConnectThread() override;

    // The web page the check opens (set by the starter before the thread runs).
    void SetCheckAddress(LPCSTR address) { m_strCheckAddress = address ? address : ""; }
    const CString& GetCheckAddress() const { return m_strCheckAddress; }

    BOOL InitInstance() override;

    // Posts 1157 to the hidden window; a worker still starting runs the check
    // as soon as its window exists. FALSE when the worker has no window and
    // will not get one.
    BOOL StartCheck();
    BOOL IsConnected() const { return m_bBusy ? FALSE : m_bConnected.load(); }
    BOOL IsBusy() const { return m_bBusy; }
    // The check itself, on the worker thread (not the thread's message loop,
    // which keeps the name Run).
    void RunCheck();

    HWND GetHiddenWindow() const { return m_hHidden.load(); }

    // Starts a worker for notify as the start page does: suspended, idle
    // priority, ready event, resumed, then waits at most readyTimeoutMs for
    // the hidden window. NULL when it cannot be started or did not get ready
    // in time (a late worker is ended again).
    static CInternetConnectThread* Start(HWND notify, LPCSTR checkAddress,
                                         DWORD readyTimeoutMs = 5000);
    // The same start without the wait: the caller's thread goes on at once
    // (the start page, so that the program shows without waiting for the
    // worker). NULL when the thread cannot be made.
    static CInternetConnectThread* Launch(HWND notify, LPCSTR checkAddress);
    // Ends the worker: its hidden window is closed on its own thread, which
    // leaves its message loop; waits at most timeoutMs. TRUE when the thread
    // ended and the object was deleted; FALSE when it is still inside a
    // check: then the thread frees the object when it leaves (never while it
    // runs), or it goes with the process.
    static BOOL Stop(CInternetConnectThread* worker, DWORD timeoutMs = 3000);

    kvcom::unique_handle m_hReady; // manual reset, set by InitInstance

private:
    LPARAM CheckByDialUp();
    LPARAM CheckByWebPage();

    HWND m_hNotify;
    CInternetConnectWnd* m_pHidden = nullptr;
    std::atomic<HWND> m_hHidden{nullptr};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bCheckPending{false};
    std::atomic<bool> m_bInitDone{false};
    CString m_strCheckAddress;
    std::atomic<BOOL> m_bBusy{FALSE};
    std::atomic<BOOL> m_bConnected{FALSE};
};

// WinINet's connected state says the user chose to work offline.
BOOL IsWorkOffline();
// The system's internet connection goes through a modem.
BOOL IsDialUpConnection();
