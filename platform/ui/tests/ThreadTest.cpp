// UI threads with their own hidden window and thread messages; workers and locks.
#include "kvui/kvui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// RegisterWindowMessage picks the id at run time, so this one cannot be constexpr like the two
// below, and the thread's message map must look it up as a variable value.
const UINT kSaveMessage = ::RegisterWindowMessage(_T("KvuiTest_RecordItemThread_Save"));
constexpr UINT kPing = WM_APP + 1;
constexpr UINT kStop = WM_APP + 2;

// Shared between the test and the UI thread. The events are manual-reset and start unsignalled:
// once set they stay set, so a Lock that comes after SetEvent still succeeds. A handler stores its
// value before it sets its event, so a test that has passed the Lock reads the finished value.
struct ThreadRecord {
    CEvent ready{FALSE, TRUE};
    CEvent pinged{FALSE, TRUE};
    CEvent saved{FALSE, TRUE};
    std::atomic<WPARAM> pingValue{0};
    std::atomic<LPARAM> saveValue{0};
    std::atomic<DWORD> handlerThread{0};
    std::atomic<DWORD> windowThread{0};
    std::atomic<int> exits{0};
};
// AfxBeginThread builds the thread object from its runtime class, with no way to hand it
// arguments, so the record travels through this pointer. It must be set before the thread is
// resumed and stay valid until the thread has ended.
ThreadRecord* g_record = nullptr;

} // namespace

// Created by class on its own thread; its hidden window ends the thread.
class CRecordThread : public CWinThread {
public:
    // With m_bAutoDelete off, the object outlives the run of its thread. The test needs that to
    // wait on the handle and to look at m_window afterwards.
    CRecordThread() {
        m_bAutoDelete = FALSE;
        MapThreadMessage(kPing, &CRecordThread::OnPing);
        MapThreadMessage(kSaveMessage, &CRecordThread::OnSave);
        MapThreadMessage(kStop, &CRecordThread::OnStop);
    }
    BOOL InitInstance() override {
        if (!m_window.CreateEx(0, nullptr, _T("MsgWnd"), WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                               nullptr))
            return FALSE;
        // Makes the hidden window the thread's main window; this link is what lets OnStop end the
        // thread by destroying the window.
        m_pMainWnd = &m_window;
        g_record->windowThread = ::GetWindowThreadProcessId(m_window.m_hWnd, nullptr);
        // Set last, when the window exists and windowThread is stored, because the test goes on as
        // soon as this is signalled.
        g_record->ready.SetEvent();
        return TRUE;
    }
    int ExitInstance() override {
        ++g_record->exits;
        return CWinThread::ExitInstance();
    }
    void OnPing(WPARAM w, LPARAM) {
        g_record->handlerThread = ::GetCurrentThreadId();
        g_record->pingValue = w;
        g_record->pinged.SetEvent();
    }
    void OnSave(WPARAM, LPARAM l) {
        g_record->saveValue = l;
        g_record->saved.SetEvent();
    }
    // Runs on the thread that created the window, as DestroyWindow requires; the test thread
    // therefore posts kStop instead of destroying the window itself.
    void OnStop(WPARAM, LPARAM) { m_window.DestroyWindow(); }

    CWnd m_window;
};

