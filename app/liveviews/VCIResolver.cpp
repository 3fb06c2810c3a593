#include "VCIResolver.h"

#include "../shell/SettingsServices.h"

#include <cctype>
#include <cstring>
#include <new>

namespace {
constexpr const char* kEntries[] = {"FVCIresolver_Init",        "FVCIresolver_Execute",
                                    "FVCIresolver_UpdateState", "FVCIresolver_Cancel",
                                    "FVCIresolver_ErrorState",  "FVCIresolver_Progress",
                                    "FVCIresolver_ProgressMax", "FVCIresolver_Free"};
constexpr int kResolvedState = 3, kFailedState = 5;
constexpr DWORD kPollMs = 500;
} // namespace

CFVCIResolver::~CFVCIResolver() {
    m_hNotifyWnd = nullptr;
    Stop();
}

BOOL CFVCIResolver::Load() {
    if (m_loaded)
        return TRUE;
    CString path;
    GetFVCIResolverDllLocation(path);
    if (path.IsEmpty()) {
        m_failureReason = 62753;
        return FALSE;
    }
    // The registered library by its full path only (a bare or relative name
    // would be looked for in the current folder), with its own folder
    // searched for what it needs.
    const bool drive = path.GetLength() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool network = path.GetLength() > 2 && path[0] == '\\' && path[1] == '\\';
    m_library =
        drive || network ? ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
    if (!m_library) {
        m_failureReason = 62754;
        return FALSE;
    }
    for (const char* entry : kEntries)
        if (!::GetProcAddress(m_library, entry)) {
            FreeLibrary();
            m_failureReason = 62755;
            return FALSE;
        }
    m_init = reinterpret_cast<InitFn>(::GetProcAddress(m_library, kEntries[0]));
    m_execute = reinterpret_cast<ExecuteFn>(::GetProcAddress(m_library, kEntries[1]));
    m_updateState = reinterpret_cast<StateFn>(::GetProcAddress(m_library, kEntries[2]));
    m_cancel = reinterpret_cast<CancelFn>(::GetProcAddress(m_library, kEntries[3]));
    if (m_init() != 0) {
        FreeLibrary();
        m_failureReason = 62756;
        return FALSE;
    }
    m_loaded = TRUE;
    return TRUE;
}

void CFVCIResolver::FreeLibrary() {
    if (m_library)
        ::FreeLibrary(m_library);
    m_library = nullptr;
    m_init = nullptr;
    m_execute = nullptr;
    m_updateState = nullptr;
    m_cancel = nullptr;
}

BOOL CFVCIResolver::Start(LPCSTR request) {
    if (!request || !m_loaded)
        return FALSE;
    CloseWorker(FALSE);
    std::shared_ptr<Work> work;
    try {
        work = std::make_shared<Work>();
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    work->execute = m_execute;
    work->updateState = m_updateState;
    work->cancel = m_cancel;
    work->notify = m_hNotifyWnd;
    lstrcpynA(work->request, request, 256);
    lstrcpynA(work->buffer1, m_result1, sizeof(work->buffer1));
    lstrcpynA(work->buffer2, m_result2, sizeof(work->buffer2));
    // The thread's own reference, released by the thread.
    auto* shared = new (std::nothrow) std::shared_ptr<Work>(work);
    if (!shared)
        return FALSE;
    m_worker =
        ::CreateThread(nullptr, 0, &CFVCIResolver::WorkerEntry, shared, CREATE_SUSPENDED, nullptr);
    if (!m_worker) {
        delete shared;
        return FALSE;
    }
    m_work = std::move(work);
    ::SetThreadPriority(m_worker, THREAD_PRIORITY_BELOW_NORMAL);
    ::ResumeThread(m_worker);
    return TRUE;
}

BOOL CFVCIResolver::Cancel() {
    if (!m_loaded)
        return FALSE;
    CloseWorker(TRUE);
    return TRUE;
}

BOOL CFVCIResolver::Stop() {
    CloseWorker(FALSE);
    if (m_work)
        m_work->running = false;
    if (m_loaded) {
        m_loaded = FALSE;
        FreeLibrary();
    }
    return TRUE;
}

void CFVCIResolver::CancelResolution() {
    if (m_cancel)
        m_cancel();
}

void CFVCIResolver::GetResult(CString& result1, CString& result2) const {
    result1 = m_work ? m_work->result1 : m_result1;
    result2 = m_work ? m_work->result2 : m_result2;
}

// Sets the flag and waits at most kCloseWaitMs. A worker that is still inside
// the library then is abandoned, never terminated (it may hold the library's
// or the heap's locks): it posts nothing more, and the library it runs in
// stays loaded until the process ends.
void CFVCIResolver::CloseWorker(BOOL cancel) {
    if (!m_worker)
        return;
    Work& work = *m_work;
    work.notify = m_hNotifyWnd;
    (cancel ? work.cancelFlag : work.closeFlag) = true;
    if (::WaitForSingleObject(m_worker, kCloseWaitMs) == WAIT_TIMEOUT) {
        work.notify = nullptr;
        HMODULE pinned = nullptr;
        ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                             reinterpret_cast<LPCSTR>(work.updateState), &pinned);
        m_work.reset();
    } else {
        lstrcpynA(m_result1, work.result1, sizeof(m_result1));
        lstrcpynA(m_result2, work.result2, sizeof(m_result2));
    }
    ::CloseHandle(m_worker);
    m_worker = nullptr;
}

void CFVCIResolver::Post(Work& work, UINT message) {
    HWND owner = work.notify;
    if (owner)
        ::PostMessage(owner, message, 0, 0);
    work.running = false;
}

DWORD WINAPI CFVCIResolver::WorkerEntry(LPVOID param) {
    std::unique_ptr<std::shared_ptr<Work>> work(static_cast<std::shared_ptr<Work>*>(param));
    Run(**work);
    return 0;
}

void CFVCIResolver::Run(Work& work) {
    if (!work.execute || !work.updateState) {
        Post(work, kFailed);
        return;
    }
    work.execute(work.request, work.buffer1, work.buffer2);
    while (!work.cancelFlag) {
        if (work.closeFlag) {
            if (work.cancel)
                work.cancel();
            work.running = false;
            return;
        }
        int state = work.updateState();
        if (state == kResolvedState) {
            lstrcpynA(work.result1, work.buffer1, sizeof(work.result1));
            lstrcpynA(work.result2, work.buffer2, sizeof(work.result2));
            Post(work, kResolved);
            return;
        }
        if (state == kFailedState) {
            Post(work, kFailed);
            return;
        }
        // Sleep in small steps so a close or cancel is seen at once.
        for (DWORD slept = 0; slept < kPollMs && !work.cancelFlag && !work.closeFlag; slept += 50)
            ::Sleep(50);
    }
    if (work.cancel)
        work.cancel();
    Post(work, kCancelled);
}
