// The control by ProgID against the simulator's S2 tester over loopback TCP
// (VCI mode): live mode starts the Fennick tester thread with its hidden
// window, Get Data connects through the Fennick server's tester maintenance
// and live-data objects and reads the tester's current dataset by its type,
// and the tester's refusals and its own news end the connection with the
// mapped text (no box in VCI mode).
#include "ImportPatch.h"
#include "LinkTestSupport.h"

#include "FennickMaintenance.h"
#include "FennickPersonality.h"
#include "TesterSim.h"

#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <winsock2.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace linktest;

namespace {

using testersim::Bytes;

constexpr HRESULT kAlreadyConnected = static_cast<HRESULT>(0x8004040A);
constexpr wchar_t kThreadWindow[] = L"KvCommFennickThreadWindow";
constexpr wchar_t kProgressCaption[] = L"Please Wait";
constexpr int kProgressText = 1001;
constexpr DISPID kDataValid = 1, kConnectionStatus = 2, kDataReady = 3, kPrintReady = 4;
constexpr UINT kGetData = 147, kClear = 152;
constexpr std::uint16_t kLivePoll = 1012; // the live poll's sample request

// The tester thread's window of this process (a benchmark beside the test
// may have one of its own).
HWND ThreadWindow() {
    for (HWND w = ::FindWindowW(nullptr, kThreadWindow); w;
         w = ::FindWindowExW(nullptr, w, nullptr, kThreadWindow)) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(w, &process);
        if (process == ::GetCurrentProcessId())
            return w;
    }
    return nullptr;
}

// The timers the control's module sets, as it sets them.
struct SetTimerCall {
    HWND window;
    UINT_PTR id;
    UINT elapse;
};
std::mutex g_timerLock;
std::vector<SetTimerCall> g_timerCalls;
using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
SetTimerFn g_realSetTimer = nullptr;

UINT_PTR WINAPI RecordingSetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    {
        std::lock_guard<std::mutex> hold(g_timerLock);
        g_timerCalls.push_back({window, id, elapse});
    }
    return g_realSetTimer(window, id, elapse, proc);
}

std::vector<SetTimerCall> TimersSetOn(HWND window) {
    std::lock_guard<std::mutex> hold(g_timerLock);
    std::vector<SetTimerCall> calls;
    for (const SetTimerCall& c : g_timerCalls)
        if (c.window == window)
            calls.push_back(c);
    return calls;
}

