#pragma once
// Base of a worker thread that a derived class completes with Initialize,
// Run and Uninitialize. Every wait of the worker goes through WaitFor/Sleep
// below, which return early when the owner closes the thread, so closing is
// bounded. A thread that still runs after the bound is never killed (it may
// be inside a vendor DLL or hold a lock): it is abandoned instead, keeps the
// module loaded and frees itself when it finally returns.
#include <windows.h>

#include "kvcom/UniqueHandle.h"

#include <atomic>
#include <memory>
#include <string>

namespace kvthreads {

class CWorkerThread {
public:
    CWorkerThread();
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Creates the thread suspended at the priority, resumes it and waits up
    // to 1000 ms for its start; true when it runs.
    virtual bool Start(int priority);
    // Sets the cancel flag, then Close with 1000 ms.
    virtual void Cancel();
    // Asks the thread to end and waits up to the bound; true when it ended.
    virtual bool Close(DWORD milliseconds);
    virtual bool IsRunning() const;
    // Clears the started flag; the thread is left to end on its own.
    virtual void Terminate();

    bool IsStarted() const { return m_started; }
    bool IsCancelled() const { return m_cancelRequested; }
    bool IsClosing() const { return m_close; }
    DWORD ThreadId() const { return m_thread_id; }
    DWORD ExitCode() const;

    // Closes the worker within the bound and destroys it; a worker that is
    // still running is abandoned and destroys itself when its thread ends.
    static void Dispose(std::unique_ptr<CWorkerThread> worker, DWORD milliseconds);

    // The level of a line handed to OnTrace.
    enum class TraceLevel { kDebug, kError, kInfo };

protected:
    // Each step of start, close and cancel is described here; a program that
    // keeps a debug trace overrides it. Called on the owner's and on the
    // worker's thread, never after the object's own destructor has begun.
    virtual void OnTrace(TraceLevel level, const std::wstring& line) const;

    virtual bool Initialize() = 0;
    virtual void Run() = 0;
    virtual void Uninitialize() = 0;

    // Waits for the handle or for the close request. WAIT_OBJECT_0 when the
    // handle was signalled, WAIT_TIMEOUT, or WAIT_ABANDONED when closing.
    DWORD WaitFor(HANDLE handle, DWORD milliseconds) const;
    // Sleeps unless closing; false when the close request cut it short.
    bool Sleep(DWORD milliseconds) const;

private:
    enum class Life { kRunning, kFinished, kAbandoned };
    static DWORD WINAPI ThreadProc(void* self);
    void EndOfThread();
    void TraceF(TraceLevel level, const wchar_t* format, ...) const;

    DWORD m_thread_id = 0;
    kvcom::unique_handle m_start_event;
    kvcom::unique_handle m_stop_event;
    kvcom::unique_handle m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_close{false};
    std::atomic<bool> m_init_failed{false};
    std::atomic<Life> m_life{Life::kFinished};
    HMODULE m_pinned_module = nullptr;
};

} // namespace kvthreads
