// The progress dialog while the control waits for a tester, on a real
// display: its first text and animation, the progress bar that replaces
// the animation, a new text, and the end by the tester's message.
#include "LinkControllerIds.h"
#include "TesterProgressDlg.h"

#include "kvtesting/DialogWatcher.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using kvlink::CTesterProgressDlg;

bool Shown(HWND dialog, int id) {
    return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

class TesterProgress : public ::testing::Test {
protected:
    void SetUp() override {
        m_owner = ::CreateWindowExW(0, L"STATIC", L"control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 600, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_owner); }
    HWND m_owner = nullptr;
};

TEST_F(TesterProgress, StartsWithItsTextAndAnimationThenShowsTheProgressAndNewTexts) {
    CTesterProgressDlg dialog;
    HWND d = dialog.Create(m_owner);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kvtest::WindowTextOf(::GetDlgItem(d, IDC_PROGRESS_TEXT)),
              L"Communicating with Diagnostic Tester......Please Wait");
    EXPECT_TRUE(Shown(d, IDC_PROGRESS_ANIMATION));
    EXPECT_FALSE(Shown(d, IDC_PROGRESS_BAR));
    // No clip lies beside this module: the rest works all the same.
    dialog.Progress(10, 4);
    EXPECT_FALSE(Shown(d, IDC_PROGRESS_ANIMATION));
    EXPECT_TRUE(Shown(d, IDC_PROGRESS_BAR));
    HWND bar = ::GetDlgItem(d, IDC_PROGRESS_BAR);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 10);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 4);
    dialog.SetText(L"Reading the snapshot list");
    EXPECT_EQ(kvtest::WindowTextOf(::GetDlgItem(d, IDC_PROGRESS_TEXT)),
              L"Reading the snapshot list");
    ::DestroyWindow(d);
}

TEST_F(TesterProgress, TheTestersMessageEndsItWithTheValueAndResult) {
    for (UINT done : {CTesterProgressDlg::kDoneMessage, CTesterProgressDlg::kDoneMessage2}) {
        std::atomic<bool> posted{false};
        kvtest::DialogWatcher watcher([&](kvtest::DialogWatcher&, HWND d, const std::wstring&) {
            if (!::GetDlgItem(d, IDC_PROGRESS_ANIMATION))
                return false;
            if (!posted.exchange(true))
                ::PostMessageW(d, done, 7, static_cast<LPARAM>(E_ABORT));
            return true;
        });
        CTesterProgressDlg dialog;
        EXPECT_EQ(dialog.Run(m_owner), IDOK);
        EXPECT_TRUE(posted);
        EXPECT_EQ(dialog.Result(), E_ABORT) << done;
        EXPECT_EQ(dialog.Value(), 7);
        EXPECT_EQ(::GetFocus(), m_owner);
    }
}

} // namespace
