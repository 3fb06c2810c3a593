// The hosted control against a stand-in data server whose events come
// exactly when the test fires them: releases while an operation runs or an
// event is being delivered, cancels the data server never reports, and the
// clear-codes dialog's Cancel.
#include "ControlTestSupport.h"
#include "FakeDataServer.h"

#include <thread>

using namespace obdtest;

namespace {

constexpr WORD kClearCodes = 109;
constexpr WORD kBackToMainMenu = 112;
constexpr WORD kLeakTest = 110;
const wchar_t kClearCaption[] = L"Ruveru DUD AZ - Clear Emissions Information";
constexpr int kClearHeading = 311;

class FakeServerControl : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (HasFatalFailure())
            return;
        fake = new FakeDataServer;
        // A disconnect is reported at once, as the data server does.
        fake->onDisconnect = [this] {
            fake->connected = false;
            fake->Fire(DATAEV_OnRequestDisconnect, kResultOk);
        };
        fake->connected = false;
        ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(fake)});
        ASSERT_TRUE(fake->Advised());
        ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
        Pump();
        fake->connected = true;
    }
    void TearDown() override {
        if (control)
            control->ReleaseVehicleInterface();
        if (fake)
            fake->Release();
        HostedControl::TearDown();
    }
    // The scan's first sequence with its ECUs, ended: the ECU list is filled.
    void Scan() {
        const int started = fake->Count("StartDataSequence");
        ASSERT_EQ(Hr{S_OK}, Hr{control->ScanECUs()});
        ASSERT_EQ(fake->Count("StartDataSequence"), started + 1) << "the scan did not start";
        fake->Fire(DATAEV_OnRequestECUs, kResultOk);
        fake->Fire(DATAEV_OnCurrentDataDDPs, kResultOk);
        fake->Fire(DATAEV_OnEndDataSequence, kResultOk);
        Pump();
    }
    // True when a new scan starts, that is when the control is idle.
    bool ScanStarts() {
        const int started = fake->Count("StartDataSequence");
        control->ScanECUs();
        Pump();
        return fake->Count("StartDataSequence") == started + 1;
    }

    DialogWatcher watcher;
    FakeDataServer* fake = nullptr;
};

// Messages of the operation still queued when the host releases the data
// server find the control idle: nothing reaches for the released server, and
// a later scan on a new interface starts.
TEST_F(FakeServerControl, ReleaseDuringAnOperationLeavesItsQueuedMessagesHarmless) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->ScanECUs()});
    fake->Fire(DATAEV_OnRequestECUs, kResultOk);
    fake->Fire(DATAEV_OnCurrentDataDDPs, kResultOk);
    fake->Fire(DATAEV_OnEndDataSequence, kResultOk);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ReleaseVehicleInterface()});
    EXPECT_FALSE(fake->Advised());
    Pump();
    EXPECT_EQ(fake->Count("GetECUList"), 0);
    EXPECT_EQ(fake->Count("GetCurrentDDPsByECU"), 0);
    EXPECT_EQ(fake->Count("InitializeDataSequence"), 1);
    DWORD_PTR answer = 0;
    EXPECT_NE(
        0, ::SendMessageTimeoutW(ControlWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));

    ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(fake)});
    EXPECT_TRUE(ScanStarts());
}

// An event the data server's thread is delivering while the host releases
// the interface: the release waits until that fetch has finished with the
// server it started on, so the fetch never reaches a released one.
TEST_F(FakeServerControl, ReleaseWaitsForAnEventBeingDelivered) {
    // Monitor 0's supported, ready and complete-this-cycle items: the scan
    // asks for readiness values, and the control waits for them (step 5).
    fake->supportedDdps = {2, 5, 117};
    Scan();
    ASSERT_EQ(fake->Count("RequestCurrentDDPValues"), 1);
    ASSERT_EQ(fake->Count("StartDataSequence"), 2);

    std::atomic<bool> entered{false}, release{false};
    fake->onTickCount = [&] {
        entered = true;
        while (!release)
            ::Sleep(5);
    };
    // The server's thread reports stored codes: their fetch starts there.
    std::thread server([&] { fake->Fire(DATAEV_OnStoredDTCs, kResultOk); });
    while (!entered)
        ::Sleep(5);
    std::thread later([&] {
        ::Sleep(300);
        release = true;
    });
    ASSERT_EQ(Hr{S_OK}, Hr{control->ReleaseVehicleInterface()});
    const int fetchedWhenReleased = fake->Count("GetStoredDTCsByECU");
    later.join();
    server.join();
    EXPECT_EQ(fetchedWhenReleased, 2) << "the release returned while the fetch was still running";
    EXPECT_FALSE(fake->Advised());
    // Events fired after the release reach nothing.
    fake->onTickCount = nullptr;
    Pump();
}