Bytes TesterMessage(std::uint16_t code) {
    return Bytes{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
}

// Records the progress dialog's texts; runs `whileShown` once while it shows.
kvtest::DialogWatcher::SpecialVisitor ProgressVisitor(std::function<void()>* whileShown) {
    return [whileShown](kvtest::DialogWatcher& watcher, HWND dialog, const std::wstring& caption) {
        if (caption != kProgressCaption)
            return false;
        if (whileShown && *whileShown) {
            auto run = std::move(*whileShown);
            *whileShown = nullptr;
            run();
        }
        const std::wstring text = kvtest::WindowTextOf(::GetDlgItem(dialog, kProgressText));
        if (!text.empty())
            watcher.Record({caption, L"", {text}}, dialog, true);
        return true;
    };
}

class FennickLink : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    FennickLink()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override {
        WSADATA data{};
        ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
        m_real = std::make_unique<RealClassObject>();
    }
    void AfterRelease() override {
        sim.reset();
        m_real.reset();
        ::WSACleanup();
    }

    // The S2 tester of the scenario with the given current dataset, on its
    // loopback port, reached in VCI mode; live mode on.
    void UseTester(int currentId, int currentType, std::uint8_t protocol = 6) {
        std::string error;
        ASSERT_TRUE(tester.scenario.load(KV_TESTER_SCENARIO_DIR "/fennick-live.txt", error))
            << error;
        tester.scenario.currentId = currentId;
        tester.scenario.currentType = currentType;
        testersim::AnswerMaintenance(tester, protocol);
        sim = std::make_unique<testersim::TesterSim>(tester.script());
        ASSERT_TRUE(sim->start());
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_FENNICK)});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIIPAddress(kvcom::unique_bstr(L"127.0.0.1").get())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIPortNumber(sim->port())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(1)});
        events.Clear();
        ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    }
    HWND ControlWindow() {
        kvcom::com_ptr<IOleWindow> window;
        HWND hwnd = nullptr;
        if (SUCCEEDED(control.query(window)))
            window->GetWindow(&hwnd);
        return hwnd;
    }
    long Status() {
        _KVW_S2_CONNECTION_STATUS status{};
        control->get_ConnectionStatus(&status);
        return status;
    }
    std::vector<long> StatusEvents() {
        std::vector<long> seen;
        for (const auto& e : events.Events())
            if (e.id == kConnectionStatus) {
                EXPECT_EQ(e.vt, VT_I2);
                seen.push_back(e.value);
            }
        return seen;
    }
    bool Fired(DISPID id, long value = 0) {
        for (const auto& e : events.Events())
            if (e.id == id && (id == kDataReady || e.value == value))
                return true;
        return false;
    }
    // Where the event first comes among those fired, or -1.
    long FirstAt(DISPID id, long value = 0) {
        const auto seen = events.Events();
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i].id == id && (id == kDataReady || seen[i].value == value))
                return static_cast<long>(i);
        return -1;
    }
    std::wstring Exported(long format = 3) {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        if (FAILED(control.query(exporter)))
            return {};
        VARIANT v;
        ::VariantInit(&v);
        if (FAILED(exporter->Export(format, &v)) || v.vt != VT_BSTR)
            return {};
        std::wstring text(v.bstrVal, ::SysStringLen(v.bstrVal));
        ::VariantClear(&v);
        return text;
    }
    void Command(UINT id) { ::PostMessageW(ControlWindow(), WM_COMMAND, id, 0); }
    bool BoxShown() {
        for (const auto& seen : watcher.Seen())
            if (seen.caption == L"Error")
                return true;
        return false;
    }

    testersim::FennickPersonality tester;
    std::unique_ptr<testersim::TesterSim> sim;
    std::function<void()> whileProgressShows;
    kvtest::DialogWatcher watcher{ProgressVisitor(&whileProgressShows)};

private:
    std::unique_ptr<RealClassObject> m_real;
};

struct DatasetCase {
    const char* name;
    int id, type;
    const wchar_t* progress;
    const wchar_t* exported; // a text the record's export then holds; none: live polls go on
    bool ready;              // DataReady fires
};

class FennickLinkByDataset : public FennickLink,
                             public ::testing::WithParamInterface<DatasetCase> {};

