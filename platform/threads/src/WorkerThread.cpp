#include "kvthreads/WorkerThread.h"

#include <cstdarg>
#include <cwchar>

namespace kvthreads {

namespace {
constexpr DWORD kStartWaitMs = 1000;
} // namespace

CWorkerThread::CWorkerThread()
    : m_start_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_stop_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CWorkerThread::~CWorkerThread() {
    // Derived classes close their thread before their own members go; this
    // is the last guard for a worker that was never closed.
    Close(kStartWaitMs);
}

bool CWorkerThread::Start(int priority) {
    try {
        TraceF(TraceLevel::kDebug, L"CWorkerThread::Start>");
        if (m_thread && IsRunning())
            return m_started;
        if (!m_start_event || !m_stop_event)
            return false;
        m_thread.reset();
        ResetEvent(m_start_event.get());
        ResetEvent(m_stop_event.get());
        m_close = m_cancelRequested = m_init_failed = false;
        // The thread holds its own reference to the module that contains it,
        // so an abandoned thread never runs in an unloaded DLL.
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<LPCWSTR>(&CWorkerThread::ThreadProc),
                                &m_pinned_module))
            return false;
        m_life = Life::kRunning;
        // Set before the thread can run: a worker that ends at once clears
        // it itself, and must not find it set again afterwards.
        m_started = true;
        m_thread.reset(CreateThread(nullptr, 0, &CWorkerThread::ThreadProc, this, CREATE_SUSPENDED,
                                    &m_thread_id));
        if (!m_thread) {
            m_started = false;
            m_life = Life::kFinished;
            FreeLibrary(m_pinned_module);
            m_pinned_module = nullptr;
            return false;
        }
        SetThreadPriority(m_thread.get(), priority);
        ResumeThread(m_thread.get());
        if (WaitForSingleObject(m_start_event.get(), kStartWaitMs) != WAIT_OBJECT_0) {
            TraceF(TraceLevel::kDebug, L"CWorkerThread::Start > Wait timed out");
            return false;
        }
        if (m_init_failed) {
            m_started = false;
            WaitForSingleObject(m_thread.get(), kStartWaitMs);
            return false;
        }
        // Initialized: started, even when its work is already done.
        TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::Start> Thread started successfully",
               m_thread_id);
        return true;
    } catch (...) {
        TraceF(TraceLevel::kError, L"CWorkerThread::Start> Caught in exception 0x%x",
               GetLastError());
        return false;
    }
}

void CWorkerThread::Cancel() {
    TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::Cancel>", m_thread_id);
    m_cancelRequested = true;
    Close(kStartWaitMs);
}

bool CWorkerThread::Close(DWORD milliseconds) {
    TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::Close >", m_thread_id);
    TraceF(TraceLevel::kDebug,
           L"CWorkerThread::Close() - tell worker thread to close, and then wait...");
    m_close = true;
    if (m_stop_event)
        SetEvent(m_stop_event.get());
    if (!m_thread) {
        TraceF(TraceLevel::kError, L"[0x%x] CWorkerThread::Close> Wait failed (%ls [%d])",
               m_thread_id, L"no thread", static_cast<int>(ERROR_INVALID_HANDLE));
        return true;
    }
    if (GetCurrentThreadId() == m_thread_id)
        return false;
    const DWORD waited = WaitForSingleObject(m_thread.get(), milliseconds);
    if (waited == WAIT_OBJECT_0) {
        TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::Close> Wait ended normally",
               m_thread_id);
        return true;
    }
    if (waited == WAIT_TIMEOUT) {
        TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::Close> Wait timed out", m_thread_id);
    } else {
        const DWORD error = GetLastError();
        wchar_t text[1024] = L"";
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, 1023, nullptr);
        for (wchar_t* c = text; *c; ++c)
            if (*c == L'\r' || *c == L'\n')
                *c = L' ';
        TraceF(TraceLevel::kError, L"[0x%x] CWorkerThread::Close> Wait failed (%ls [%d])",
               m_thread_id, text, static_cast<int>(error));
    }
    if (IsRunning()) {
        TraceF(TraceLevel::kDebug,
               L"[0x%x] CWorkerThread::Close> Thread is still active, terminating the thread...",
               m_thread_id);
        Terminate();
    }
    return false;
}