// Back to the main menu while a sequence runs: the data server reports the
// end's cancel only when its engine was busy. Whether the sequence's own end
// had already come or nothing comes at all, the control does not stay in its
// cancelling state: a new scan starts afterwards.
struct ReturnCase {
    const char* name;
    bool endAlreadyQueued;
};

class ReturnToMainMenu : public FakeServerControl,
                         public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnToMainMenu, GoesOnWithoutACancelReport) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->ScanECUs()});
    if (GetParam().endAlreadyQueued)
        fake->Fire(DATAEV_OnEndDataSequence, kResultOk);
    Command(kBackToMainMenu);
    EXPECT_EQ(fake->Count("EndDataSequence"), 1);
    // No cancel report ever comes; the bounded wait is a few seconds.
    PumpUntil([] { return false; }, GetParam().endAlreadyQueued ? 200 : 6000);
    EXPECT_TRUE(ScanStarts());
}

INSTANTIATE_TEST_SUITE_P(Ends, ReturnToMainMenu,
                         ::testing::Values(ReturnCase{"SequenceEndAlreadyQueued", true},
                                           ReturnCase{"NothingComes", false}),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                             return std::string(info.param.name);
                         });

// The clear dialog's heading, where it says what it does now.
std::wstring Heading(HWND dialog) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, kClearHeading, text, 512);
    return text;
}

// Waits on the user's thread (not the dialog's) until the condition holds.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (done())
            return true;
        ::Sleep(20);
    }
    return done();
}

// Every ECU reported cleared: the recheck comes 3 s later. A Cancel in that
// window finishes the dialog at once; no recheck starts, and the control is
// idle.
TEST_F(FakeServerControl, ClearCancelBeforeTheRecheckFinishesTheDialog) {
    Scan();
    bool cleared = false, finished = false;
    std::thread user([&] {
        HWND dialog = nullptr;
        cleared = WaitFor(
            [&] {
                dialog = ::FindWindowW(nullptr, kClearCaption);
                return dialog && fake->Count("GetEmissionsClearStatus") == 2;
            },
            10000);
        if (!cleared)
            return;
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        // Well inside the 3 s before the recheck.
        finished = WaitFor([&] { return !::IsWindow(dialog); }, 1500);
        if (!finished) // let a dialog the control never finishes end all the same
            fake->Fire(DATAEV_OnCancelCompleted);
    });
    Command(kClearCodes);
    ASSERT_TRUE(PumpUntil([&] { return !::FindWindowW(nullptr, kClearCaption); }, 15000));
    user.join();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(finished) << "the dialog waited after its Cancel";
    EXPECT_EQ(fake->Count("CancelRequestInProgress"), 0) << "there was nothing to cancel";
    PumpUntil([] { return false; }, 3500);
    EXPECT_EQ(fake->Count("RequestCurrentDDPValues"), 0) << "the recheck ran after the Cancel";
    EXPECT_TRUE(ScanStarts());
}

// A Cancel while the clear runs says "Canceling..." and disables the button:
// a second Cancel does not ask the data server again. The dialog finishes
// when the cancel is reported.
TEST_F(FakeServerControl, ClearCancelWhileClearingIsAskedOnce) {
    Scan();
    fake->answerClear = false;
    bool canceling = false, disabled = false;
    int cancels = -1;
    std::thread user([&] {
        HWND dialog = nullptr;
        if (!WaitFor(
                [&] {
                    dialog = ::FindWindowW(nullptr, kClearCaption);
                    return dialog && fake->Count("RequestClearEmissionsInfo") == 1;
                },
                10000))
            return;
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        WaitFor([&] { return fake->Count("CancelRequestInProgress") == 1; }, 5000);
        canceling = WaitFor([&] { return Heading(dialog) == L"Canceling..."; }, 5000);
        disabled = !::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL));
        ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        cancels = fake->Count("CancelRequestInProgress");
        fake->Fire(DATAEV_OnCancelCompleted);
    });
    Command(kClearCodes);
    ASSERT_TRUE(PumpUntil([&] { return !::FindWindowW(nullptr, kClearCaption); }, 15000));
    user.join();
    EXPECT_TRUE(canceling);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(ScanStarts());
}

