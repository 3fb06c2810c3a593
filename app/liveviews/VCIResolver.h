// The binding of the outside VCI resolver library: it resolves the VCI's
// network address from its service name on a worker thread and posts the
// outcome (1185 resolved, 1186 failed, 1187 cancelled) to its owner window.
#pragma once

#include "kvui/kvui.h"

#include <memory>

class CKelvarinSettings;
class CFVCIResolverThread;

class CFVCIResolver {
public:
    static constexpr UINT kResolved = WM_USER + 161;
    static constexpr UINT kFailed = WM_USER + 162;
    static constexpr UINT kCancelled = WM_USER + 163;
    static constexpr DWORD kCloseWaitMs = 1000;

    CFVCIResolver();
    ~CFVCIResolver();
    CFVCIResolver(const CFVCIResolver&) = delete;
    CFVCIResolver& operator=(const CFVCIResolver&) = delete;

    BOOL Load();
    BOOL Start(LPCSTR request);
    BOOL Cancel();
    // Ends the worker (waiting at most kCloseWaitMs) and frees the library.
    // A worker that does not end in time is never killed (it is inside the
    // library): it is abandoned with its own data, the library pinned.
    BOOL Stop();
    // The library's own cancel, for a resolution that is running.
    void CancelResolution();
    void GetResult(CString& result1, CString& result2) const;

    BOOL IsLoaded() const { return m_loaded; }
    // TRUE from Start until the outcome (cleared before it is posted) or Stop.
    BOOL IsRunning() const;
    UINT GetFailureReason() const { return m_failureReason; }
    // For tests: waits up to the bound for the last worker's thread to end.
    BOOL WaitForWorkerEnd(DWORD milliseconds) const;

    HWND m_hNotifyWnd = nullptr; // the owner; cleared by it before it stops the worker
    CKelvarinSettings* m_pSettings = nullptr;

private:
    using InitFn = int(__cdecl*)();
    using ExecuteFn = void(__cdecl*)(const char*, char*, char*);
    using StateFn = int(__cdecl*)();
    using CancelFn = void(__cdecl*)();

    // Closes the worker within kCloseWaitMs (cancelling it first when asked);
    // keeps its results when it ended, abandons it otherwise.
    void CloseWorker(BOOL cancel);
    void FreeLibrary();

    HMODULE m_library = nullptr;
    InitFn m_init = nullptr;
    ExecuteFn m_execute = nullptr;
    StateFn m_updateState = nullptr;
    CancelFn m_cancel = nullptr;
    BOOL m_loaded = FALSE;
    UINT m_failureReason = 0;
    std::unique_ptr<CFVCIResolverThread> m_worker;
    char m_result1[100] = {}, m_result2[100] = {}; // of an earlier worker
};
