// The control by ProgID against the simulator's Pax1 tester and G7 gas
// analyzer over loopback TCP (VCI mode): live mode starts the tester thread
// with its hidden window, Data List connects through the Pax1 server and
// brings live data into the record, and the connection's failures, Cancel
// and the control's end leave no thread, window or connection behind.
#include "LinkTestSupport.h"

#include "Pax1Tester.h"

#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <winsock2.h>

#include <cwchar>
#include <memory>
#include <string>

using namespace linktest;

namespace {

// What the port setters return while a connection is up. The cast is needed because the value does
// not fit a signed 32-bit HRESULT.
constexpr HRESULT kAlreadyConnected = static_cast<HRESULT>(0x8004040A);
// The title of the tester thread's hidden window, by which the tests tell whether the thread is
// there.
constexpr wchar_t kThreadWindow[] = L"KvCommPax1ThreadWindow";
constexpr wchar_t kProgressCaption[] = L"Please Wait";
constexpr int kProgressText = 1001;
// Event ids, compared with the id of each event the control fires.
constexpr DISPID kDataValid = 1, kConnectionStatus = 2, kPrintReady = 4;
constexpr DISPID kDataReady = 3;
// Command ids, posted to the control's window as WM_COMMAND.
constexpr UINT kDataList = 142, kSnapshot = 143, kDtcs = 172, kAutoMode = 191, kClear = 152;

// Turns the fixtures' slash path into one on drive Z: and adds the folder: "/src/fixtures" and
// "good" give Z:\src\fixtures\good. Characters are widened one by one, so the path has to be plain
// ASCII.
std::wstring Fixture(const char* name) {
    std::wstring path = L"Z:";
    for (const char* p = KV_PAX1_FIXTURES; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    path += L'\\';
    for (const char* p = name; *p; ++p)
        path += static_cast<wchar_t>(*p);
    return path;
}

// Searches the top-level windows of the whole desktop by title, so a window left over from another
// test would be found as well. Null means there is none.
HWND ThreadWindow() {
    return ::FindWindowW(nullptr, kThreadWindow);
}

// Watches the progress dialog as the user sees it: its texts are recorded
// as lines; it is cancelled when the test asks, else left to end by itself.
kvtest::DialogWatcher::SpecialVisitor ProgressVisitor() {
    // Returns false for any other caption, so that message boxes are not taken for the progress
    // dialog.
    return [](kvtest::DialogWatcher& watcher, HWND dialog, const std::wstring& caption) {
        if (caption != kProgressCaption)
            return false;
        // The dialog is closed with a posted IDCANCEL, as its button would do it. The word
        // "cancelled" recorded here is what the Cancel test waits for.
        if (watcher.TakeCancel(caption)) {
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            watcher.Record({caption, L"cancelled", {}}, dialog, true);
            return true;
        }
        // An empty text is not recorded, but the dialog still counts as handled and is left open
        // to end by itself.
        const std::wstring text = kvtest::WindowTextOf(::GetDlgItem(dialog, kProgressText));
        if (!text.empty())
            watcher.Record({caption, L"", {text}}, dialog, true);
        return true;
    };
}

// Hosts the control by its ProgID with its events logged. The tests post toolbar commands to its
// window and pump messages until the status, the events or the simulator show the outcome.
class Pax1Link : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    Pax1Link()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    // Winsock is started before the control is hosted, and the class object is put in place then
    // too. AfterRelease undoes both in reverse order, once the control is gone.
    void BeforeHosting() override {
        WSADATA data{};
        ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
        m_real = std::make_unique<RealClassObject>();
    }
    void AfterRelease() override {
        m_real.reset();
        ::WSACleanup();
    }

    // VCI mode on the tester's loopback port, for the tester type.
    void UseTester(testersim::Pax1Tester& tester, _TESTERTYPE type, const char* folder = "good") {
        // The tester is started first, as its port is handed to the control below. A failed ASSERT
        // in this helper only leaves the helper, not the calling test.
        ASSERT_TRUE(tester.start());
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(type)});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIIPAddress(kvcom::unique_bstr(L"127.0.0.1").get())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIPortNumber(tester.port())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(1)});
        ASSERT_EQ(Hr{S_OK},
                  Hr{control->put_Location(kvcom::unique_bstr(Fixture(folder).c_str()).get())});
    }
    // Null if the control has no IOleWindow or no window yet.
    HWND ControlWindow() {
        kvcom::com_ptr<IOleWindow> window;
        HWND hwnd = nullptr;
        if (SUCCEEDED(control.query(window)))
            window->GetWindow(&hwnd);
        return hwnd;
    }
    // The tests rely on 1 for connected and 0 for not connected. A failed call also reads as 0,
    // because the variable starts there.
    long Status() {
        _KVW_S2_CONNECTION_STATUS status{};
        control->get_ConnectionStatus(&status);
        return status;
    }
    // The status values in the order they were fired since the log was last cleared. Tests compare
    // the whole list, so an extra or repeated event fails them.
    std::vector<long> StatusEvents() {
        std::vector<long> seen;
        for (const auto& e : events.Events())
            if (e.id == kConnectionStatus) {
                EXPECT_EQ(e.vt, VT_I2);
                seen.push_back(e.value);
            }
        return seen;
    }
    // Looks back over the log as far as the last Clear. A test that waits for an event a second
    // time has to clear first, or the old one satisfies it at once.
    bool Fired(DISPID id, long value) {
        for (const auto& e : events.Events())
            if (e.id == id && e.value == value)
                return true;
        return false;
    }
    // Where the event first comes among those fired, or -1.
    long FirstAt(DISPID id, long value) {
        // DataReady is matched by its id alone; for the other events the value has to match too.
        const auto seen = events.Events();
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i].id == id && (id == kDataReady || seen[i].value == value))
                return static_cast<long>(i);
        return -1;
    }
    // The record as a text export.
    std::wstring Exported() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        // Failures give an empty text, so a check that something is absent passes on them as well.
        if (FAILED(control.query(exporter)))
            return {};
        VARIANT v;
        ::VariantInit(&v);
        if (FAILED(exporter->Export(3, &v)) || v.vt != VT_BSTR)
            return {};
        // Copied by the BSTR's own length before VariantClear frees the string.
        std::wstring text(v.bstrVal, ::SysStringLen(v.bstrVal));
        ::VariantClear(&v);
        return text;
    }
    // The live record bar's frame count ("Frame: +n    Time: ..."); -1 without one.
    long LiveFrameCount() {
        // The text is control 1002 inside the bar, which is child 225 of the control's window.
        // "Frame: +" has 8 characters, so the number starts at index 8: "Frame: +12    Time: ..."
        // gives 12, as wcstol stops at the blank.
        const std::wstring text =
            kvtest::WindowTextOf(::GetDlgItem(::GetDlgItem(ControlWindow(), 225), 1002));
        if (text.rfind(L"Frame: +", 0) != 0)
            return -1;
        return std::wcstol(text.c_str() + 8, nullptr, 10);
    }
    // A command as the toolbar gives it; the progress dialog it waits in
    // runs inside the pump.
    void Command(UINT id) { ::PostMessageW(ControlWindow(), WM_COMMAND, id, 0); }

    // Notes the texts of progress dialogs and message boxes while the test pumps; SawText and Seen
    // look them up later.
    kvtest::DialogWatcher watcher{ProgressVisitor()};

