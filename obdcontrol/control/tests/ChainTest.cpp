// The control on the real chain: QM8800Controller with the J2534 vehicle
// simulator DLL, handed to a VehicleController, handed to the hosted
// control. A watcher thread answers the control's dialogs as a user would.
#include "ControlTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace obdtest;

namespace {

constexpr int kLong = 90000;
const wchar_t kRetrievingCaption[] = L"Ruveru DUD AZ - Retrieving Data from Vehicle";
constexpr UINT_PTR kProbeTimer = 77;

std::vector<BYTE> StreamBytes(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return bytes;
}

// While the retrieving-data dialog is open, runs an action once on the test
// thread (inside the dialog's own message loop).
struct WhileRetrieving {
    static WhileRetrieving*& Current() {
        static WhileRetrieving* current = nullptr;
        return current;
    }
    std::function<void()> action;
    bool done = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        WhileRetrieving* self = Current();
        if (!self || self->done || !::FindWindowW(nullptr, kRetrievingCaption))
            return;
        self->done = true;
        ::KillTimer(nullptr, id);
        self->action();
    }
};

class Chain : public HostedControl {
protected:
    void SetUp() override {
        UseScenario("typical-can.txt");
        HostedControl::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Hr{S_OK}, Hr{server.create_instance(L"QM8800Comm.QM8800Controller")});
        kvcom::unique_bstr path(WindowsPath(KV_SIM_DLL).c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_J2534DLLPath(path.get())});
        kvcom::unique_bstr name(L"Kelvarin Vehicle Simulator");
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_DeviceName(name.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{server.query(comm)});
        ASSERT_EQ(Hr{S_OK}, Hr{data.create_instance(L"Vehilink.VehicleController")});
        ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(comm.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(data.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
        Pump();
    }
    void TearDown() override {
        if (control)
            control->DisconnectFromVehicle();
        if (control)
            control->ReleaseVehicleInterface();
        if (data)
            data->ReleaseVehicleInterface();
        data.reset();
        comm.reset();
        server.reset();
        HostedControl::TearDown();
    }
    static void UseScenario(const char* file) {
        const std::string path = std::string(KV_SCENARIO_DIR) + "/" + file;
        ::SetEnvironmentVariableW(L"KV_J2534_SCENARIO", WindowsPath(path).c_str());
    }
    bool Connected() {
        BOOL connected = FALSE;
        return SUCCEEDED(control->IsConnected(&connected)) && connected;
    }
    // The connection events in order: -1 for a connect, 0 for a loss or end.
    std::vector<LONG> ConnectionEvents() const {
        std::vector<LONG> out;
        for (const Event& e : events.Events())
            if (e.id == 4) {
                EXPECT_EQ(e.vt, VT_BOOL);
                out.push_back(e.value);
            }
        return out;
    }
    void Connect() {
        ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
        ASSERT_TRUE(Connected()) << "connect dialog texts: " << SeenSummary();
        ASSERT_FALSE(ConnectionEvents().empty());
        EXPECT_EQ(ConnectionEvents().back(), -1);
        Pump();
    }
    std::string SeenSummary() const {
        std::string out;
        for (const SeenWindow& s : watcher.Seen()) {
            out += "[" + std::string(s.caption.begin(), s.caption.end()) + ": " +
                   std::string(s.text.begin(), s.text.end()) + "]";
        }
        return out;
    }
    // Vehicle health through the control's own command; true once DataReady came.
    // 206 from the start view; 164 refreshes the vehicle health view.
    bool RetrieveHealth(WORD command = 206) {
        events.Clear();
        Command(command);
        return PumpUntil([&] { return events.Has(2); }, kLong);
    }
    std::wstring RecordType() {
        kvcom::com_ptr<IDiagnosticResult> result;
        kvcom::unique_bstr text;
        if (SUCCEEDED(control.query(result)))
            result->GetRecordType(text.put());
        return text.c_str();
    }

    DialogWatcher watcher;
    kvcom::com_ptr<IQM8800Comm> server;
    kvcom::com_ptr<IJ1979Comm> comm;
    kvcom::com_ptr<IJ1979Data> data;
};

