// The disconnect's wait without the control: it ends with the data server's
// completion (dispatching other messages meanwhile), after its bound, or
// when the thread is told to quit, which it passes on.
#include "DisconnectWait.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

constexpr UINT kCompleted = WM_APP;
constexpr UINT kOther = WM_APP + 1;
constexpr UINT_PTR kTimer = 153;

struct Probe {
    CDisconnectWait* wait = nullptr;
    int others = 0;
    bool pendingSeen = false;
};
Probe g_probe;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kCompleted) {
        g_probe.wait->Complete();
        return 0;
    }
    if (msg == kOther) {
        ++g_probe.others;
        // A call from inside the wait finds the disconnect running.
        g_probe.pendingSeen = g_probe.wait->Running() && g_probe.wait->Pending();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

class DisconnectWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = L"KvDisconnectWaitProbe";
        wc.hInstance = ::GetModuleHandleW(nullptr);
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        g_probe = Probe{};
        g_probe.wait = &wait;
    }
    void TearDown() override {
        ::DestroyWindow(window);
        g_probe = Probe{};
    }
    HWND window = nullptr;
    CDisconnectWait wait;
};

TEST_F(DisconnectWaitTest, TheCompletionEndsTheWaitAndOtherMessagesRunMeanwhile) {
    wait.Begin();
    EXPECT_TRUE(wait.Running());
    EXPECT_TRUE(wait.Pending());
    ASSERT_TRUE(::PostMessageW(window, kOther, 0, 0));
    ASSERT_TRUE(::PostMessageW(window, kCompleted, 0, 0));
    EXPECT_EQ(wait.Wait(window, kTimer, 30000), CDisconnectWait::End::Completed);
    EXPECT_EQ(g_probe.others, 1);
    EXPECT_TRUE(g_probe.pendingSeen);
    EXPECT_FALSE(wait.Pending());
    // Still running until the caller has finished the disconnect.
    EXPECT_TRUE(wait.Running());
    wait.Finish();
    EXPECT_FALSE(wait.Running());
    // The wait's timer is gone.
    EXPECT_FALSE(::KillTimer(window, kTimer));
}

TEST_F(DisconnectWaitTest, WithoutACompletionTheWaitEndsAtItsBound) {
    wait.Begin();
    EXPECT_EQ(wait.Wait(window, kTimer, 100), CDisconnectWait::End::TimedOut);
    EXPECT_TRUE(wait.Pending());
    wait.Finish();
    EXPECT_FALSE(wait.Pending());
}

TEST_F(DisconnectWaitTest, AQuitEndsTheWaitAndIsPostedAgainForTheThreadsLoop) {
    wait.Begin();
    ::PostQuitMessage(7);
    EXPECT_EQ(wait.Wait(window, kTimer, 30000), CDisconnectWait::End::Quit);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    wait.Finish();
}

} // namespace