private:
    std::unique_ptr<RealClassObject> m_real;
};

// One run of the parameterised tests: the name that ends the test's name, the type set on the
// control, whether the simulator is set up as the gas analyzer, and the fixture folder for
// Location.
struct TesterCase {
    const char* name;
    _TESTERTYPE type;
    bool gasAnalyzer;
    const char* folder;
};

class Pax1LinkByTester : public Pax1Link, public ::testing::WithParamInterface<TesterCase> {};

TEST_P(Pax1LinkByTester, DataListConnectsAndBringsLiveDataUntilDisconnect) {
    const TesterCase c = GetParam();
    testersim::Pax1Tester tester(c.gasAnalyzer ? testersim::gasAnalyzerSetup()
                                               : testersim::Pax1Tester::Setup{});
    UseTester(tester, c.type, c.folder);
    // No thread before live mode. This also catches a window that an earlier test left behind,
    // which would make the next check meaningless.
    ASSERT_EQ(ThreadWindow(), nullptr);
    events.Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    EXPECT_NE(ThreadWindow(), nullptr) << "the tester thread's hidden window";
    EXPECT_FALSE(::IsWindowVisible(ThreadWindow()));
    EXPECT_TRUE(Fired(kPrintReady, 0));

    Command(kDataList);
    // Both conditions are needed: the status tells of the link, DataValid of data in the record.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 30000))
        << "status " << Status();
    EXPECT_TRUE(tester.streaming());
    // One event in all, although frames keep coming in.
    EXPECT_EQ(StatusEvents(), std::vector<long>{1}) << "fired on changes only";
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->IsConnected(&connected)});
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(watcher.SawText(L"Retrieving Live Data from Diagnostic Tester.....Please Wait"));
    // The connection's settings are refused while it is up, for the TCP port and the COM port
    // alike.
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{control->put_VCIPortNumber(1)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{control->put_COMPort(2)});
    // The frames are kept in the record's ring, which the live record bar counts.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return LiveFrameCount() >= 3; }, 20000))
        << "frame count " << LiveFrameCount();

    // Disconnect stops the tester's stream and closes the link.
    ASSERT_EQ(Hr{S_OK}, Hr{control->Disconnect()});
    // Already 0 when Disconnect returns, so nothing is pumped here. The simulator notices the stop
    // later, hence the wait below.
    EXPECT_EQ(Status(), 0);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return !tester.streaming(); }, 20000));
    EXPECT_TRUE(Fired(kDataValid, 0));

    // A second Data List connects again on the same thread.
    events.Clear();
    // The log was cleared just before, otherwise the first connection's DataValid would count for
    // this one.
    Command(kDataList);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 30000));
    // Clear ends the connection too, not only the record's contents.
    Command(kClear);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Status() == 0 && !tester.streaming(); }, 20000));

    // The control's end takes its thread and window with it.
    control.reset();
    // The test has released the control itself, so it destroys the frame as well and sets it to
    // null, which keeps the fixture from destroying it a second time.
    if (frame)
        ::DestroyWindow(frame);
    frame = nullptr;
    EXPECT_TRUE(kvtest::PumpUntil([] { return ThreadWindow() == nullptr; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Testers, Pax1LinkByTester,
                         ::testing::Values(TesterCase{"Pax1", TYPE_PAX1, false, "good"},
                                           TesterCase{"G7", TYPE_GASANALYSER, true, "g7"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pax1Link, ASilentTesterFailsTheConnectWithTheMappedTextAndStatusFiveThenZero) {
    testersim::Pax1Tester tester;
    // The simulator accepts the connection but does not answer, so the connect has to run into its
    // time limit.
    tester.setSilent(true);
    UseTester(tester, TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    // Cleared after live mode has started, so that the list below holds only what the failed
    // connect fires.
    events.Clear();
    Command(kDataList);
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return watcher.SawText(L"Unable to communicate"); }, 60000));
    // The box may be seen before the status events have arrived, so the test waits for two of them
    // before it compares the list.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return StatusEvents().size() >= 2; }, 10000));
    EXPECT_EQ(StatusEvents(), (std::vector<long>{5, 0}));
    // The wait above looked for the beginning of the message only; this checks the full text with
    // its code.
    EXPECT_TRUE(watcher.SawText(L"Unable to communicate with the tester.  Ensure the Diagnostic "
                                L"Tester is properly connected and in the proper diagnostic state "
                                L"to transfer data. (Code:  504)"));
    // The message has to come in a box titled "Error". The flag is gathered over all dialogs seen,
    // as the progress dialog is among them.
    bool boxCaption = false;
    for (const auto& seen : watcher.Seen())
        boxCaption |= seen.caption == L"Error";
    EXPECT_TRUE(boxCaption);
    EXPECT_EQ(Status(), 0);
}

TEST_F(Pax1Link, CancelEndsTheConnectWaitWithoutAnErrorAndTheLinkStaysUsable) {
    testersim::Pax1Tester tester;
    tester.setSilent(true);
    UseTester(tester, TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    events.Clear();
    // Asked for before the command, so that the visitor finds the request when it first meets the
    // dialog.
    watcher.CancelWhenOpen(kProgressCaption);
    Command(kDataList);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return watcher.SawText(L"cancelled"); }, 20000));
    EXPECT_TRUE(kvtest::PumpUntil(
        [] { return ::FindWindowW(L"#32770", kProgressCaption) == nullptr; }, 20000));
    // The open that was under way ends in its own time and hangs up; the
    // cancelled command reports nothing of it.
    EXPECT_TRUE(kvtest::PumpUntil(
        [&] { return !tester.peer().send(testersim::pax1Message(0xE0, {0})); }, 60000));
    // Checked after the hang-up, when the abandoned open can no longer bring up its error.
    EXPECT_FALSE(watcher.SawText(L"Unable to communicate"));
    EXPECT_EQ(Status(), 0);
    // The status never left 0, so there was no change to fire.
    EXPECT_TRUE(StatusEvents().empty());

    // Once the tester answers, Data List goes through on the same thread.
    tester.setSilent(false);
    // No new ActivateLiveMode: the thread that ran the cancelled connect has to serve this one.
    Command(kDataList);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 60000));
}

