// The commands that need a connected vehicle: the ECU selection over the
// scanned ECUs and the trigger setup that restarts a snaplist only when the
// user changed its settings.
#include "ChainFixture.h"
#include "CommandTestSupport.h"

using namespace obdtest;

namespace {

std::vector<bool> RunSelectEcus(HWND control, const std::function<void(HWND)>& act, int button) {
    std::vector<bool> shown;
    DialogAnswerer answer(kSelectEcusCaption, [&](HWND d) {
        shown = EcuChecks(d);
        act(d);
        ::PostMessageW(d, WM_COMMAND, button, 0);
    });
    ::SendMessageW(control, WM_COMMAND, 32803, 0);
    EXPECT_EQ(answer.Answered(), 1);
    return shown;
}

} // namespace

// Both scanned ECUs start marked; OK takes the unchecked one out, Cancel
// keeps the marks as they were, and the dialog shows the marks each time.
TEST_F(Chain, SelectEcusSetsTheDisplayMarks) {
    watcher.Ignore(kSelectEcusCaption);
    Connect();
    const std::vector<PopupItem> popup =
        ReadPopup(ControlWindow(), [&] { ::SendMessageW(ControlWindow(), WM_USER + 151, 0, 0); });
    ASSERT_NE(FindItem(popup, 32803), nullptr);
    EXPECT_FALSE(FindItem(popup, 32803)->grayed) << "two ECUs";

    HWND window = ControlWindow();
    auto none = [](HWND) {};
    EXPECT_EQ(RunSelectEcus(
                  window, [](HWND d) { SetEcuCheck(d, 0, false); }, IDOK),
              (std::vector<bool>{true, true}));
    EXPECT_TRUE(IsDirty(control.get()));
    EXPECT_EQ(RunSelectEcus(
                  window, [](HWND d) { SetEcuCheck(d, 0, true); }, IDCANCEL),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(RunSelectEcus(window, none, IDCANCEL), (std::vector<bool>{false, true}));
    EXPECT_EQ(RunSelectEcus(
                  window,
                  [](HWND d) {
                      SetEcuCheck(d, 0, true);
                      SetEcuCheck(d, 1, false);
                  },
                  IDOK),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(RunSelectEcus(window, none, IDOK), (std::vector<bool>{true, false}));
}

// With the vehicle connected, Accept with the values unchanged (the codes
// compared without case) posts nothing; Cancel posts nothing; a changed
// window restarts the snaplist with the new settings (1194).
TEST_F(Chain, TriggerSetupRestartsOnlyOnAChange) {
    watcher.Ignore(kTriggerSetupCaption);
    Connect();
    MessageSpy spy(ControlWindow());
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        int button;
        bool restarts;
    } cases[] = {
        {"unchanged", [](HWND) {}, IDOK, false},
        {"changed but cancelled", [](HWND d) { ::SetDlgItemInt(d, 261, 300, FALSE); }, IDCANCEL,
         false},
        {"same length typed again", [](HWND d) { ::SetDlgItemInt(d, 261, 100, FALSE); }, IDOK,
         false},
        {"an out-of-range length keeps the old one",
         [](HWND d) { ::SetDlgItemInt(d, 261, 2, FALSE); }, IDOK, false},
        {"all after the trigger",
         [](HWND d) { ::SendDlgItemMessageW(d, 277, TBM_SETPOS, TRUE, 0); }, IDOK, true},
        {"time format", [](HWND d) { ::SendMessageW(::GetDlgItem(d, 259), BM_CLICK, 0, 0); }, IDOK,
         true},
    };
    for (const Case& c : cases) {
        Pump();
        spy.Clear();
        {
            DialogAnswerer answer(kTriggerSetupCaption, [&](HWND d) {
                c.act(d);
                ::PostMessageW(d, WM_COMMAND, c.button, 0);
            });
            ::SendMessageW(ControlWindow(), WM_USER + 167, 0, 0);
            EXPECT_EQ(answer.Answered(), 1) << c.what;
        }
        Pump();
        EXPECT_EQ(spy.Saw(1194), c.restarts) << c.what;
    }
}

// "Most Recent Vehicle" while a retrieval runs opens no connect dialog and
// reports nothing (the connected vehicle's protocol is known, so only the
// running operation holds it back).
TEST_F(Chain, MostRecentVehicleWhileAnOperationRunsDoesNothing) {
    Connect();
    size_t seenBefore = 0, seenAfter = 0;
    WhileRetrieving probe{[&] {
        seenBefore = watcher.Seen().size();
        ::SendMessageW(ControlWindow(), WM_COMMAND, 32809, 0);
        seenAfter = watcher.Seen().size();
    }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    ASSERT_TRUE(probe.done);
    EXPECT_EQ(seenAfter, seenBefore);
    EXPECT_TRUE(ConnectionEvents().empty()) << "the retrieval started with no events";
    EXPECT_TRUE(Connected());
}

// A changed trigger setup of a running snaplist restarts it; the new window
// comes back with the snaplist (kept in the data-set cache under its id) and
// is what the next trigger setup shows.
TEST_F(Chain, TriggerSetupOfARunningSnaplistComesBackWithIt) {
    watcher.Ignore(kTriggerSetupCaption);
    Connect();
    auto valid = [&](LONG value) {
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == value)
                return true;
        return false;
    };
    events.Clear();
    ::PostMessageW(ControlWindow(), WM_USER + 106, 1102, 0);
    ASSERT_TRUE(PumpUntil([&] { return valid(1); }, kLong)) << SeenSummary();

    events.Clear();
    {
        DialogAnswerer answer(kTriggerSetupCaption, [](HWND d) {
            ::SetDlgItemInt(d, 261, 200, FALSE);
            ::SendDlgItemMessageW(d, 277, TBM_SETPOS, TRUE, 0);
            ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        });
        ::SendMessageW(ControlWindow(), WM_USER + 167, 0, 0);
        ASSERT_EQ(answer.Answered(), 1);
    }
    ASSERT_TRUE(PumpUntil([&] { return valid(0); }, kLong)) << "the old data are no longer valid";
    events.Clear();
    ASSERT_TRUE(PumpUntil([&] { return valid(1); }, kLong)) << "restarted: " << SeenSummary();

    struct Shown {
        bool frames = false;
        UINT duration = 0;
        LRESULT share = -1;
    } shown;
    DialogAnswerer answer(kTriggerSetupCaption, [&](HWND d) {
        shown.frames = ::IsDlgButtonChecked(d, 258) == BST_CHECKED;
        shown.duration = ::GetDlgItemInt(d, 261, nullptr, FALSE);
        shown.share = ::SendDlgItemMessageW(d, 277, TBM_GETPOS, 0, 0);
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    ::SendMessageW(ControlWindow(), WM_USER + 167, 0, 0);
    ASSERT_EQ(answer.Answered(), 1);
    EXPECT_TRUE(shown.frames);
    EXPECT_EQ(shown.duration, 200u);
    EXPECT_EQ(shown.share, 0);
}
