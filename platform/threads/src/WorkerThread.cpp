#include "kvthreads/WorkerThread.h"

namespace kvthreads {

namespace {
constexpr DWORD kStartWaitMs = 1000;
} // namespace

CWorkerThread::CWorkerThread()
    : start_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      stop_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CWorkerThread::~CWorkerThread() {
    // Derived classes close their thread before their own members go; this
    // is the last guard for a worker that was never closed.
    Close(kStartWaitMs);
}

bool CWorkerThread::Start(int priority) {
    try {
        if (thread_ && IsRunning())
            return started_;
        if (!start_event_ || !stop_event_)
            return false;
        thread_.reset();
        ResetEvent(start_event_.get());
        ResetEvent(stop_event_.get());
        close_ = cancel_ = init_failed_ = false;
        // The thread holds its own reference to the module that contains it,
        // so an abandoned thread never runs in an unloaded DLL.
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<LPCWSTR>(&CWorkerThread::ThreadProc),
                                &pinned_module_))
            return false;
        life_ = Life::kRunning;
        // Set before the thread can run: a worker that ends at once clears
        // it itself, and must not find it set again afterwards.
        started_ = true;
        thread_.reset(CreateThread(nullptr, 0, &CWorkerThread::ThreadProc, this, CREATE_SUSPENDED,
                                   &thread_id_));
        if (!thread_) {
            started_ = false;
            life_ = Life::kFinished;
            FreeLibrary(pinned_module_);
            pinned_module_ = nullptr;
            return false;
        }
        SetThreadPriority(thread_.get(), priority);
        ResumeThread(thread_.get());
        if (WaitForSingleObject(start_event_.get(), kStartWaitMs) != WAIT_OBJECT_0)
            return false;
        if (init_failed_) {
            started_ = false;
            WaitForSingleObject(thread_.get(), kStartWaitMs);
            return false;
        }
        // Initialized: started, even when its work is already done.
        return true;
    } catch (...) {
        return false;
    }
}

void CWorkerThread::Cancel() {
    cancel_ = true;
    Close(kStartWaitMs);
}

bool CWorkerThread::Close(DWORD milliseconds) {
    close_ = true;
    if (stop_event_)
        SetEvent(stop_event_.get());
    if (!thread_)
        return true;
    if (GetCurrentThreadId() == thread_id_)
        return false;
    if (WaitForSingleObject(thread_.get(), milliseconds) == WAIT_OBJECT_0)
        return true;
    Terminate();
    return false;
}

bool CWorkerThread::IsRunning() const {
    DWORD code = 0;
    return thread_ && GetExitCodeThread(thread_.get(), &code) && code == STILL_ACTIVE;
}

void CWorkerThread::Terminate() {
    // Killing a thread that may be inside the vendor's DLL or hold a lock
    // would leave the process broken; the thread only loses its started flag
    // and ends when its current call returns (every wait of ours is aborted).
    started_ = false;
}

DWORD CWorkerThread::ExitCode() const {
    DWORD code = 0;
    if (!thread_ || !GetExitCodeThread(thread_.get(), &code))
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
    if (abandoned->life_.exchange(Life::kAbandoned) == Life::kFinished)
        delete abandoned;
}

DWORD WINAPI CWorkerThread::ThreadProc(void* self) {
    auto* worker = static_cast<CWorkerThread*>(self);
    DWORD code = 0;
    try {
        if (!worker->Initialize()) {
            worker->init_failed_ = true;
            code = static_cast<DWORD>(-1);
        }
    } catch (...) {
        worker->init_failed_ = true;
        code = static_cast<DWORD>(-1);
    }
    SetEvent(worker->start_event_.get());
    if (code == 0) {
        try {
            worker->Run();
        } catch (...) {
        }
        try {
            worker->Uninitialize();
        } catch (...) {
        }
    }
    HMODULE module = worker->pinned_module_;
    worker->EndOfThread();
    FreeLibraryAndExitThread(module, code);
    return code;
}

void CWorkerThread::EndOfThread() {
    started_ = false;
    if (life_.exchange(Life::kFinished) == Life::kAbandoned)
        delete this;
}

DWORD CWorkerThread::WaitFor(HANDLE handle, DWORD milliseconds) const {
    if (!handle)
        return Sleep(milliseconds) ? WAIT_TIMEOUT : WAIT_ABANDONED;
    HANDLE handles[2] = {stop_event_.get(), handle};
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, milliseconds);
    if (r == WAIT_OBJECT_0)
        return WAIT_ABANDONED;
    if (r == WAIT_OBJECT_0 + 1)
        return WAIT_OBJECT_0;
    return WAIT_TIMEOUT;
}

bool CWorkerThread::Sleep(DWORD milliseconds) const {
    return WaitForSingleObject(stop_event_.get(), milliseconds) == WAIT_TIMEOUT;
}

} // namespace kvthreads
