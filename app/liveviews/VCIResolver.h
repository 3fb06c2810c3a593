// The binding of the outside VCI resolver library: it resolves the VCI's
// network address from its service name on a worker thread and posts the
// outcome (1185 resolved, 1186 failed, 1187 cancelled) to its owner window.
#pragma once

#include "kvui/kvui.h"

#include <atomic>
#include <memory>

class CKelvarinSettings;

class CFVCIResolver {
public:
    static constexpr UINT kResolved = WM_USER + 161;
    static constexpr UINT kFailed = WM_USER + 162;
    static constexpr UINT kCancelled = WM_USER + 163;
    static constexpr DWORD kCloseWaitMs = 1000;

    CFVCIResolver() = default;
    ~CFVCIResolver();
    CFVCIResolver(const CFVCIResolver&) = delete;
    CFVCIResolver& operator=(const CFVCIResolver&) = delete;

    BOOL Load();
    BOOL Start(LPCSTR request);
    BOOL Cancel();
    // Ends the worker (waiting at most kCloseWaitMs) and frees the library.
    // A worker that does not end in time is never killed (it is inside the
    // library): it is left to return on its own, with the library pinned.
    BOOL Stop();
    // The library's own cancel, for a resolution that is running.
    void CancelResolution();
    void GetResult(CString& result1, CString& result2) const;

    BOOL IsLoaded() const { return m_loaded; }
    BOOL IsRunning() const { return m_work && m_work->running ? TRUE : FALSE; }
    UINT GetFailureReason() const { return m_failureReason; }

    HWND m_hNotifyWnd = nullptr; // the owner; cleared by it before it stops the worker
    CKelvarinSettings* m_pSettings = nullptr;

private:
    using InitFn = int(__cdecl*)();
    using ExecuteFn = void(__cdecl*)(const char*, char*, char*);
    using StateFn = int(__cdecl*)();
    using CancelFn = void(__cdecl*)();

    // What one worker thread uses. Its own heap block, shared with the
    // thread: a worker stuck inside the library is abandoned with it and
    // frees it when it finally returns.
    struct Work {
        ExecuteFn execute = nullptr;
        StateFn updateState = nullptr;
        CancelFn cancel = nullptr;
        std::atomic<HWND> notify{nullptr};
        std::atomic<bool> cancelFlag{false}, closeFlag{false}, running{true};
        char request[512] = {};
        char buffer1[256] = {}, buffer2[256] = {};
        char result1[100] = {}, result2[100] = {};
    };

    static DWORD WINAPI WorkerEntry(LPVOID work);
    static void Run(Work& work);
    static void Post(Work& work, UINT message);
    void CloseWorker(BOOL cancel);
    void FreeLibrary();

    HMODULE m_library = nullptr;
    InitFn m_init = nullptr;
    ExecuteFn m_execute = nullptr;
    StateFn m_updateState = nullptr;
    CancelFn m_cancel = nullptr;
    std::atomic<BOOL> m_loaded{FALSE};
    UINT m_failureReason = 0;
    std::shared_ptr<Work> m_work; // of the last worker started, while it is not abandoned
    HANDLE m_worker = nullptr;
    char m_result1[100] = {}, m_result2[100] = {}; // of an earlier worker
};
