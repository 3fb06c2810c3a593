#include "VCIResolver.h"

#include "VCIResolverThread.h"

#include "../shell/SettingsServices.h"

#include <cctype>
#include <new>

namespace {
constexpr const char* kEntries[] = {"FVCIresolver_Init",        "FVCIresolver_Execute",
                                    "FVCIresolver_UpdateState", "FVCIresolver_Cancel",
                                    "FVCIresolver_ErrorState",  "FVCIresolver_Progress",
                                    "FVCIresolver_ProgressMax", "FVCIresolver_Free"};

bool IsAbsolutePath(const CString& path) {
    const bool drive = path.GetLength() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool network = path.GetLength() > 2 && path[0] == '\\' && path[1] == '\\';
    return drive || network;
}
} // namespace

CFVCIResolver::CFVCIResolver() = default;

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
    // searched for what it needs and the current folder out of the search.
    ::SetDllDirectoryA("");
    m_library = IsAbsolutePath(path)
                    ? ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                    : nullptr;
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
    std::unique_ptr<CFVCIResolverThread> worker(new (std::nothrow) CFVCIResolverThread(
        m_execute, m_updateState, m_cancel, m_hNotifyWnd, request, m_result1, m_result2));
    if (!worker)
        return FALSE;
    // Its initialization cannot fail: a start signal that is only late (a
    // loaded machine) still leaves a worker that runs and reports.
    if (!worker->Start(THREAD_PRIORITY_BELOW_NORMAL) && worker->ThreadId() == 0) {
        // No thread: no outcome comes.
        worker->SetOwner(nullptr);
        worker->EndResolving();
        kvthreads::CWorkerThread::Dispose(std::move(worker), kCloseWaitMs);
        return FALSE;
    }
    m_worker = std::move(worker);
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

BOOL CFVCIResolver::IsRunning() const {
    return m_worker && m_worker->IsResolving();
}

BOOL CFVCIResolver::WaitForWorkerEnd(DWORD milliseconds) const {
    for (DWORD waited = 0; m_worker && m_worker->IsRunning(); waited += 20) {
        if (waited >= milliseconds)
            return FALSE;
        ::Sleep(20);
    }
    return TRUE;
}

void CFVCIResolver::GetResult(CString& result1, CString& result2) const {
    result1 = m_worker ? m_worker->Result1() : m_result1;
    result2 = m_worker ? m_worker->Result2() : m_result2;
}

void CFVCIResolver::CloseWorker(BOOL cancel) {
    if (!m_worker)
        return;
    std::unique_ptr<CFVCIResolverThread> worker = std::move(m_worker);
    worker->SetOwner(cancel ? m_hNotifyWnd : nullptr);
    if (cancel)
        worker->Cancel(); // the cancel flag, then a close of kCloseWaitMs
    else
        worker->Close(kCloseWaitMs);
    if (!worker->IsRunning()) {
        lstrcpynA(m_result1, worker->Result1(), sizeof(m_result1));
        lstrcpynA(m_result2, worker->Result2(), sizeof(m_result2));
        return; // ended: destroyed here
    }
    // Still inside the library: never killed. It posts nothing more, keeps
    // only its own data and the library it runs in stays loaded.
    worker->SetOwner(nullptr);
    worker->EndResolving();
    HMODULE pinned = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCSTR>(m_updateState), &pinned);
    if (cancel && m_hNotifyWnd)
        ::PostMessage(m_hNotifyWnd, kCancelled, 0, 0); // the resolution is given up all the same
    kvthreads::CWorkerThread::Dispose(std::move(worker), 0);
}