TEST_P(FennickLinkByDataset, GetDataConnectsAndReadsTheCurrentDatasetByItsType) {
    const DatasetCase c = GetParam();
    UseTester(c.id, c.type);
    // The dataset's parameter list comes slowly: its text shows long enough.
    tester.controls->setDelay(1010, std::chrono::milliseconds(500));
    EXPECT_NE(ThreadWindow(), nullptr) << "the tester thread's hidden window";
    EXPECT_FALSE(::IsWindowVisible(ThreadWindow()));
    EXPECT_TRUE(Fired(kPrintReady, 0));

    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] {
            return Status() == 1 && Fired(kDataValid, 1) &&
                   (c.exported ? Exported().find(c.exported) != std::wstring::npos
                               : tester.controls->count(kLivePoll) >= 3);
        },
        40000))
        << "status " << Status() << " valid " << Fired(kDataValid, 1) << " polls "
        << tester.controls->count(kLivePoll) << "\n"
        << Exported();
    EXPECT_TRUE(watcher.SawText(c.progress));
    EXPECT_EQ(StatusEvents(), std::vector<long>{1}) << "fired on changes only";
    EXPECT_EQ(Fired(kDataReady), c.ready);
    if (c.ready) {
        // DataReady last: the host files the record only once its data are valid.
        EXPECT_LT(FirstAt(kDataValid, 1), FirstAt(kDataReady));
        EXPECT_LT(FirstAt(kPrintReady, 1), FirstAt(kDataReady));
    }
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->IsConnected(&connected)});
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{control->put_VCIPortNumber(1)});
    // Both server objects went to the tester: the maintenance object first.
    EXPECT_GE(sim->connections(), 2);
    EXPECT_GE(tester.controls->count(1000), 1u);

    Command(kClear);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Status() == 0; }, 20000));
    control.reset();
    if (frame)
        ::DestroyWindow(frame);
    frame = nullptr;
    EXPECT_TRUE(kvtest::PumpUntil([] { return ThreadWindow() == nullptr; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    Datasets, FennickLinkByDataset,
    ::testing::Values(
        DatasetCase{"Live", 0, 0, L"Retrieving Live Data from Diagnostic Tester.....Please Wait",
                    nullptr, false},
        DatasetCase{"Snapshot", 7, 2,
                    L"Retrieving Snapshot Data from Diagnostic Tester.....Please Wait", L"Battery",
                    true},
        DatasetCase{"FreezeFrame", 9, 1,
                    L"Retrieving Freeze Frame Data from Diagnostic Tester.....Please Wait",
                    L"Line pressure", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FennickLink, ATroubleCodeDatasetBringsUpperCaseCodesWithTheirGroups) {
    // The tester's trouble-code dataset: a code in lower case and one of
    // four characters, which keeps the group "N/A".
    testersim::FennickDataset codes;
    codes.id = 11;
    codes.type = 3;
    codes.ecu = "ECU-1";
    codes.mode = "Codes";
    codes.name = "Engine";
    codes.vehicle.assign(9, "x");
    codes.dtcs.push_back({"p0301", "Cylinder 1 misfire", "", 1, 0x0C, 0});
    codes.dtcs.push_back({"P030", "Short code", "", 0, 0x02, 0});
    tester.scenario.datasets.push_back(codes);
    UseTester(11, 3);
    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] { return Fired(kDataValid, 1) && Exported().find(L"P0301") != std::wstring::npos; },
        40000))
        << Exported();
    const std::wstring text = Exported();
    EXPECT_EQ(text.find(L"p0301"), std::wstring::npos);
    EXPECT_NE(text.find(L"Cylinder 1 misfire"), std::wstring::npos);
    // The five-character code's group is the (empty) text of its letter;
    // the short one keeps "N/A".
    const size_t shortLine = text.find(L"P030\t");
    ASSERT_NE(shortLine, std::wstring::npos) << text;
    const size_t end = text.find(L"\n", shortLine);
    EXPECT_NE(text.substr(shortLine, end - shortLine).find(L"N/A"), std::wstring::npos) << text;
    const size_t longLine = text.find(L"P0301");
    EXPECT_EQ(text.substr(longLine, text.find(L"\n", longLine) - longLine).find(L"N/A"),
              std::wstring::npos)
        << text;
    EXPECT_EQ(Status(), 1);
}

// A snapshot the tester reports with more samples than a record keeps
// (25000; the server asks each one of the tester, which bounds the test's
// length): the record keeps the first 24000, numbered from the trigger (the
// first sample) with the values the tester sent for each.
TEST_F(FennickLink, ASnapshotOfMoreThan24000SamplesKeepsTheFirst24000) {
    constexpr long kReported = 25000, kKept = 24000;
    testersim::FennickDataset big;
    big.id = 21;
    big.type = 2;
    big.samples = kReported;
    big.trigger = 0;
    big.interval = 100;
    big.ecu = "ECU";
    big.mode = "Mode";
    big.name = "Engine";
    big.vehicle.assign(9, "x");
    testersim::FennickParameter speed;
    speed.id = 1;
    speed.kind = 1;
    speed.format = 1;
    speed.label = "Speed";
    speed.unit = "u";
    speed.max = 100000;
    big.parameters.push_back(speed);
    for (long k = 0; k < kReported; ++k)
        big.samplesRecorded.push_back({k * 100, {std::to_string(k % 1000)}});
    tester.scenario.datasets.push_back(big);
    UseTester(21, 2);
    Command(kGetData);
    std::wstring table;
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] {
            if (!Fired(kDataReady))
                return false;
            table = Exported(4);
            return !table.empty();
        },
        85000))
        << "no snapshot; status " << Status();
    std::vector<std::wstring> lines;
    for (size_t at = 0, end; (end = table.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
        lines.push_back(table.substr(at, end - at));
    ASSERT_EQ(lines.size(), static_cast<size_t>(2 + kKept)) << lines.front();
    EXPECT_EQ(lines[0], L"Sample Time\tFrame Number\tSpeed");
    EXPECT_EQ(lines[2].substr(lines[2].find(L'\t')), L"\t0\t0.0");
    EXPECT_EQ(lines.back().substr(lines.back().find(L'\t')), L"\t23999\t99.9")
        << "the last kept sample is the 24000th the tester sent";
    EXPECT_EQ(Status(), 1);
}

TEST_F(FennickLink, ALiveDatasetIsPolledUntilClearStopsIt) {
    UseTester(0, 0);
    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] { return Status() == 1 && tester.controls->count(kLivePoll) >= 3; }, 40000));
    Command(kClear);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 0; }, 20000));
    // Once stopped the tester is polled no more.
    const std::size_t polled = tester.controls->count(kLivePoll);
    ::Sleep(600);
    kvtest::PumpUntil([] { return false; }, 300);
    EXPECT_LE(tester.controls->count(kLivePoll), polled + 1);
}