TEST_F(Chain, ConnectsScansRetrievesSavesReloadsAndDisconnects) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    // DataValid (TRUE) and PrintReady (TRUE) come as VT_BOOL 1, then DataReady.
    std::vector<Event> fired = events.Events();
    auto has = [&](DISPID id, LONG value) {
        for (const Event& e : fired)
            if (e.id == id && e.vt == VT_BOOL && e.value == value)
                return true;
        return false;
    };
    EXPECT_TRUE(has(1, 1));
    EXPECT_TRUE(has(3, 1));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    kvcom::unique_bstr maker, expectedMaker;
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetEquipmentMfg(maker.put())});
    data->GetInterfaceDeviceMfgName(expectedMaker.put());
    EXPECT_STREQ(maker.c_str(), expectedMaker.c_str()) << "read again when the capture ended";

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> first;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, first.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(first.get(), TRUE)});
    const std::vector<BYTE> saved = StreamBytes(first.get());
    ASSERT_GT(saved.size(), 200u);
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});

    // Loading the record back and saving again gives the same bytes: the
    // data set, ECU lists and header were reloaded as they were.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(first.get())});
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
    kvcom::com_ptr<IStream> second;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, second.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(second.get(), TRUE)});
    EXPECT_EQ(StreamBytes(second.get()), saved);

    // IPersistStorage keeps the same bytes as the stream "Contents".
    kvcom::com_ptr<ILockBytes> bytes;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())});
    kvcom::com_ptr<IStorage> storage;
    ASSERT_EQ(Hr{S_OK}, Hr{::StgCreateDocfileOnILockBytes(
                            bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                            storage.put())});
    kvcom::com_ptr<IPersistStorage> persistStorage;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persistStorage)});
    ASSERT_EQ(Hr{S_OK}, Hr{persistStorage->Save(storage.get(), FALSE)});
    persistStorage->SaveCompleted(nullptr);
    kvcom::com_ptr<IStream> contents;
    ASSERT_EQ(Hr{S_OK},
              Hr{storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                     contents.put())});
    EXPECT_EQ(StreamBytes(contents.get()), saved);
    contents.reset();
    EXPECT_EQ(Hr{S_OK}, Hr{persistStorage->Load(storage.get())});

    events.Clear();
    EXPECT_EQ(Hr{S_OK}, Hr{control->DisconnectFromVehicle()});
    EXPECT_FALSE(Connected());
    EXPECT_EQ(ConnectionEvents(), std::vector<LONG>{0});
}

TEST_F(Chain, ClearsCodesAndEnablesTheLeakTest) {
    Connect();
    Command(109); // Clear Codes: the dialog asks, the watcher confirms
    ASSERT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"All emissions-related ECUs were cleared."); }, kLong))
        << SeenSummary();
    Command(110); // On-Board Controls: the leak test
    ASSERT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"The Evaporative System Leak Test has been enabled."); },
        kLong))
        << SeenSummary();
    EXPECT_TRUE(Connected());
}

TEST_F(Chain, ASecondRequestWhileOneRunsIsRefused) {
    Connect();
    HRESULT scanned = E_UNEXPECTED;
    std::wstring text;
    WhileRetrieving probe{[&] {
        ::SetErrorInfo(0, nullptr);
        scanned = control->ScanECUs();
        text = ErrorDescription();
    }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    ASSERT_TRUE(probe.done);
    // ScanECUs reports its failure itself (here the retrieving-data dialog
    // is open, so no message box) and leaves the text as error information.
    EXPECT_EQ(Hr{S_OK}, Hr{scanned});
    EXPECT_EQ(text, L"ObdControl: A previous request is still in progress.");
}

// Vehicle information reads every ECU's calibration ids and verification
// numbers; they travel with the record, and the view is shown again later
// without a second retrieval.
TEST_F(Chain, VehicleInformationReadsCalibrationsIntoTheRecord) {
    Connect();
    events.Clear();
    Command(111);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(2); }, kLong)) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Info");
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
    const std::vector<BYTE> saved = StreamBytes(record.get());
    auto holds = [&](std::vector<BYTE> piece) {
        return std::search(saved.begin(), saved.end(), piece.begin(), piece.end()) != saved.end();
    };
    // Calibration ids are 16-byte blocks (the text padded with zeros), the
    // verification numbers 4 bytes each, from both ECUs.
    for (const char* id : {"KVECM0901A", "KVECMOBD01", "KVTCM0902B"}) {
        std::vector<BYTE> block(16, 0);
        std::copy(id, id + std::strlen(id), block.begin());
        EXPECT_TRUE(holds(block)) << id;
    }
    for (std::vector<BYTE> cvn :
         {std::vector<BYTE>{0x1A, 0x2B, 0x3C, 0x4D}, std::vector<BYTE>{0x5E, 0x6F, 0x70, 0x81},
          std::vector<BYTE>{0x0B, 0xAD, 0xF0, 0x0D}})
        EXPECT_TRUE(holds(cvn)) << int(cvn[0]);

    // Back to the start view and to the information again: no retrieval.
    Command(112);
    Pump();
    events.Clear();
    const size_t dialogs = watcher.Seen().size();
    Command(111);
    Pump();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Info");
    EXPECT_FALSE(events.Has(2));
    EXPECT_EQ(watcher.Seen().size(), dialogs);
}