// A failure that carries no error information of its own shows its number,
// not a text the thread still held from something earlier.
TEST_F(FakeServerControl, FailureTextIsNotLeftOverErrorInformation) {
    fake->ecus.clear(); // no ECUs: the leak test cannot tell its support (E_FAIL)
    kvcom::com_ptr<ICreateErrorInfo> create;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateErrorInfo(create.put())});
    kvcom::unique_bstr stale(L"Left over from an earlier call");
    create->SetDescription(stale.get());
    kvcom::com_ptr<IErrorInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{create.query(info)});
    ::SetErrorInfo(0, info.get());
    Command(kLeakTest);
    ASSERT_TRUE(PumpUntil([&] { return watcher.SawText(L"could not be determined"); }, 15000));
    EXPECT_FALSE(watcher.SawText(L"Left over")) << "a stale text was shown";
    EXPECT_TRUE(watcher.SawText(L"80004005"));
}

// A leak test that one of two ECUs accepts shows its success alone: the
// progress line is gone with it.
TEST_F(FakeServerControl, LeakTestSuccessShowsNoDetailLines) {
    Scan();
    fake->leakResults[0x7E9] = -1;
    Command(kLeakTest);
    const std::wstring enabled = L"The Evaporative System Leak Test has been enabled.";
    ASSERT_TRUE(PumpUntil([&] { return watcher.SawText(enabled); }, 15000));
    for (const SeenWindow& s : watcher.Seen())
        if (s.text == enabled)
            EXPECT_TRUE(s.lines.empty())
                << "first line: " << std::string(s.lines[0].begin(), s.lines[0].end());
}

std::function<void()>& TickAction() {
    static std::function<void()> action;
    return action;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (TickAction())
        TickAction()();
}

// The control's failure paths while a vehicle health retrieval runs and
// while the trigger setup is open.
constexpr UINT kShowStartView = 1129;
constexpr UINT kCommStatus = 1133;
constexpr UINT kVehicleHealth = 1155;
constexpr UINT kTriggerSetup = WM_USER + 167;
constexpr int kSelectionPane = 211;
constexpr int kStartPane = 213;
const wchar_t kRetrievingCaption[] = L"Ruveru DUD AZ - Retrieving Data from Vehicle";
const wchar_t kTriggerCaption[] = L"Trigger Setup";

class FailurePaths : public FakeServerControl {
protected:
    // The template id of the one visible view window, 0 when none.
    int ShownPane() const {
        int shown = 0;
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::IsWindowVisible(w))
                shown = ::GetDlgCtrlID(w);
        return shown;
    }
    // Vehicle health from the start view; `during` runs on a second thread
    // once the retrieval's first sequence has started. Returns when the
    // retrieving-data dialog has ended; `leftWaiting` tells that it still
    // waited without a result long after `during` and had to be cancelled.
    void RunHealth(const std::function<void()>& during, bool& leftWaiting) {
        leftWaiting = false;
        ::PostMessageW(ControlWindow(), kShowStartView, 0, 0);
        Pump();
        ASSERT_EQ(ShownPane(), kStartPane);
        const int started = fake->Count("StartDataSequence");
        std::thread user([&] {
            WaitFor([&] { return fake->Count("StartDataSequence") > started; }, 20000);
            during();
            if (WaitFor([&] { return !::FindWindowW(nullptr, kRetrievingCaption); }, 15000))
                return;
            leftWaiting = true;
            if (HWND dialog = ::FindWindowW(nullptr, kRetrievingCaption))
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            ::Sleep(500);
            fake->Fire(DATAEV_OnCancelCompleted, kResultOk);
        });
        ::PostMessageW(ControlWindow(), kVehicleHealth, 0, 0);
        PumpUntil([&] { return fake->Count("StartDataSequence") > started; }, 20000);
        // The retrieval lives inside the dialog; it is over when the dialog is.
        PumpUntil([&] { return !::FindWindowW(nullptr, kRetrievingCaption); }, 20000);
        user.join();
        Pump();
    }
};