struct ButtonSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindButton(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<ButtonSearch*>(p);
    if (::GetDlgCtrlID(w) == s->id && ::IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The toolbar button with the id, among the control's descendants.
HWND ToolbarButton(HWND control, int id) {
    ButtonSearch search{id, nullptr};
    ::EnumChildWindows(control, FindButton, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(FennickLink, AfterAStopGetScreenWaitsFourSecondsBeforeItIsOfferedAgain) {
    UseTester(0, 0);
    // Out of VCI mode the Fennick group has Get Data and Get Screen (the
    // mode's change starts live mode again).
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_VCIMode(0)});
    // The stop lays the tester's group out again: the button is found anew.
    auto getScreenEnabled = [&] {
        HWND button = ToolbarButton(ControlWindow(), 187);
        return button && ::IsWindowEnabled(button);
    };
    ASSERT_TRUE(getScreenEnabled());
    Command(kClear);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !getScreenEnabled(); }, 5000));
    const DWORD stopped = ::GetTickCount();
    ASSERT_TRUE(kvtest::PumpUntil(getScreenEnabled, 10000));
    EXPECT_GE(::GetTickCount() - stopped, 3500u);
}

TEST_F(FennickLink, AProtocolOfSevenIsRefusedWithTheUpgradeText) {
    UseTester(0, 0, 7);
    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return BoxShown(); }, 40000));
    EXPECT_TRUE(kvtest::PumpUntil([&] { return StatusEvents().size() >= 2; }, 10000));
    EXPECT_EQ(StatusEvents(), (std::vector<long>{5, 0}));
    EXPECT_TRUE(watcher.SawText(L"Application software in the Diagnostic Tester is not "
                                L"compatible with this PC application.  Please upgrade the "
                                L"Diagnostic Tester software. (Code:  334)"));
    EXPECT_EQ(sim->connections(), 1) << "no live-data object went to the tester";
}