TEST(UiThread, ThreadMessagesAndEndByDestroyingItsWindow) {
    ThreadRecord record;
    g_record = &record;
    // Starts suspended, so ownership and the priority check are settled before InitInstance can
    // run.
    CWinThread* made = AfxBeginThread(RUNTIME_CLASS(CRecordThread), THREAD_PRIORITY_BELOW_NORMAL, 0,
                                      CREATE_SUSPENDED);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CWinThread> thread(made);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    thread->ResumeThread();
    // Posting has to wait for this: PostThreadMessage fails while the target has no message queue,
    // and by now creating the window has given it one.
    ASSERT_TRUE(record.ready.Lock(10000));
    EXPECT_EQ(record.windowThread.load(), thread->m_nThreadID);
    EXPECT_TRUE(thread->PostThreadMessage(kPing, 42, 0));
    EXPECT_TRUE(thread->PostThreadMessage(kSaveMessage, 0, 7));
    ASSERT_TRUE(record.pinged.Lock(10000));
    ASSERT_TRUE(record.saved.Lock(10000));
    EXPECT_EQ(record.pingValue.load(), 42u);
    EXPECT_EQ(record.saveValue.load(), 7);
    EXPECT_EQ(record.handlerThread.load(), thread->m_nThreadID);
    // Still running until its window goes.
    EXPECT_EQ(::WaitForSingleObject(*thread, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    thread->PostThreadMessage(kStop, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(*thread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(record.exits.load(), 1);
    // The wrapper is still readable here because the unique_ptr owns the thread object, and its
    // handle was cleared when the window went.
    EXPECT_EQ(static_cast<CRecordThread*>(thread.get())->m_window.m_hWnd, nullptr);
    g_record = nullptr;
}

class CRefusingThread : public CWinThread {
public:
    // Without this the object could delete itself before the test waits on its handle, since
    // InitInstance refuses at once.
    CRefusingThread() { m_bAutoDelete = FALSE; }
    BOOL InitInstance() override { return FALSE; }
};

TEST(UiThread, InitInstanceFalseEndsTheThreadAtOnce) {
    std::unique_ptr<CWinThread> thread(AfxBeginThread(RUNTIME_CLASS(CRefusingThread)));
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(::WaitForSingleObject(*thread, 10000), WAIT_OBJECT_0);
}

namespace {

// Each plain int has its own lock: mutex guards counter, section guards sectionCounter. The go
// event is manual-reset, so one SetEvent releases the four waiting workers together and makes them
// compete.
struct WorkerShared {
    CMutex mutex;
    CCriticalSection section;
    CEvent go{FALSE, TRUE};
    int counter = 0;
    int sectionCounter = 0;
    std::atomic<int> waitCursorCalls{0};
};

// Adds 1000 to both counters, so four workers reach 4 * 1000 = 4000 in each; a lost update would
// leave less. The inner block releases the mutex before the critical section is taken, so the two
// locks are not held together.
UINT Work(LPVOID param) {
    auto* shared = static_cast<WorkerShared*>(param);
    shared->go.Lock();
    for (int i = 0; i < 1000; ++i) {
        {
            CSingleLock lock(&shared->mutex, TRUE);
            ++shared->counter;
        }
        // Built unlocked, unlike the mutex lock above, so the explicit Lock call is needed; the
        // destructor releases it at the end of the pass.
        CSingleLock lock(&shared->section);
        lock.Lock();
        ++shared->sectionCounter;
    }
    // Wait cursors from a worker change nothing and must not fail.
    CWaitCursor wait;
    ++shared->waitCursorCalls;
    return 5;
}

} // namespace

TEST(WorkerThread, LocksKeepCountsExact) {
    WorkerShared shared;
    std::vector<HANDLE> handles;
    std::vector<CWinThread*> threads;
    for (int i = 0; i < 4; ++i) {
        // Suspended so that m_bAutoDelete is cleared before the worker can finish; otherwise the
        // object and the handle kept below could be gone by the time of the wait.
        CWinThread* t = AfxBeginThread(&Work, &shared, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
        ASSERT_NE(t, nullptr);
        t->m_bAutoDelete = FALSE;
        t->ResumeThread();
        threads.push_back(t);
        handles.push_back(*t);
    }
    shared.go.SetEvent();
    // TRUE waits for the four handles together. After it no worker is running, so the plain
    // counters can be read without their locks.
    ASSERT_EQ(::WaitForMultipleObjects(4, handles.data(), TRUE, 30000), WAIT_OBJECT_0);
    for (CWinThread* t : threads) {
        DWORD code = 0;
        ::GetExitCodeThread(*t, &code);
        EXPECT_EQ(code, 5u);
        delete t;
    }
    EXPECT_EQ(shared.counter, 4000);
    EXPECT_EQ(shared.sectionCounter, 4000);
    EXPECT_EQ(shared.waitCursorCalls.load(), 4);
    // Constructed without locking; the zero timeout then succeeds at once or not at all, which
    // shows that the workers left the mutex free.
    CSingleLock timed(&shared.mutex);
    EXPECT_TRUE(timed.Lock(0));
    EXPECT_TRUE(timed.IsLocked());
}
