#include "kvthreads/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using kvthreads::CWorkerThread;

struct Trace {
    std::atomic<bool> initialized{false};
    std::atomic<bool> ran{false};
    std::atomic<bool> uninitialized{false};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> wait_cut_short{false};
    std::atomic<bool> release_stuck_call{false};
    std::atomic<bool> release_initialize{true};
    std::atomic<DWORD> run_thread{0};
};

class TestWorker : public CWorkerThread {
public:
    enum class Work { kReturn, kAbortableSleep, kStuckCall };
    TestWorker(std::shared_ptr<Trace> trace, bool init_ok, Work work)
        : m_trace(std::move(trace)), m_init_ok(init_ok), m_work(work) {}
    ~TestWorker() override {
        Close(1000);
        m_trace->destroyed = true;
    }

protected:
    bool Initialize() override {
        m_trace->initialized = true;
        // A start-up that takes as long as the test wants.
        while (!m_trace->release_initialize)
            ::Sleep(5);
        return m_init_ok;
    }
    void Run() override {
        m_trace->run_thread = GetCurrentThreadId();
        m_trace->ran = true;
        if (m_work == Work::kAbortableSleep)
            m_trace->wait_cut_short = !Sleep(60000);
        else if (m_work == Work::kStuckCall)
            // Like a vendor call that cannot be interrupted: it returns only
            // when the test lets it, however slow the machine is.
            while (!m_trace->release_stuck_call)
                ::Sleep(5);
    }
    void Uninitialize() override { m_trace->uninitialized = true; }

private:
    std::shared_ptr<Trace> m_trace;
    bool m_init_ok;
    Work m_work;
};

bool WaitUntil(const std::atomic<bool>& flag, DWORD ms) {
    for (DWORD waited = 0; waited < ms && !flag; waited += 10)
        ::Sleep(10);
    return flag;
}

TEST(WorkerThread, RunsOnItsOwnThreadAndEndsWithExitCodeZero) {
    auto trace = std::make_shared<Trace>();
    TestWorker worker(trace, true, TestWorker::Work::kReturn);
    EXPECT_FALSE(worker.IsRunning());
    // A worker with nothing to do may end before Start looks: still started.
    EXPECT_TRUE(worker.Start(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_TRUE(worker.Close(10000));
    EXPECT_TRUE(trace->ran);
    EXPECT_TRUE(trace->uninitialized);
    EXPECT_NE(trace->run_thread.load(), GetCurrentThreadId());
    EXPECT_EQ(worker.ExitCode(), 0u);
    EXPECT_FALSE(worker.IsStarted()); // cleared by the thread's end
}

TEST(WorkerThread, QuickWorkersCountAsStartedEveryTime) {
    for (int i = 0; i < 20; ++i) {
        auto trace = std::make_shared<Trace>();
        TestWorker worker(trace, true, TestWorker::Work::kReturn);
        EXPECT_TRUE(worker.Start(THREAD_PRIORITY_HIGHEST)) << i;
        EXPECT_TRUE(worker.Close(10000)) << i;
        EXPECT_FALSE(worker.IsStarted()) << i;
    }
}

TEST(WorkerThread, FailedInitializeIsReportedAsNotStarted) {
    auto trace = std::make_shared<Trace>();
    TestWorker worker(trace, false, TestWorker::Work::kReturn);
    EXPECT_FALSE(worker.Start(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_TRUE(worker.Close(5000));
    EXPECT_EQ(worker.ExitCode(), static_cast<DWORD>(-1));
    EXPECT_FALSE(trace->ran);
}

TEST(WorkerThread, StartGivesUpOnAHeldStartUpAndTheWorkerStillEndsCleanly) {
    auto trace = std::make_shared<Trace>();
    trace->release_initialize = false;
    TestWorker worker(trace, true, TestWorker::Work::kReturn);
    // The hand-shake's wait is bounded: Start returns while the start-up is
    // still held, and says it did not start.
    EXPECT_FALSE(worker.Start(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_TRUE(trace->initialized);
    EXPECT_FALSE(trace->ran);
    trace->release_initialize = true;
    EXPECT_TRUE(WaitUntil(trace->ran, 30000));
    EXPECT_TRUE(worker.Close(10000));
    EXPECT_TRUE(trace->uninitialized);
}

TEST(WorkerThread, CloseCutsAnAbortableWaitShort) {
    auto trace = std::make_shared<Trace>();
    TestWorker worker(trace, true, TestWorker::Work::kAbortableSleep);
    ASSERT_TRUE(worker.Start(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(WaitUntil(trace->ran, 5000));
    EXPECT_TRUE(worker.Close(10000)); // far below the 60 s sleep
    EXPECT_TRUE(trace->wait_cut_short);
    EXPECT_TRUE(trace->uninitialized);
}

TEST(WorkerThread, AStuckWorkerIsNeverKilledAndFreesItselfWhenDone) {
    auto trace = std::make_shared<Trace>();
    auto worker = std::make_unique<TestWorker>(trace, true, TestWorker::Work::kStuckCall);
    ASSERT_TRUE(worker->Start(THREAD_PRIORITY_BELOW_NORMAL));
    ASSERT_TRUE(WaitUntil(trace->ran, 5000));
    CWorkerThread::Dispose(std::move(worker), 50);
    EXPECT_FALSE(trace->uninitialized); // still inside its call
    EXPECT_FALSE(trace->destroyed);
    trace->release_stuck_call = true;
    // It was not terminated: it finishes its work and destroys itself.
    EXPECT_TRUE(WaitUntil(trace->destroyed, 30000));
    EXPECT_TRUE(trace->uninitialized);
}

} // namespace