// The connect wait gives up after 90 s on timer 170 of the control's window:
// the wait's timer is read as the control sets it and its running out is
// given at once, which ends the wait with the Fennick text of 0x80040510,
// status 5 while the box shows, then 0.
TEST_F(FennickLink, TheConnectWaitGivesUpAfterNinetySecondsWithTheNoAnswerText) {
    constexpr UINT_PTR kConnectTimer = 170;
    ImportPatch patch(::GetModuleHandleA("KvLinkController.dll"), "user32.dll", "SetTimer",
                      reinterpret_cast<void*>(&RecordingSetTimer));
    ASSERT_TRUE(patch.Active()) << "the control's module imports SetTimer";
    g_realSetTimer = reinterpret_cast<SetTimerFn>(patch.Original());
    UseTester(0, 0);
    // A slow tester keeps the connect wait open.
    tester.controls->setDelay(1000, std::chrono::milliseconds(4000));
    const HWND window = ControlWindow();
    bool expired = false;
    whileProgressShows = [&] {
        expired = true;
        ::PostMessageW(window, WM_TIMER, kConnectTimer, 0);
    };
    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return expired && BoxShown(); }, 40000));
    EXPECT_TRUE(kvtest::PumpUntil([&] { return StatusEvents().size() >= 2; }, 10000));
    EXPECT_EQ(StatusEvents(), (std::vector<long>{5, 0}));
    EXPECT_TRUE(watcher.SawText(
        L"An error response was received from the Diagnostic Tester. (Code:  510)"));
    bool connectWait = false;
    for (const SetTimerCall& c : TimersSetOn(window))
        if (c.id == kConnectTimer) {
            connectWait = true;
            EXPECT_EQ(c.elapse, 90000u) << "the connect wait's bound";
        }
    EXPECT_TRUE(connectWait) << "the connect wait set no timer 170";
}

TEST_F(FennickLink, AResetDuringTheConnectWaitLeavesTheStatusAtZero) {
    UseTester(0, 0);
    // A slow tester keeps the connect wait open long enough for the host.
    tester.controls->setDelay(1000, std::chrono::milliseconds(1500));
    bool reset = false;
    whileProgressShows = [&] {
        reset = true;
        EXPECT_EQ(Hr{S_OK}, Hr{control->Reset()});
    };
    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return reset && Fired(kDataValid, 1); }, 40000))
        << Exported();
    EXPECT_EQ(Status(), 0);
    EXPECT_TRUE(StatusEvents().empty());
    EXPECT_FALSE(BoxShown());
}

struct NewsCase {
    const char* name;
    std::uint16_t code;
    bool drops;
};

class FennickLinkByNews : public FennickLink, public ::testing::WithParamInterface<NewsCase> {};

TEST_P(FennickLinkByNews, TheTestersNewsOfTheVehicleEndsLiveDataOrNot) {
    const NewsCase c = GetParam();
    UseTester(0, 0);
    Command(kGetData);
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] { return Status() == 1 && tester.controls->count(kLivePoll) >= 2; }, 40000));
    events.Clear();
    tester.controls->sendAfter(kLivePoll, {TesterMessage(c.code)});
    if (c.drops) {
        // The link disconnects itself; in VCI mode the control reports it
        // with no box and stops its tester.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return Status() == 0; }, 20000));
        EXPECT_EQ(StatusEvents(), std::vector<long>{0});
        const std::size_t polled = tester.controls->count(kLivePoll);
        kvtest::PumpUntil([] { return false; }, 1000);
        EXPECT_LE(tester.controls->count(kLivePoll), polled + 1) << "live data end";
        EXPECT_FALSE(BoxShown());
    } else {
        const std::size_t before = tester.controls->count(kLivePoll);
        EXPECT_TRUE(kvtest::PumpUntil(
            [&] { return tester.controls->count(kLivePoll) >= before + 5; }, 20000))
            << "live data go on";
        EXPECT_FALSE(BoxShown());
        EXPECT_EQ(Status(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(News, FennickLinkByNews,
                         ::testing::Values(NewsCase{"Deselected3001", 3001, true},
                                           NewsCase{"Stopped3000", 3000, true},
                                           NewsCase{"Other3002", 3002, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