// A snaplist run records frames continuously: its first valid data reach the
// host once, a save finishes the recording and stamps the record, the record
// reloads into the same bytes, and the start view ends the run.
TEST_F(Chain, SnaplistRunRecordsFramesIntoTheRecord) {
    constexpr UINT kRunSnaplist = WM_USER + 106;
    Connect();
    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    auto validCount = [&] {
        int n = 0;
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                ++n;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return validCount() > 0; }, kLong)) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");
    // More frames come in; DataValid (TRUE) stays the one of the first batch.
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(validCount(), 1);

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    events.Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    std::vector<std::pair<DISPID, LONG>> fired;
    for (const Event& e : events.Events())
        fired.emplace_back(e.id, e.value);
    const std::vector<std::pair<DISPID, LONG>> finished{{3, 1}, {1, 1}, {3, 1}};
    EXPECT_EQ(fired, finished) << "PrintReady, DataValid, PrintReady (all TRUE)";
    DATE stamp = 0;
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
    EXPECT_GT(stamp, 40000.0);
    const std::vector<BYTE> saved = StreamBytes(record.get());

    // A recording holds its frames: the saved record reloads and saves again
    // byte for byte, and a second save of the same stopped data too.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");
    kvcom::com_ptr<IStream> again;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, again.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(again.get(), TRUE)});
    EXPECT_EQ(StreamBytes(again.get()), saved);

    // Leaving for the start view; the vehicle still answers a new request.
    Command(112);
    EXPECT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ"; }, kLong));
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

// A snaplist the control does not know is refused with its text; the start
// view stays usable.
TEST_F(Chain, AnUnknownSnaplistIsReported) {
    Connect();
    ::SendMessageW(ControlWindow(), WM_USER + 106, 4711, 0);
    EXPECT_TRUE(watcher.SawText(L"The configuration file for the selected snaplist no longer "
                                L"exists."))
        << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    EXPECT_TRUE(Connected());
}

// Monitors not complete after the connect scan: the warning shows once per
// connection. Its check box turns the property off and tells the host, and
// then no later connect warns.
class ChainReadiness : public Chain, public ::testing::WithParamInterface<bool> {};

TEST_P(ChainReadiness, WarnsOncePerConnectionUntilSwitchedOff) {
    const bool tick = GetParam();
    const wchar_t warning[] = L"Not all of the OBD II I/M Readiness Tests have completed";
    auto warnings = [&] {
        int n = 0;
        for (const SeenWindow& s : watcher.Seen())
            if (s.text.find(warning) != std::wstring::npos)
                ++n;
        return n;
    };
    UseScenario("readiness-incomplete.txt");
    if (tick)
        watcher.TickWhenOpen(352);
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return warnings() == 1; }, kLong)) << SeenSummary();
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(warnings(), 1);
    std::vector<LONG> switched;
    for (const Event& e : events.Events())
        if (e.id == 6) {
            EXPECT_EQ(e.vt, VT_BOOL);
            switched.push_back(e.value);
        }
    EXPECT_EQ(switched, tick ? std::vector<LONG>{0} : std::vector<LONG>{});
    BOOL enabled = -5;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_ReadinessTestWarningEnabled(&enabled)});
    EXPECT_EQ(enabled, tick ? FALSE : TRUE);
    EXPECT_TRUE(Connected());

    control->DisconnectFromVehicle();
    Connect();
    if (!tick) {
        EXPECT_TRUE(PumpUntil([&] { return warnings() == 2; }, kLong)) << SeenSummary();
    }
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(warnings(), tick ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Monitors, ChainReadiness, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SwitchedOff" : "LeftOn");
                         });

// "Vehicle Select" while connected asks first: Yes ends the connection and
// shows the vehicle selection, No keeps both.
struct SelectCase {
    int answer;
    bool connectedAfter;
};

