// Threads with a message loop (UI threads, and the application's own) and
// worker threads, plus the locks the program uses.
#pragma once

#include "kvui/CCmdTarget.h"
#include "kvui/CString.h"

class CWnd;

class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    // Starts the thread (CREATE_SUSPENDED allowed); it calls InitInstance,
    // then Run when InitInstance returns TRUE, then ExitInstance.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0,
                      LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
    BOOL PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
        return ::PostThreadMessage(m_nThreadID, msg, wParam, lParam);
    }
    operator HANDLE() const { return m_hThread; }

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    BOOL PumpMessage();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};

    // The function of a worker made by AfxBeginThread(proc, ...).
    UINT (*m_pfnThreadProc)(LPVOID) = nullptr;
    LPVOID m_pThreadParams = nullptr;

protected:
    // Messages posted to the thread itself (window handle NULL), registered
    // messages included.
    template <class T> void MapThreadMessage(UINT msg, void (T::*fn)(WPARAM, LPARAM)) {
        T* self = static_cast<T*>(this);
        m_threadMessages.push_back({msg, [self, fn](WPARAM w, LPARAM l) { (self->*fn)(w, l); }});
    }
    BOOL DispatchThreadMessage(MSG* msg);

private:
    static unsigned __stdcall ThreadEntry(void* self);
    struct ThreadMsg {
        UINT msg;
        std::function<void(WPARAM, LPARAM)> fn;
    };
    std::vector<ThreadMsg> m_threadMessages;
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
};

using AFX_THREADPROC = UINT (*)(LPVOID);

// A worker running proc(param), or a UI thread of the given class. The
// thread object deletes itself at the end unless m_bAutoDelete is cleared.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES security = nullptr);
CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES security = nullptr);
// The CWinThread running on the calling thread (the application on its own).
CWinThread* AfxGetThread();
void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);

// Locks
class CSyncObject : public CObject {
public:
    CSyncObject() = default;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;
    ~CSyncObject() override;
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;
    operator HANDLE() const { return m_hObject; }
    HANDLE m_hObject = nullptr;
};

class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCTSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES security = nullptr);
    BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCTSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES security = nullptr);
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL Unlock() override { return TRUE; }
};

class CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(LONG initialCount = 1, LONG maxCount = 1, LPCTSTR name = nullptr,
                        LPSECURITY_ATTRIBUTES security = nullptr);
    BOOL Unlock() override { return ::ReleaseSemaphore(m_hObject, 1, nullptr); }
};

class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() { ::InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { ::DeleteCriticalSection(&m_sect); }
    BOOL Lock(DWORD = INFINITE) override {
        ::EnterCriticalSection(&m_sect);
        return TRUE;
    }
    BOOL Unlock() override {
        ::LeaveCriticalSection(&m_sect);
        return TRUE;
    }
    operator CRITICAL_SECTION*() { return &m_sect; }
    CRITICAL_SECTION m_sect;
};

// Holds one lock for its lifetime (when locked).
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    ~CSingleLock() { Unlock(); }
    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
