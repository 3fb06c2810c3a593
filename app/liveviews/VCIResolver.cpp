#include "VCIResolver.h"

#include "../shell/SettingsServices.h"

#include <cstring>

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
    m_library = ::LoadLibraryA(path);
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
    m_running = TRUE;
    CloseWorker(FALSE);
    lstrcpynA(m_request, request, 256);
    lstrcpynA(m_buffer1, m_result1, sizeof(m_buffer1));
    lstrcpynA(m_buffer2, m_result2, sizeof(m_buffer2));
    m_cancelFlag = false;
    m_closeFlag = false;
    m_worker =
        ::CreateThread(nullptr, 0, &CFVCIResolver::WorkerEntry, this, CREATE_SUSPENDED, nullptr);
    if (!m_worker) {
        m_running = FALSE;
        return FALSE;
    }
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
    m_running = FALSE;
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

void CFVCIResolver::GetResult(CString& result1, CString& result2) const {
    result1 = m_result1;
    result2 = m_result2;
}

// Sets the flag, waits at most kCloseWaitMs, and ends a worker stuck inside
// the library by force: the outside library may never come back.
void CFVCIResolver::CloseWorker(BOOL cancel) {
    if (!m_worker)
        return;
    (cancel ? m_cancelFlag : m_closeFlag) = true;
    if (::WaitForSingleObject(m_worker, kCloseWaitMs) == WAIT_TIMEOUT)
        ::TerminateThread(m_worker, 1);
    ::CloseHandle(m_worker);
    m_worker = nullptr;
}

void CFVCIResolver::Post(UINT message) {
    HWND owner = m_hNotifyWnd;
    if (owner)
        ::PostMessage(owner, message, 0, 0);
    m_running = FALSE;
}

DWORD WINAPI CFVCIResolver::WorkerEntry(LPVOID self) {
    static_cast<CFVCIResolver*>(self)->Run();
    return 0;
}

void CFVCIResolver::Run() {
    if (!m_execute || !m_updateState) {
        Post(kFailed);
        return;
    }
    m_execute(m_request, m_buffer1, m_buffer2);
    while (!m_cancelFlag) {
        if (m_closeFlag) {
            CancelResolution();
            return;
        }
        int state = m_updateState();
        if (state == kResolvedState) {
            lstrcpynA(m_result1, m_buffer1, sizeof(m_result1));
            lstrcpynA(m_result2, m_buffer2, sizeof(m_result2));
            Post(kResolved);
            return;
        }
        if (state == kFailedState) {
            Post(kFailed);
            return;
        }
        // Sleep in small steps so a close or cancel is seen at once.
        for (DWORD slept = 0; slept < kPollMs && !m_cancelFlag && !m_closeFlag; slept += 50)
            ::Sleep(50);
    }
    CancelResolution();
    Post(kCancelled);
}