class ChainVehicleSelect : public Chain, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ChainVehicleSelect, AsksBeforeEndingTheConnection) {
    const SelectCase& c = GetParam();
    Connect();
    watcher.AnswerWith(c.answer);
    events.Clear();
    Command(108);
    EXPECT_TRUE(watcher.SawText(L"Do you want to terminate communication with the vehicle?"))
        << SeenSummary();
    PumpUntil([&] { return Connected() == c.connectedAfter; }, kLong);
    Pump();
    EXPECT_EQ(Connected(), c.connectedAfter);
    EXPECT_EQ(ConnectionEvents(), c.connectedAfter ? std::vector<LONG>{} : std::vector<LONG>{0});
    watcher.AnswerWith(IDOK);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChainVehicleSelect,
                         ::testing::Values(SelectCase{IDOK, false}, SelectCase{7, true}),
                         [](const ::testing::TestParamInfo<SelectCase>& info) {
                             return std::string(info.param.connectedAfter ? "No" : "Yes");
                         });

// From the start view an existing vehicle health view is shown again when the
// user does not want it refreshed: nothing is retrieved, and the host hears
// DataValid, PrintReady, DataValid, PrintReady with the data's validity. Yes
// retrieves anew.
TEST_F(Chain, VehicleHealthShownAgainWithoutARefresh) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    Command(112);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ"; }, kLong));
    watcher.AnswerWith(7);
    events.Clear();
    Command(206);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ Vehicle Health"; }, kLong));
    Pump();
    EXPECT_TRUE(watcher.SawText(L"Do you want to refresh Vehicle Health data?")) << SeenSummary();
    std::vector<std::pair<DISPID, LONG>> fired;
    for (const Event& e : events.Events())
        fired.emplace_back(e.id, e.value);
    const std::vector<std::pair<DISPID, LONG>> shownAgain{{1, 1}, {3, 1}, {1, 1}, {3, 1}};
    EXPECT_EQ(fired, shownAgain);
    EXPECT_FALSE(::FindWindowW(nullptr, kRetrievingCaption));

    watcher.AnswerWith(IDOK);
    Command(112);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ"; }, kLong));
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

// A record loaded while a retrieval fills the data set would pull the ECU
// lists from under it: Load is refused until the operation has ended.
TEST_F(Chain, LoadWhileAnOperationRunsIsRefused) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
    const std::vector<BYTE> saved = StreamBytes(record.get());

    HRESULT loaded = E_UNEXPECTED;
    std::wstring text;
    WhileRetrieving probe{[&] {
        ::SetErrorInfo(0, nullptr);
        loaded = persist->Load(record.get());
        text = ErrorDescription();
    }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    EXPECT_TRUE(RetrieveHealth(164)) << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    ASSERT_TRUE(probe.done);
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040507)}, Hr{loaded});
    EXPECT_EQ(text, L"ObdControl: The application is in an abnormal or incorrect state.");
    // Refused before reading: the stream is where it was, and once idle the
    // same record loads.
    EXPECT_EQ(StreamBytes(record.get()), saved);
    EXPECT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
}

// The vehicle health values are the one retrieval that lets the data server
// reconnect on its own: a request the vehicle misses there is sent again
// after a reconnect (a second ISO 15765 connect in the device's call log),
// and the retrieval still ends with its data.
TEST_F(Chain, HealthRetrievalReconnectsAfterAMissedRequest) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring log = std::wstring(folder) + L"obdctl-reconnect-calls.log";
    ::DeleteFileW(log.c_str());
    ::SetEnvironmentVariableW(L"KV_J2534_LOG", log.c_str());
    UseScenario("fault-drop-during-health.txt");
    Connect();
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
    EXPECT_FALSE(watcher.SawText(L"Lost communication")) << SeenSummary();
    EXPECT_TRUE(Connected());
    control->DisconnectFromVehicle();
    ::SetEnvironmentVariableW(L"KV_J2534_LOG", nullptr);

    std::string calls;
    if (FILE* f = ::_wfopen(log.c_str(), L"rb")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            calls.append(buffer, got);
        std::fclose(f);
    }
    ::DeleteFileW(log.c_str());
    int canConnects = 0;
    for (size_t at = calls.find("PassThruConnect("); at != std::string::npos;
         at = calls.find("PassThruConnect(", at + 1))
        if (calls.compare(calls.find("ProtocolID=", at), 13, "ProtocolID=6,") == 0)
            ++canConnects;
    EXPECT_EQ(canConnects, 2) << "one connect and one reconnect on ISO 15765";
}

