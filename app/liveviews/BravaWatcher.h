// Watches the Brava B5 tester program for its frame: waits until the program
// takes input, finds its top-level window, tells the frame, and closes the
// frame when the program ends. It keeps its own copy of the process handle
// and only posts to the frame, so an abandoned watcher touches nothing of it.
#pragma once

#include "kvthreads/WorkerThread.h"

#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <atomic>

// To the Brava B5 frame: the watcher saw the program's window (no data).
inline constexpr UINT WM_KV_BRAVA_WINDOW_FOUND = WM_APP + 49;

class CBravaWatcher : public kvthreads::CWorkerThread {
public:
    // The pause between two looks; short enough to follow the program's
    // start, long enough to leave the processor to it.
    static constexpr DWORD kPollMs = 75;

    // process is duplicated; frame receives the notices.
    CBravaWatcher(HANDLE process, DWORD processId, DWORD threadId, HWND frame);
    ~CBravaWatcher() override;

    // The program's own top-level window: made by its main thread in its
    // process, not an input-method window the system gives every thread.
    static HWND FindProgramWindow(DWORD processId, DWORD threadId);

    // How many times the window was looked for (for tests).
    int LookCount() const { return m_looks; }

protected:
    bool Initialize() override { return static_cast<bool>(m_process); }
    void Run() override;
    void Uninitialize() override {}

private:
    // false when the watcher is asked to stop.
    bool WaitForInput();

    kvcom::unique_handle m_process;
    DWORD m_processId;
    DWORD m_threadId;
    HWND m_frame;
    std::atomic<int> m_looks{0};
};