// A refused value request of a health step ends the retrieval with its error
// in the retrieving-data dialog; the steps after it do not start.
TEST_F(FailurePaths, ARefusedRequestOfAHealthStepShowsItsError) {
    Scan();
    fake->refuse["RequestCurrentDDPValues"] = static_cast<HRESULT>(0x8004050B);
    int startedBefore = 0;
    bool leftWaiting = false;
    RunHealth(
        [&] {
            startedBefore = fake->Count("StartDataSequence");
            // Step 1 ends: the support values (readiness monitors) are asked next.
            fake->Fire(DATAEV_OnEndDataSequence, kResultOk);
        },
        leftWaiting);
    EXPECT_FALSE(leftWaiting) << "the dialog waited without a result";
    EXPECT_EQ(fake->Count("RequestCurrentDDPValues"), 1);
    EXPECT_TRUE(watcher.SawText(FakeDataServer::kRefusedText)) << "the error was not shown";
    EXPECT_EQ(fake->Count("StartDataSequence"), startedBefore) << "a later step started";
    EXPECT_TRUE(ScanStarts()) << "the control was left busy";
}

// A health sequence that ends with a failure shows it in the dialog, ends
// the connection and leads to the vehicle selection view.
TEST_F(FailurePaths, AFailedHealthSequenceDisconnectsToTheVehicleSelection) {
    Scan();
    bool leftWaiting = false;
    RunHealth([&] { fake->Fire(DATAEV_OnEndDataSequence, 0x4050B); }, leftWaiting);
    EXPECT_FALSE(leftWaiting) << "the dialog waited without a result";
    EXPECT_TRUE(watcher.SawText(
        L"Failure: A read error occurred while receiving a message from the vehicle interface "
        L"device."));
    EXPECT_EQ(fake->Count("DisconnectFromVehicle"), 1);
    EXPECT_FALSE(fake->connected);
    EXPECT_EQ(ShownPane(), kSelectionPane);
}

// A lost connection while the trigger setup is open ends the dialog (the
// user did not answer it) before the loss is reported.
TEST_F(FailurePaths, ALostConnectionEndsTheTriggerSetup) {
    Scan();
    watcher.Ignore(kTriggerCaption);
    std::atomic<bool> endedByTest{false};
    std::thread user([&] {
        HWND dialog = nullptr;
        WaitFor([&] { return (dialog = ::FindWindowW(L"#32770", kTriggerCaption)) != nullptr; },
                20000);
        fake->connected = false;
        ::PostMessageW(ControlWindow(), kCommStatus, 0x40506, 0);
        // Left open, it is closed here so that the test ends all the same.
        if (!WaitFor([&] { return !::IsWindow(dialog); }, 10000)) {
            endedByTest = true;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    ::SendMessageW(ControlWindow(), kTriggerSetup, 0, 0);
    user.join();
    Pump();
    EXPECT_FALSE(endedByTest) << "the trigger setup stayed open";
    EXPECT_TRUE(watcher.SawText(L"Communication with the vehicle has been lost."));
    EXPECT_EQ(ShownPane(), kSelectionPane);
}

// A handler run by the disconnect's own wait that disconnects again (here
// a timer of the host's) finds the disconnect under way: the data server is
// asked once, and the host hears of the end once.
TEST_F(FakeServerControl, DisconnectCalledFromItsOwnWaitRunsOnce) {
    bool nestedDone = false;
    TickAction() = [&] {
        if (!nestedDone) {
            nestedDone = true;
            EXPECT_EQ(Hr{S_OK}, Hr{control->DisconnectFromVehicle()});
        }
        fake->connected = false;
        fake->Fire(DATAEV_OnRequestDisconnect, kResultOk);
    };
    fake->onDisconnect = [] { ::SetTimer(nullptr, 0, 50, &Tick); };
    events.Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{control->DisconnectFromVehicle()});
    TickAction() = nullptr;
    EXPECT_TRUE(nestedDone);
    EXPECT_EQ(fake->Count("DisconnectFromVehicle"), 1);
    int ends = 0;
    for (const Event& e : events.Events())
        if (e.id == 4 && e.value == 0)
            ++ends;
    EXPECT_EQ(ends, 1);
}

// Connecting before the control has a window would open a connect dialog
// whose start and cancel messages go nowhere: the call is refused.
TEST(ControlWithoutWindow, ConnectIsRefused) {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        kvcom::com_ptr<IObdControl> control;
        ASSERT_EQ(Hr{S_OK}, Hr{control.create_instance(L"ObdControl.ObdController")});
        FakeDataServer* fake = new FakeDataServer;
        ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(fake)});
        ::SetErrorInfo(0, nullptr);
        EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040507)}, Hr{control->ConnectToVehicle()});
        EXPECT_EQ(ErrorDescription(),
                  L"ObdControl: The application is in an abnormal or incorrect state.");
        control->ReleaseVehicleInterface();
        control.reset();
        fake->Release();
    }
    ::OleUninitialize();
}

} // namespace