// A disconnect while the retrieving-data dialog waits for values ends the
// operation with its text in that dialog; the next connect works.
TEST_F(Chain, DisconnectDuringRetrievalEndsItAndALaterConnectWorks) {
    Connect();
    WhileRetrieving probe{[&] { control->DisconnectFromVehicle(); }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    events.Clear();
    Command(206);
    ASSERT_TRUE(
        PumpUntil([&] { return probe.done && !::FindWindowW(nullptr, kRetrievingCaption); }, kLong))
        << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(ConnectionEvents().empty());
    EXPECT_EQ(ConnectionEvents().back(), 0);
    EXPECT_TRUE(watcher.SawText(L"Failure: There is no connection with the vehicle."))
        << SeenSummary();
    Connect();
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

// Faults of the vehicle side reach the user as texts in the operation's
// dialog, the window thread keeps answering, and a later connect on the
// typical car works.
struct FaultCase {
    const char* scenario;
    const wchar_t* connectText; // the connect dialog's failure, or null when it connects
    bool healthData;            // vehicle health still ends with its data
    const wchar_t* clearText;   // texts of the clear-codes dialog (result, then a detail line)
    const wchar_t* clearLine;
    const wchar_t* leakText;
};

class ChainFault : public Chain, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ChainFault, ReportsAndRecovers) {
    const FaultCase& fault = GetParam();
    UseScenario(fault.scenario);
    EXPECT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    Pump();
    EXPECT_EQ(Connected(), fault.connectText == nullptr) << SeenSummary();
    if (fault.connectText) {
        EXPECT_TRUE(watcher.SawText(fault.connectText)) << SeenSummary();
        const std::vector<LONG> connection = ConnectionEvents();
        EXPECT_TRUE(std::find(connection.begin(), connection.end(), -1) == connection.end());
    } else {
        events.Clear();
        Command(206);
        const bool data = PumpUntil(
            [&] {
                return events.Has(2) || watcher.SawText(L"Failure") ||
                       watcher.SawText(L"Lost communication");
            },
            kLong);
        EXPECT_TRUE(data) << "the retrieval ended neither with data nor with a text";
        EXPECT_EQ(events.Has(2), fault.healthData) << SeenSummary();
        EXPECT_TRUE(PumpUntil([&] { return !::FindWindowW(nullptr, kRetrievingCaption); }, kLong));
        Command(109);
        EXPECT_TRUE(PumpUntil([&] { return watcher.SawText(fault.clearText); }, kLong))
            << SeenSummary();
        EXPECT_TRUE(watcher.SawText(fault.clearLine)) << SeenSummary();
        Command(110);
        EXPECT_TRUE(PumpUntil([&] { return watcher.SawText(fault.leakText); }, kLong))
            << SeenSummary();
        EXPECT_TRUE(Connected()) << SeenSummary();
    }
    // The window thread still answers at once.
    DWORD_PTR answer = 0;
    EXPECT_NE(
        0, ::SendMessageTimeoutW(ControlWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    control->DisconnectFromVehicle();
    UseScenario("typical-can.txt");
    Connect();
}

const wchar_t kNotAllCleared[] = L"Emissions information could not be cleared in all ECUs.";

INSTANTIATE_TEST_SUITE_P(
    VehicleSide, ChainFault,
    ::testing::Values(
        // No ECU answers anything: the connect fails.
        FaultCase{"fault-bus-silent.txt", L"Failure: There is no connection with the vehicle.",
                  false, nullptr, nullptr, nullptr},
        // Both ECUs answer the connect's probes, then fall silent during the scan.
        FaultCase{"fault-silent-mid-scan.txt",
                  L"Lost communication with vehicle.  Vehicle did not respond within a timeout "
                  L"period.",
                  false, nullptr, nullptr, nullptr},
        // The transmission ECU drops out after the scan's first requests.
        FaultCase{"fault-silent-ecu.txt", nullptr, true, kNotAllCleared,
                  L"Error: No response from ECU",
                  L"The Evaporative System Leak Test has been enabled."},
        // Negative responses to $04, $06, $08 and $09.
        FaultCase{"fault-negative.txt", nullptr, true, kNotAllCleared,
                  L"Vehicle state may prevent clearing of emissions info.",
                  L"The Evaporative System Leak Test is not supported by the emissions-related "
                  L"ECUs on this vehicle."}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        std::string n = info.param.scenario;
        n = n.substr(0, n.find('.'));
        for (char& c : n)
            if (c == '-')
                c = '_';
        return n;
    });

} // namespace