TEST_F(Pax1Link, ChangingTheTesterTypeEndsTheThreadAndStartsTheNewOne) {
    testersim::Pax1Tester tester;
    UseTester(tester, TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    // Kept so that the old window can be told from the new one, which bears the same title.
    const HWND first = ThreadWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_GASANALYSER)});
    // Checked without pumping: the old thread has ended by the time put_TesterType returns.
    EXPECT_FALSE(::IsWindow(first)) << "the old thread's window is gone";
    EXPECT_NE(ThreadWindow(), nullptr);
    // The Fennick tester has no Pax1 thread.
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_FENNICK)});
    EXPECT_TRUE(kvtest::PumpUntil([] { return ThreadWindow() == nullptr; }, 10000));
}

TEST_P(Pax1LinkByTester, ASnapshotUploadComesWholeWithItsProgressText) {
    const TesterCase c = GetParam();
    testersim::Pax1Tester::Setup setup =
        c.gasAnalyzer ? testersim::gasAnalyzerSetup() : testersim::Pax1Tester::Setup{};
    // Gives the Pax1 simulator a trouble code to send; the gas analyzer keeps its own set-up.
    if (!c.gasAnalyzer) {
        setup.dtcFormat = 0x16;
        setup.dtcTable = {1, 0x03, 0x00, 'P'};
    }
    testersim::Pax1Tester tester(setup);
    UseTester(tester, c.type, c.folder);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    events.Clear();
    Command(kSnapshot);
    // DataReady is the last of the three events, so once it is there the other two can be checked
    // without a further wait.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Fired(kDataReady, 0); }, 30000));
    EXPECT_TRUE(Fired(kDataValid, 1));
    EXPECT_TRUE(Fired(kPrintReady, 1));
    // DataReady last: the host files the snapshot only once its data are valid.
    EXPECT_LT(FirstAt(kDataValid, 1), FirstAt(kDataReady, 0));
    EXPECT_LT(FirstAt(kPrintReady, 1), FirstAt(kDataReady, 0));
    // The status has no fixed place among the events, so it gets its own wait.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Status() == 1; }, 10000));
    EXPECT_TRUE(
        watcher.SawText(L"Retrieving Snapshot Data from Diagnostic Tester.....Please Wait"));
    // The export shows that the upload reached the record: Lambda is a parameter of the gas
    // analyzer's data, Coolant one of the Pax1's.
    const std::wstring text = Exported();
    EXPECT_NE(text.find(c.gasAnalyzer ? L"Lambda" : L"Coolant"), std::wstring::npos) << text;
    // A snapshot is fetched once and leaves no live stream running.
    EXPECT_FALSE(tester.streaming());
}

