// Stopping the reception thread: the wait is bounded, serves what other
// threads send meanwhile, and a thread that does not end is left holding only
// its own share of the image store, which it frees when it finally ends.
#include "DnvWBitsCommThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using dnvwbits::CDnvWBitsBitmapSharedMemory;
using dnvwbits::CDnvWBitsCommThread;
using Clock = std::chrono::steady_clock;

constexpr UINT kAsk = WM_APP + 7;

// A reception thread whose end first asks the stopping thread something,
// then waits for the test to let it go.
class SlowToEnd : public CDnvWBitsCommThread {
public:
    SlowToEnd(HWND asker, HANDLE release, std::atomic<bool>& destroyed)
        : CDnvWBitsCommThread(nullptr), m_asker(asker), m_release(release), m_destroyed(destroyed) {
    }
    ~SlowToEnd() override { m_destroyed = true; }

protected:
    void Uninitialize() override {
        if (m_asker)
            ::SendMessageW(m_asker, kAsk, 0, 0);
        if (m_release)
            ::WaitForSingleObject(m_release, INFINITE);
        CDnvWBitsCommThread::Uninitialize();
    }

private:
    HWND m_asker;
    HANDLE m_release;
    std::atomic<bool>& m_destroyed;
};

std::atomic<int> g_asked{0};

LRESULT CALLBACK AskerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kAsk) {
        ++g_asked;
        return 0;
    }
    return ::DefWindowProcW(w, msg, wp, lp);
}

HWND MakeAsker() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = AskerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WBitsStopAsker";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             wc.hInstance, nullptr);
}

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

TEST(ReceptionThreadStop, ServesWhatTheEndingThreadSendsAndEndsWithoutTheBound) {
    HWND asker = MakeAsker();
    ASSERT_TRUE(asker);
    std::atomic<bool> destroyed{false};
    auto thread = std::make_unique<SlowToEnd>(asker, nullptr, destroyed);
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(::IsWindow(thread->Window()));
    g_asked = 0;
    const auto t0 = Clock::now();
    CDnvWBitsCommThread::Stop(std::move(thread), 5000);
    EXPECT_LT(MsSince(t0), 4000) << "a stop that does not serve sent messages waits the bound out";
    EXPECT_EQ(g_asked, 1);
    EXPECT_TRUE(destroyed) << "ended, so destroyed at once";
    ::DestroyWindow(asker);
}

TEST(ReceptionThreadStop, AThreadThatDoesNotEndIsLeftWithItsShareOfTheStore) {
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(release);
    std::atomic<bool> destroyed{false};
    auto store = std::make_shared<CDnvWBitsBitmapSharedMemory>();
    std::weak_ptr<CDnvWBitsBitmapSharedMemory> watch = store;
    auto thread = std::make_unique<SlowToEnd>(nullptr, release, destroyed);
    thread->SetStore(store);
    ASSERT_TRUE(thread->Start());
    const auto t0 = Clock::now();
    CDnvWBitsCommThread::Stop(std::move(thread), 300);
    const double waited = MsSince(t0);
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 3000) << "the wait is bounded";
    EXPECT_FALSE(destroyed) << "abandoned, not killed";
    store.reset(); // the control lets its store go
    EXPECT_FALSE(watch.expired()) << "the abandoned thread still holds its share";
    ::SetEvent(release);
    const auto t1 = Clock::now();
    while ((!destroyed || !watch.expired()) && MsSince(t1) < 10000)
        ::Sleep(10);
    EXPECT_TRUE(destroyed) << "it frees itself when it ends";
    EXPECT_TRUE(watch.expired()) << "and its share of the store with it";
    ::CloseHandle(release);
}

} // namespace
