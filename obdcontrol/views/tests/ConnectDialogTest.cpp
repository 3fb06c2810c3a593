// The connect dialog run modally from the views' own template, driven step
// by step from timers inside its own message loop as the control drives it:
// the status lines scroll, success closes it after its pause, a failure
// shows the troubleshooting list after its pause and keeps the reason, a
// plain failure shows its message alone, Cancel asks the control to cancel.
// Every pause is a timer: other timers of the thread keep running.
#include "ConnectDialog.h"
#include "ViewIds.h"

#include "Capture.h"
#include "ViewsTestSupport.h"

#include "obdshared/CWString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace obdcontrol;

using namespace viewstest;

namespace {

constexpr int kFirstLine = 249;
constexpr UINT kConnectRequest = 1124;
constexpr UINT kCancelRequest = 1125;
constexpr UINT kCloseRequest = 1165;

// Steps run one after the other from a thread timer while the dialog runs;
// a step returns false to be tried again on the next tick.
class Script {
public:
    explicit Script(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
        Current() = this;
        m_timer = ::SetTimer(nullptr, 0, 20, &Script::Tick);
    }
    ~Script() {
        ::KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    bool Finished() const { return m_next >= m_steps.size(); }
    // Ticks of the thread's timer: they go on while the dialog pauses.
    int Ticks() const { return m_ticks; }

private:
    static Script*& Current() {
        static Script* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* s = Current();
        if (!s)
            return;
        ++s->m_ticks;
        if (s->m_running || s->Finished())
            return;
        s->m_running = true;
        if (s->m_steps[s->m_next]())
            ++s->m_next;
        s->m_running = false;
    }
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    UINT_PTR m_timer = 0;
    int m_ticks = 0;
    bool m_running = false;
};

class ConnectDialog : public ::testing::Test {
protected:
    HWND Dialog() const { return dialog.m_hWnd; }
    HWND Item(int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }
    std::wstring Line(int n) const { return TextOf(Item(kFirstLine + n - 1)); }
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> out;
        for (int n = 1; n <= 7; ++n)
            out.push_back(Line(n));
        return out;
    }
    bool Shown(int id) const { return (::GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    INT_PTR Run(std::vector<std::function<bool()>> steps) {
        Script script(std::move(steps));
        const INT_PTR result = dialog.Run(host.get(), control.get());
        ticksDuringRun = script.Ticks();
        EXPECT_TRUE(script.Finished()) << "the dialog ended before its script";
        return result;
    }
    // A step that adds lines.
    std::function<bool()> Add(std::vector<std::wstring> texts) {
        return [this, texts] {
            for (const std::wstring& t : texts)
                dialog.AddStatusLine(t.c_str());
            return true;
        };
    }
    // A step that waits until the queued lines are shown.
    std::function<bool()> WaitLine(int n, std::wstring text) {
        return [this, n, text] { return Line(n) == text; };
    }

    HostWindow host{200, 100};
    HostWindow control{50, 50};
    CConnectDialog dialog;
    PostedMessages posted;
    int ticksDuringRun = 0;
};

TEST_F(ConnectDialog, OpensWithItsDeviceAndAsksTheControlToConnect) {
    dialog.SetDeviceText(L"Kelvarin Vehicle Simulator");
    const INT_PTR result = Run({[&] {
                                    EXPECT_EQ(TextOf(Item(248)), L"Kelvarin Vehicle Simulator");
                                    EXPECT_FALSE(Shown(354));
                                    EXPECT_TRUE(dialog.Animation().HasThread());
                                    for (int n = 1; n <= 7; ++n)
                                        EXPECT_EQ(Line(n), L"") << n;
                                    return true;
                                },
                                [&] {
                                    ::PostMessageW(Dialog(), kCloseRequest, 0, 0);
                                    return true;
                                }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(posted.Count(control.get(), kConnectRequest), 1);
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(ConnectDialog, NineLinesLeaveTheThirdToTheNinthShowing) {
    const INT_PTR result =
        Run({Add({L"t1", L"t2", L"t3", L"t4", L"t5", L"t6", L"t7", L"t8", L"t9"}),
             WaitLine(7, L"t9"), [&] {
                 EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"t3", L"t4", L"t5", L"t6", L"t7",
                                                               L"t8", L"t9"}));
                 ::PostMessageW(Dialog(), kCloseRequest, 0, 0);
                 return true;
             }});
    EXPECT_EQ(result, IDOK);
}

// A full dialog that gets an empty line and then b: line 6 keeps its text
// because the empty line 7 did not move up.
TEST_F(ConnectDialog, AnEmptyLineIsNotMovedUpWhenTheLinesScroll) {
    const INT_PTR result = Run(
        {Add({L"t1", L"t2", L"t3", L"t4", L"t5", L"t6", L"t7", L"", L"b"}), WaitLine(7, L"b"), [&] {
             EXPECT_EQ(Lines(),
                       (std::vector<std::wstring>{L"t3", L"t4", L"t5", L"t6", L"t7", L"t7", L"b"}));
             ::PostMessageW(Dialog(), kCloseRequest, 0, 0);
             return true;
         }});
    EXPECT_EQ(result, IDOK);
}

// Connected: the last line, the done icon, no Cancel; the dialog ends by
// itself after its pause, during which the thread's other timers ran and
// Escape cancelled nothing.
TEST_F(ConnectDialog, CompletedConnectionClosesByItselfAfterItsPause) {
    DWORD completedAt = 0;
    const INT_PTR result = Run({Add({L"Scanning for emissions ECUs..."}), [&] {
                                    dialog.Complete(L"Connection completed.");
                                    completedAt = ::GetTickCount();
                                    EXPECT_EQ(Line(2), L"Connection completed.");
                                    EXPECT_FALSE(Shown(IDCANCEL));
                                    EXPECT_TRUE(Shown(354));
                                    EXPECT_FALSE(Shown(355));
                                    EXPECT_FALSE(dialog.Animation().HasThread());
                                    ::SendMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
                                    return true;
                                }});
    const DWORD elapsed = ::GetTickCount() - completedAt;
    EXPECT_EQ(result, 0);
    EXPECT_GE(elapsed, CConnectDialog::kCompletePauseMs - 100);
    EXPECT_GT(ticksDuringRun, 20);
    EXPECT_EQ(posted.Count(control.get(), kCancelRequest), 0);
}

// A failure after four lines: the reason stays readable above the list that
// takes the status lines after the pause; then "Close" ends the dialog.
TEST_F(ConnectDialog, FailureShowsTheTroubleshootingListAfterItsPauseWithClose) {
    const std::wstring reason = L"The vehicle interface device did not answer.";
    const std::vector<std::wstring> troubleshooting{CWString(598u), CWString(653u), CWString(599u),
                                                    CWString(600u), CWString(601u), CWString(602u),
                                                    CWString(603u)};
    ASSERT_EQ(troubleshooting[4],
              L"4. Verify vehicle interface device is physically connected to vehicle's Data "
              L"Link Connector.");
    DWORD failedAt = 0, listAt = 0;
    int ticksAtFailure = 0, ticks = 0;
    const INT_PTR result =
        Run({Add({L"a", L"b", L"c", L"d"}), WaitLine(4, L"d"),
             [&] {
                 dialog.ShowFailure(reason.c_str());
                 failedAt = ::GetTickCount();
                 ticksAtFailure = ticks;
                 EXPECT_EQ(Line(5), reason);
                 EXPECT_TRUE(Shown(351));
                 EXPECT_TRUE(Shown(354));
                 EXPECT_FALSE(Shown(355));
                 EXPECT_NE(::SendMessageW(Item(354), STM_GETICON, 0, 0), 0);
                 EXPECT_TRUE(dialog.ResultShown());
                 return true;
             },
             [&] {
                 ++ticks;
                 if (Line(1) != troubleshooting[0])
                     return false;
                 listAt = ::GetTickCount();
                 EXPECT_EQ(Lines(), troubleshooting);
                 EXPECT_NE(TextOf(Item(363)).find(reason), std::wstring::npos);
                 EXPECT_EQ(TextOf(Item(IDCANCEL)), L"Close");
                 EXPECT_TRUE(::IsWindowEnabled(Item(IDCANCEL)));
                 EXPECT_TRUE(reporttest::SaveCapture(reporttest::CaptureClient(Dialog()),
                                                     "obdviews-connect-dialog-failure"));
                 return true;
             },
             [&] {
                 ::PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
                 return true;
             }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_GE(listAt - failedAt, CConnectDialog::kFailurePauseMs - 100);
    // The thread went on while the list was waited for.
    EXPECT_GT(ticks - ticksAtFailure, 10);
    EXPECT_EQ(posted.Count(control.get(), kCancelRequest), 0);
}

TEST_F(ConnectDialog, PlainFailureShowsOnlyItsMessageAndIconAndCancelCloses) {
    RECT upperBefore{};
    const INT_PTR result =
        Run({Add({L"first"}), WaitLine(1, L"first"),
             [&] {
                 upperBefore = PlaceOf(Item(363));
                 dialog.ShowPlainFailure(IDS_NO_VEHICLE_CONNECTION);
                 EXPECT_EQ(TextOf(Item(363)), L"No Vehicle Connection");
                 const RECT upper = PlaceOf(Item(363));
                 EXPECT_EQ(upper.bottom - upper.top, upperBefore.bottom - upperBefore.top + 100);
                 EXPECT_EQ(upper.left, upperBefore.left);
                 EXPECT_FALSE(Shown(248));
                 for (int n = 1; n <= 6; ++n)
                     EXPECT_FALSE(Shown(kFirstLine + n - 1)) << n;
                 EXPECT_TRUE(Shown(kFirstLine + 6));
                 EXPECT_FALSE(Shown(351));
                 EXPECT_FALSE(Shown(355));
                 EXPECT_TRUE(Shown(354));
                 EXPECT_EQ(TextOf(Item(IDCANCEL)), L"Cancel");
                 EXPECT_TRUE(::IsWindowEnabled(Item(IDCANCEL)));
                 return true;
             },
             [&] {
                 ::PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
                 return true;
             }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(posted.Count(control.get(), kCancelRequest), 0);
}

// Cancel while connecting asks the control to cancel and waits for its
// 1165; a second Cancel asks nothing more.
TEST_F(ConnectDialog, CancelAsksTheControlAndTheDialogWaitsForItsClose) {
    const INT_PTR result = Run({[&] {
                                    ::SendMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
                                    ::SendMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0);
                                    EXPECT_FALSE(::IsWindowEnabled(Item(IDCANCEL)));
                                    EXPECT_FALSE(dialog.Animation().HasThread());
                                    EXPECT_TRUE(dialog.IsOpen());
                                    return true;
                                },
                                [&] {
                                    EXPECT_TRUE(dialog.IsOpen());
                                    EXPECT_EQ(posted.Count(control.get(), kCancelRequest), 1);
                                    ::PostMessageW(Dialog(), kCloseRequest, 0, 0);
                                    return true;
                                }});
    EXPECT_EQ(result, IDOK);
    // The next connection opens with its Cancel usable again.
    const INT_PTR again = Run({[&] {
        EXPECT_TRUE(::IsWindowEnabled(Item(IDCANCEL)));
        EXPECT_TRUE(dialog.Animation().HasThread());
        ::PostMessageW(Dialog(), kCloseRequest, 0, 0);
        return true;
    }});
    EXPECT_EQ(again, IDOK);
}

TEST_F(ConnectDialog, LinesAndEndsAreIgnoredWhileTheDialogIsNotOpen) {
    dialog.AddStatusLine(L"too early");
    dialog.Complete(L"too early");
    dialog.ShowFailure(L"too early");
    EXPECT_FALSE(dialog.IsOpen());
    const INT_PTR result = Run({[&] {
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(Line(n), L"") << n;
        ::PostMessageW(Dialog(), kCloseRequest, 0, 0);
        return true;
    }});
    EXPECT_EQ(result, IDOK);
}

} // namespace