TEST_F(Pax1Link, TroubleCodesArePolledUntilClear) {
    testersim::Pax1Tester::Setup setup;
    // The table from which the export below shows P0300.
    setup.dtcFormat = 0x16;
    setup.dtcTable = {1, 0x03, 0x00, 'P'};
    testersim::Pax1Tester tester(setup);
    UseTester(tester, TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    events.Clear();
    Command(kDtcs);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Fired(kDataValid, 1) && Status() == 1; }, 30000));
    EXPECT_TRUE(watcher.SawText(L"Retrieving DTCs Data from Diagnostic Tester.....Please Wait"));
    EXPECT_NE(Exported().find(L"P0300"), std::wstring::npos) << Exported();
    // The codes are read again after each success.
    const size_t asked = tester.peer().messages().size();
    // No command is given in between, so three or more further messages show that the control asks
    // by itself.
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return tester.peer().messages().size() > asked + 2; }, 30000));
    Command(kClear);
    // Clear disconnects and empties the record, so the code is missing from the export afterwards.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 0 && Fired(kDataValid, 0); }, 30000));
    EXPECT_EQ(Exported().find(L"P0300"), std::wstring::npos) << "the record was cleared";
}

TEST_F(Pax1Link, AutoModeStartsLiveDataAndWarnsOfUnfinishedReadinessTests) {
    testersim::Pax1Tester tester;
    UseTester(tester, TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    events.Clear();
    Command(kAutoMode);
    // The warning belongs to the OBD II status check that follows the auto mode, so the wait
    // covers both.
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return watcher.SawText(L"Not all of the OBD II"); }, 60000));
    EXPECT_TRUE(watcher.SawText(L"Auto moding the tester..Please Wait"));
    // The warning has a caption of its own, unlike the "Error" boxes of the failure tests.
    bool caption = false;
    for (const auto& seen : watcher.Seen())
        caption |= seen.caption == L"OBD II Status";
    EXPECT_TRUE(caption);
    // Live data has to run after the warning as well; the box does not end the sequence.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && tester.streaming(); }, 30000));
}

