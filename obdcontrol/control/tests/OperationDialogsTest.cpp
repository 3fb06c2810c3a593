// The control's operation dialogs over a stand-in control window: the control
// ends the dialog waiting for the user's answer once, a second end (the
// control ends dialogs on every failure it reports) disturbs nothing, and an
// end while no dialog is open leaves the next dialog to the user.
#include "OperationDialogs.h"

#include "../../snaplists/tests/DialogTestSupport.h"

#include "obdsnaplists/MessageDialogIds.h"

#include "obdshared/CWString.h"

#include <gtest/gtest.h>

#include <functional>

using namespace obdcontrol;
using namespace dialogtest;

namespace {

class StandInControl : public IOperationDialogsHost {
public:
    StandInControl() {
        m_window = ::CreateWindowExW(0, L"STATIC", L"control", WS_OVERLAPPED | WS_VISIBLE, 40, 40,
                                     400, 300, nullptr, nullptr, nullptr, nullptr);
    }
    ~StandInControl() {
        if (m_window)
            ::DestroyWindow(m_window);
    }
    StandInControl(const StandInControl&) = delete;
    StandInControl& operator=(const StandInControl&) = delete;
    HWND Window() const override { return m_window; }

private:
    HWND m_window = nullptr;
};

constexpr UINT kText = IDS_CLOSING; // any string of the table

struct Case {
    const char* name;
    int markerId; // a control of the dialog, to find it open
    std::function<INT_PTR(COperationDialogs&)> run;
    std::function<bool(COperationDialogs&)> active;
    INT_PTR answer; // what the dialog returns when the user presses its first button
};

const Case kCases[] = {
    {"message", IDC_MESSAGE_TEXT,
     [](COperationDialogs& d) { return d.RunMessage(kText, MB_OK | MB_ICONINFORMATION, false); },
     [](COperationDialogs& d) { return d.Message().IsActive() != FALSE; }, IDOK},
    {"message over the active window", IDC_MESSAGE_TEXT,
     [](COperationDialogs& d) { return d.RunMessage(kText, MB_YESNO | MB_ICONWARNING); },
     [](COperationDialogs& d) { return d.Message().IsActive() != FALSE; }, IDYES},
    {"readiness warning", IDC_READINESS_NO_WARNING,
     [](COperationDialogs& d) { return d.RunReadinessWarning(); },
     [](COperationDialogs& d) { return d.ReadinessWarning().IsActive() != FALSE; }, IDOK},
};

} // namespace

TEST(OperationDialogs, TheControlEndsTheOpenDialogOnce) {
    CWString::SetResourceModule(::GetModuleHandleW(nullptr));
    for (const Case& c : kCases) {
        StandInControl control;
        COperationDialogs dialogs(control);
        bool openWhenEnded = false;
        const INT_PTR ended = RunWith(
            c.markerId,
            [&](HWND) {
                openWhenEnded = c.active(dialogs);
                dialogs.EndModal();
                dialogs.EndModal();
            },
            [&] { return c.run(dialogs); });
        EXPECT_TRUE(openWhenEnded) << c.name;
        EXPECT_EQ(ended, COperationDialogs::kEndedByControl) << c.name;
        EXPECT_FALSE(c.active(dialogs)) << c.name;
        // No operation dialog was open all along.
        EXPECT_FALSE(dialogs.OperationOpen()) << c.name;

        // Ended while closed: the next one waits for the user, who closes it.
        dialogs.EndModal();
        const INT_PTR answered = RunWith(
            c.markerId, [&](HWND d) { ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); },
            [&] { return c.run(dialogs); });
        EXPECT_EQ(answered, c.answer) << c.name;
        EXPECT_FALSE(c.active(dialogs)) << c.name;
    }
}

TEST(OperationDialogs, NothingOpenTakesNoResult) {
    StandInControl control;
    COperationDialogs dialogs(control);
    EXPECT_FALSE(dialogs.OperationOpen());
    EXPECT_FALSE(dialogs.ProgressOpen());
    EXPECT_FALSE(dialogs.ShowResultInOpen(L"lost"));
    EXPECT_FALSE(dialogs.CloseProgress());
    dialogs.AddStatusLine(L"nobody reads this");
    EXPECT_FALSE(dialogs.OperationOpen());
}
