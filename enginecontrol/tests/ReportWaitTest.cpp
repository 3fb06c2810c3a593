// The control's waits for its I/O thread's reports: other messages keep
// being handled, the report is dispatched or swallowed as asked, and a report
// that never comes ends the wait at its bound instead of hanging the UI.
#include "AnalyzerIds.h"
#include "ReportWait.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kvanalyzer;

namespace {

constexpr UINT kOther = WM_APP + 7;

class ReportWaitTest : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ReportWaitTest::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvReportWaitTest";
        ::RegisterClassW(&wc);
        m_window = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_window);
        s_seen.clear();
    }
    void TearDown() override {
        ::DestroyWindow(m_window);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Posts from another thread, as the I/O thread does.
    void PostFromThread(std::vector<std::pair<UINT, LPARAM>> messages) {
        std::thread([this, messages] {
            for (const auto& [msg, lParam] : messages)
                ::PostMessageW(m_window, msg, 9, lParam);
        }).join();
    }

    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
        if (msg == kOther || msg == CM_TESTER_INFO || msg == CM_CLOSED)
            s_seen.push_back(msg);
        return ::DefWindowProcW(wnd, msg, w, l);
    }

    HWND m_window = nullptr;
    static inline std::vector<UINT> s_seen;
};

TEST_F(ReportWaitTest, TheReportEndsTheWaitDispatchedOrSwallowedAndOthersAreHandled) {
    const struct {
        ReportDispatch dispatch;
        UINT report;
        std::vector<UINT> seen;
    } cases[] = {
        {ReportDispatch::Dispatch, CM_TESTER_INFO, {kOther, CM_TESTER_INFO}},
        {ReportDispatch::Swallow, CM_CLOSED, {kOther}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        s_seen.clear();
        PostFromThread({{kOther, 0}, {c.report, kInfoAnalyzerError}, {kOther, 0}});
        const ReportWaitResult r = WaitForReport(m_window, c.report, c.dispatch, kReportWaitBound);
        EXPECT_TRUE(r.arrived);
        EXPECT_EQ(9u, r.wParam);
        EXPECT_EQ(kInfoAnalyzerError, r.lParam);
        EXPECT_EQ(c.seen, s_seen); // what follows the report waits for the caller's loop
        MSG rest;
        EXPECT_TRUE(::PeekMessageW(&rest, m_window, kOther, kOther, PM_REMOVE));
    }
}

TEST_F(ReportWaitTest, AReportThatNeverComesEndsTheWaitAtItsBound) {
    const ULONGLONG start = ::GetTickCount64();
    const ReportWaitResult r =
        WaitForReport(m_window, CM_TESTER_INFO, ReportDispatch::Dispatch, 300);
    const ULONGLONG took = ::GetTickCount64() - start;
    EXPECT_FALSE(r.arrived);
    EXPECT_GE(took, 290u);
    EXPECT_LT(took, 5000u);
}

TEST_F(ReportWaitTest, AQuitEndsTheWaitAtOnceAndStaysForTheThreadsLoop) {
    ::PostQuitMessage(3);
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(WaitForReport(m_window, CM_TESTER_INFO, ReportDispatch::Dispatch, kReportWaitBound)
                     .arrived);
    EXPECT_LT(::GetTickCount64() - start, kReportWaitBound / 2);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

} // namespace
