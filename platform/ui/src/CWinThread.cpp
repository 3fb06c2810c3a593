#include "kvui/CWinThread.h"
#include "kvui/CWnd.h"

#include <process.h>
#include <memory>

namespace kvui {
CWinThread*& CurrentThreadObject() {
    thread_local CWinThread* current = nullptr;
    return current;
}
} // namespace kvui

CWinThread* AfxGetThread() {
    return kvui::CurrentThreadObject();
}

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
    if (m_hThread)
        ::CloseHandle(m_hThread);
    if (kvui::CurrentThreadObject() == this)
        kvui::CurrentThreadObject() = nullptr;
}

unsigned __stdcall CWinThread::ThreadEntry(void* param) {
    CWinThread* self = static_cast<CWinThread*>(param);
    kvui::CurrentThreadObject() = self;
    UINT code = 0;
    // No exception may leave a thread's entry.
    try {
        if (self->m_pfnThreadProc) {
            code = self->m_pfnThreadProc(self->m_pThreadParams);
        } else if (!self->InitInstance()) {
            if (self->m_pMainWnd && self->m_pMainWnd->m_hWnd)
                self->m_pMainWnd->DestroyWindow();
            code = static_cast<UINT>(self->ExitInstance());
        } else {
            code = static_cast<UINT>(self->Run());
        }
    } catch (...) {
        code = static_cast<UINT>(-1);
    }
    CWnd::DeleteTempMap();
    kvui::CurrentThreadObject() = nullptr;
    if (self->m_bAutoDelete)
        self->Delete();
    return code;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
    unsigned id = 0;
    uintptr_t h = _beginthreadex(security, stackSize, &ThreadEntry, this,
                                 createFlags | CREATE_SUSPENDED, &id);
    if (!h)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(h);
    m_nThreadID = id;
    if (!(createFlags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

void CWinThread::Delete() {
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::DispatchThreadMessage(MSG* msg) {
    for (const ThreadMsg& e : m_threadMessages)
        if (e.msg == msg->message) {
            e.fn(msg->wParam, msg->lParam);
            return TRUE;
        }
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    if (!msg->hwnd)
        return DispatchThreadMessage(msg);
    // From the window the message is for, up through its parents: each
    // wrapper may take it (a view before its frame), stopping at the main window.
    HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(msg))
                return TRUE;
        if (h == stop)
            return FALSE;
    }
    // Not below the main window (a modeless window of its own): the main
    // window still gets its accelerators.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowEnabled(m_pMainWnd->m_hWnd))
        return m_pMainWnd->PreTranslateMessage(msg);
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    // Mouse moves to the same place and the caret's timer do not restart idle work.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        if (m_ptCursorLast.x == msg->pt.x && m_ptCursorLast.y == msg->pt.y &&
            m_nMsgLast == msg->message)
            return FALSE;
        m_ptCursorLast = msg->pt;
        m_nMsgLast = msg->message;
        return TRUE;
    }
    return msg->message != WM_PAINT && msg->message != 0x0118;
}

BOOL CWinThread::OnIdle(LONG count) {
    if (count <= 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowVisible(m_pMainWnd->m_hWnd)) {
            ::SendMessage(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    CWnd::DeleteTempMap();
    return FALSE;
}

int CWinThread::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    MSG peek;
    for (;;) {
        while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

namespace {

class WorkerThread : public CWinThread {};

CWinThread* Start(CWinThread* thread, int priority, UINT stackSize, DWORD flags,
                  LPSECURITY_ATTRIBUTES security) {
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
        thread->Delete();
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

} // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security) {
    auto thread = std::make_unique<WorkerThread>();
    thread->m_pfnThreadProc = proc;
    thread->m_pThreadParams = param;
    return Start(thread.release(), priority, stackSize, createFlags, security);
}

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security) {
    CObject* made = threadClass ? threadClass->CreateObject() : nullptr;
    CWinThread* thread = dynamic_cast<CWinThread*>(made);
    if (!thread) {
        delete made;
        return nullptr;
    }
    return Start(thread, priority, stackSize, createFlags, security);
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
    CWinThread* thread = AfxGetThread();
    if (thread && deleteThread && thread->m_bAutoDelete)
        thread->Delete();
    kvui::CurrentThreadObject() = nullptr;
    _endthreadex(exitCode);
}

CSyncObject::~CSyncObject() {
    if (m_hObject)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) {
    DWORD r = ::WaitForSingleObject(m_hObject, timeout);
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

CMutex::CMutex(BOOL initiallyOwn, LPCTSTR name, LPSECURITY_ATTRIBUTES security) {
    m_hObject = ::CreateMutex(security, initiallyOwn, name);
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCTSTR name, LPSECURITY_ATTRIBUTES security) {
    m_hObject = ::CreateEvent(security, manualReset, initiallyOwn, name);
}

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount, LPCTSTR name,
                       LPSECURITY_ATTRIBUTES security) {
    m_hObject = ::CreateSemaphore(security, initialCount, maxCount, name);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object) {
    if (initialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
    if (!m_pObject || m_bAcquired)
        return m_bAcquired;
    m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    if (m_pObject && m_bAcquired) {
        m_bAcquired = FALSE;
        return m_pObject->Unlock();
    }
    return TRUE;
}