bool CWorkerThread::IsRunning() const {
    DWORD code = 0;
    return m_thread && GetExitCodeThread(m_thread.get(), &code) && code == STILL_ACTIVE;
}

void CWorkerThread::Terminate() {
    // Killing a thread that may be inside the vendor's DLL or hold a lock
    // would leave the process broken; the thread only loses its started flag
    // and ends when its current call returns (every wait of ours is aborted).
    TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::Terminate> abandoning the thread",
           m_thread_id);
    m_started = false;
}

DWORD CWorkerThread::ExitCode() const {
    DWORD code = 0;
    if (!m_thread || !GetExitCodeThread(m_thread.get(), &code))
        return 0;
    return code;
}

void CWorkerThread::Dispose(std::unique_ptr<CWorkerThread> worker, DWORD milliseconds) {
    if (!worker)
        return;
    if (worker->Close(milliseconds))
        return; // ended: destroyed here
    CWorkerThread* abandoned = worker.release();
    // Whichever of this and the thread's end comes second destroys it.
    if (abandoned->m_life.exchange(Life::kAbandoned) == Life::kFinished)
        delete abandoned;
}

DWORD WINAPI CWorkerThread::ThreadProc(void* self) {
    auto* worker = static_cast<CWorkerThread*>(self);
    const DWORD id = GetCurrentThreadId();
    DWORD code = 0;
    worker->TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::ThreadProc>", id);
    try {
        if (!worker->Initialize()) {
            worker->m_init_failed = true;
            code = static_cast<DWORD>(-1);
        }
    } catch (...) {
        worker->m_init_failed = true;
        code = static_cast<DWORD>(-1);
    }
    if (code != 0)
        worker->TraceF(TraceLevel::kError,
                       L"[0x%x] CWorkerThread::ThreadProc> Initialize Failed, Exiting....", id);
    else
        worker->TraceF(TraceLevel::kDebug,
                       L"[0x%x] CWorkerThread::ThreadProc> Started successfully", id);
    SetEvent(worker->m_start_event.get());
    if (code == 0) {
        try {
            worker->Run();
        } catch (...) {
            worker->TraceF(TraceLevel::kError, L"[0x%x] CWorkerThread::ThreadProc> Error = 0x%x",
                           id, GetLastError());
        }
        try {
            worker->Uninitialize();
        } catch (...) {
        }
        worker->TraceF(TraceLevel::kDebug, L"[0x%x] CWorkerThread::ThreadProc> Thread Exiting....",
                       id);
    }
    HMODULE module = worker->m_pinned_module;
    worker->EndOfThread();
    FreeLibraryAndExitThread(module, code);
    return code;
}

void CWorkerThread::EndOfThread() {
    m_started = false;
    if (m_life.exchange(Life::kFinished) == Life::kAbandoned)
        delete this;
}

DWORD CWorkerThread::WaitFor(HANDLE handle, DWORD milliseconds) const {
    if (!handle)
        return Sleep(milliseconds) ? WAIT_TIMEOUT : WAIT_ABANDONED;
    HANDLE handles[2] = {m_stop_event.get(), handle};
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, milliseconds);
    if (r == WAIT_OBJECT_0)
        return WAIT_ABANDONED;
    if (r == WAIT_OBJECT_0 + 1)
        return WAIT_OBJECT_0;
    return WAIT_TIMEOUT;
}

void CWorkerThread::OnTrace(TraceLevel, const std::wstring&) const {}

void CWorkerThread::TraceF(TraceLevel level, const wchar_t* format, ...) const {
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    const int n = vswprintf(text, 1024, format, args);
    va_end(args);
    if (n < 0)
        text[1023] = L'\0';
    try {
        OnTrace(level, text);
    } catch (...) {
        // A trace that fails loses its line, never the thread's work.
    }
}

bool CWorkerThread::Sleep(DWORD milliseconds) const {
    return WaitForSingleObject(m_stop_event.get(), milliseconds) == WAIT_TIMEOUT;
}

} // namespace kvthreads