TEST_F(Pax1Link, ATesterErrorDuringLiveDataStopsAndDisconnectsWithoutABoxInVciMode) {
    testersim::Pax1Tester tester;
    UseTester(tester, TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    Command(kDataList);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 30000));
    // Cleared once live data is running, so the events below belong to the failure.
    events.Clear();
    // A stream that stops: the server reports it after its watchdog period.
    tester.setStreamMuted(true);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 0 && Fired(kDataValid, 0); }, 30000));
    // Over the serial line the same failure fires 0, 5, 0; see the last test below.
    EXPECT_EQ(StatusEvents(), std::vector<long>{0}) << "no error status in VCI mode";
    EXPECT_FALSE(watcher.SawText(L"No response")) << "no box in VCI mode";
    // The link disconnected itself: the next Data List connects afresh.
    tester.setStreamMuted(false);
    // The log was cleared after the first connect, so its DataValid does not count here.
    Command(kDataList);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 30000));
}

} // namespace

namespace {

// On the tests' tester line: the control on COM3 (the line's link end), the
// simulator's tester on COM26 at its own rate.
constexpr short kLineComPort = 3;
constexpr int kTesterComPort = 26;

// The same tests' set-up over a COM port in place of TCP: VCI mode is 0 and no address or port
// number is given.
class Pax1LinkSerial : public Pax1Link {
protected:
    void UseSerialTester(testersim::Pax1Tester& tester) {
        // The simulator opens its end of the line before the control is told of the other, so it
        // is listening when the first command comes.
        ASSERT_TRUE(tester.startSerial(kTesterComPort));
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_PAX1)});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(0)});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_COMPort(kLineComPort)});
        ASSERT_EQ(Hr{S_OK},
                  Hr{control->put_Location(kvcom::unique_bstr(Fixture("good").c_str()).get())});
    }
};

TEST_F(Pax1LinkSerial, DataListOpensTheComPortAt9600) {
    testersim::Pax1Tester tester;
    UseSerialTester(tester);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    events.Clear();
    Command(kDataList);
    // The default set-up names no rate; live data arriving shows that the control's rate matches
    // the simulator's.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 30000));
    EXPECT_TRUE(tester.streaming());
    ASSERT_EQ(Hr{S_OK}, Hr{control->Disconnect()});
    EXPECT_TRUE(kvtest::PumpUntil([&] { return !tester.streaming(); }, 20000));
}

TEST_F(Pax1LinkSerial, AutoModeTries9600Then19200) {
    testersim::Pax1Tester::Setup setup;
    // The simulator starts at 19200, so the try at 9600 gets no answer and the control has to go
    // on to the second rate.
    setup.serialBaud = 19200;
    setup.autoModeBaud = 9600; // where the server meets it after the auto mode
    testersim::Pax1Tester tester(setup);
    UseSerialTester(tester);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    events.Clear();
    Command(kAutoMode);
    // The result is kept, not asserted at once, so that a failure can print the dialogs seen. The
    // long limit leaves time for both tries.
    const bool streaming =
        kvtest::PumpUntil([&] { return Status() == 1 && tester.streaming(); }, 80000);
    std::wstring seen;
    // Caption, text and the first recorded line of each dialog, one dialog to a row.
    for (const auto& s : watcher.Seen())
        seen += s.caption + L": " + s.text + (s.lines.empty() ? L"" : L" / " + s.lines[0]) + L"\n";
    ASSERT_TRUE(streaming) << "status " << Status() << "\n"
                           << std::string(seen.begin(), seen.end());
    // The failed first try is part of the search and must not reach the user as an error.
    EXPECT_FALSE(watcher.SawText(L"Unable to communicate")) << "no error after the 9600 try";
}

TEST_F(Pax1LinkSerial, ATesterErrorDuringLiveDataIsShownWithItsText) {
    testersim::Pax1Tester tester;
    UseSerialTester(tester);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    Command(kDataList);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 1 && Fired(kDataValid, 1); }, 30000));
    events.Clear();
    // The link stays open but no more frames come, as in the VCI test above; here the user is
    // told.
    tester.setStreamMuted(true);
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] {
            return watcher.SawText(L"No response from Diagnostic Tester.  Ensure the Diagnostic "
                                   L"Tester is properly connected and in the proper diagnostic "
                                   L"state to transfer data. (Code:  511)");
        },
        30000));
    EXPECT_TRUE(kvtest::PumpUntil([&] { return StatusEvents().size() >= 2; }, 10000));
    // Status 5 comes between two zeros, where VCI mode fires a single 0 and shows no box.
    EXPECT_EQ(StatusEvents(), (std::vector<long>{0, 5, 0}))
        << "disconnected, the box, then not connected";
}

} // namespace
