// The real chain: QM8800Controller with the J2534 vehicle simulator behind
// it, handed to a VehicleController, driven as the OBD control drives it.
#include "ServerTestSupport.h"

#include "QM8800Comm.h"

#include "kvcom/SafeArrayData.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vehilinktest;

namespace {

// Only a drive letter is put in front, so the path must be absolute: /a/b.txt becomes Z:\a\b.txt.
// Each char is widened by itself without decoding, so the path has to be plain ASCII.
std::wstring windowsPath(std::string p) {
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(p.begin(), p.end());
}

// Every test drives data and learns the outcome from client, which records the events that arrive
// on other threads. The usual pattern is connect(), queue requests, StartDataSequence(), waitFor()
// the closing event, then read results per ECU.
class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        // scenarioFile() is virtual, and SetUp is the right place to call it: from the constructor
        // a derived fixture's override would not be reached yet. The variable is set before the
        // server exists, so it is in place whenever the simulator reads it.
        const std::string scenario = std::string(KV_SCENARIO_DIR) + "/" + scenarioFile();
        SetEnvironmentVariableA("KV_J2534_SCENARIO", narrow(windowsPath(scenario)).c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{server.create_instance(L"QM8800Comm.QM8800Controller")});
        kvcom::unique_bstr path(windowsPath(KV_SIM_DLL).c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_J2534DLLPath(path.get())});
        kvcom::unique_bstr name(L"Kelvarin Vehicle Simulator");
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_DeviceName(name.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{server.query(comm)});
        ASSERT_EQ(Hr{S_OK}, Hr{data.create_instance(L"Vehilink.VehicleController")});
        ASSERT_EQ(Hr{S_OK}, Hr{ClientSink::Create(client)});
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        ASSERT_EQ(Hr{S_OK}, Hr{data.query(cpc)});
        ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())});
        // The sink is advised before the server is attached, so events from the attachment onwards
        // are recorded. Advise asks the sink for the event interface, which
        // ClientSink::QueryExtraInterface answers.
        ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(client.get(), &cookie)});
        ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(comm.get())});
    }
    // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so data and point may still
    // be null here.
    void TearDown() override {
        if (data) {
            data->DisconnectFromVehicle();
            // The disconnect finishes with event 0x20, so the interface is released only after
            // that event or after 20 seconds. The result is ignored on purpose: a time-out must
            // not keep the rest of the clean-up from running.
            waitFor(0x20, 20000);
            data->ReleaseVehicleInterface();
        }
        if (point)
            point->Unadvise(cookie);
    }
    // Cuts each wide character down to a char, which keeps the text only for ASCII paths and
    // names.
    static std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
    // Names the car that the simulator plays. Derived fixtures override it to run the same set-up
    // against another scenario.
    virtual const char* scenarioFile() const { return "typical-can.txt"; }

    // ConnectToVehicle only starts the work; the outcome is the first argument of event 0x1F, and
    // 0x40500 is the value these tests take as success. The method returns void because the ASSERT
    // macros need that.
    void connect() {
        ASSERT_EQ(Hr{S_OK}, Hr{data->ConnectToVehicle()});
        EventRecord done{};
        ASSERT_TRUE(waitFor(0x1F, 60000, &done));
        ASSERT_EQ(0x40500, done.args[0]);
        // waitFor() also matches events recorded before it was called, and the tests compare whole
        // traces, so the events of the connection are dropped here.
        client->Clear();
    }

    // The first event with that dispid, waiting up to the time-out.
    bool waitFor(DISPID id, int milliseconds, EventRecord* out = nullptr) {
        // Events() hands out a copy, so the sink's lock is not held while searching or sleeping
        // and new events can arrive meanwhile. The counter adds up the 20 ms sleeps rather than
        // reading a clock, so the limit is approximate: 60000 means 3000 rounds.
        for (int waited = 0; waited < milliseconds; waited += 20) {
            for (const EventRecord& e : client->Events())
                if (e.id == id) {
                    // The record is written only on a match; after a time-out the caller's
                    // variable keeps its old contents.
                    if (out)
                        *out = e;
                    return true;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Members are destroyed in reverse order, so com, declared first, outlives all the interface
    // pointers below it. Keep it first.
    ComScope com;
    kvcom::com_ptr<IQM8800Comm> server;
    kvcom::com_ptr<IJ1979Comm> comm;
    kvcom::com_ptr<IJ1979Data> data;
    kvcom::com_ptr<ClientSink> client;
    kvcom::com_ptr<IConnectionPoint> point;
    DWORD cookie = 0;
};

} // namespace

TEST_F(Chain, ConnectsAndRunsAnEcuScanAndCurrentDataSequence) {
    connect();
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{data->IsConnected(&connected)});
    // The connected state comes back as 1, not as VARIANT_TRUE, which is -1. A comparison with
    // VARIANT_TRUE would fail.
    EXPECT_EQ(1, connected);

    kvcom::unique_safearray ddps = LongArray({28, 39, 40, 1});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    EventRecord end{};
    // Event 0x3 closes a sequence that is not continuous, so once it is seen the trace holds the
    // events of all three requests.
    ASSERT_TRUE(waitFor(0x3, 60000, &end));
    std::vector<std::string> trace = client->Trace();
    // The ECUs found, then each command's completion, then the end.
    std::vector<std::string> completions;
    // The scan reports each ECU with an event 4 of its own. Those are left out here because only
    // the completions have a fixed order. Searching backwards from position 0 tests the prefix
    // alone, so "4:7E8" is dropped while "14:0" would stay.
    for (const std::string& t : trace)
        if (t.rfind("4:", 0) != 0)
            completions.push_back(t);
    // The completions follow the order in which the requests were queued: 1E for the ECU scan, 5
    // for the DDP list, 6 for the values, then 3 for the end.
    EXPECT_EQ((std::vector<std::string>{"1E:40500", "5:40500", "6:40500", "3:40500"}), completions);
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "4:7E8"));
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "4:7E9"));
}

namespace {

// The vectors run parallel: index i in each belongs to the i-th DDP of the request, whichever PID
// it was decoded from.
struct Decoded {
    std::vector<VARIANT_BOOL> states;
    std::vector<VARTYPE> types;
    std::vector<double> numbers;
};

// Reads the values that the last request left for one ECU. It uses EXPECT because an ASSERT cannot
// be used in a function that returns a value.
Decoded values(IJ1979Data* data, ULONG ecu) {
    Decoded d;
    kvcom::unique_safearray states, values;
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPValuesByECU(ecu, states.put(), values.put())});
    kvcom::SafeArrayData<VARIANT_BOOL> s(states.get());
    kvcom::SafeArrayData<VARIANT> v(values.get());
    for (size_t i = 0; i < s.size(); ++i)
        d.states.push_back(s[i]);
    for (size_t i = 0; i < v.size(); ++i) {
        d.types.push_back(v[i].vt);
        // The variant's type decides which union member is valid. Anything other than VT_R4 and
        // VT_BOOL is read as a long, which also covers the VT_I4 0 that stands for a missing
        // value.
        d.numbers.push_back(v[i].vt == VT_R4     ? v[i].fltVal
                            : v[i].vt == VT_BOOL ? v[i].boolVal
                                                 : v[i].lVal);
    }
    return d;
}

} // namespace

TEST_F(Chain, DecodedValuesAreTheScenariosWithTheirTypes) {
    connect();
    // The order here fixes the indexes used below: 0 is coolant (28), 1 engine speed (39), 2
    // vehicle speed (40), 3 the MIL (1) and 4 the number of stored codes (0).
    kvcom::unique_safearray ddps = LongArray({28, 39, 40, 1, 0});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    EventRecord end{};
    ASSERT_TRUE(waitFor(0x3, 60000, &end));
    ASSERT_EQ(0x40500, end.args[0]);

    // Engine ECU: coolant 0x7B = 123 C, rpm sweeping 750..2000, speed
    // 0..60 km/h, MIL on with two stored codes.
    Decoded ecm = values(data.get(), 0x7E8);
    EXPECT_EQ((std::vector<VARIANT_BOOL>{1, 1, 1, 1, 1}), ecm.states);
    EXPECT_EQ((std::vector<VARTYPE>{VT_R4, VT_R4, VT_R4, VT_BOOL, VT_I4}), ecm.types);
    // The raw byte is scaled by 1.8 and shifted by -40, which turns the standard's A - 40 degrees
    // Celsius into Fahrenheit in one step: 123 * 1.8 - 40 = 181.4, the same as 83 C.
    EXPECT_FLOAT_EQ(123 * 1.8f - 40, static_cast<float>(ecm.numbers[0]));
    // Engine speed sweeps while the test runs, so only its range can be checked, not one value.
    EXPECT_GE(ecm.numbers[1], 750);
    EXPECT_LE(ecm.numbers[1], 2000);
    EXPECT_GE(ecm.numbers[2], 0);
    // Speed is converted to miles per hour with 0.62, so the top of the sweep is 60 * 0.62 = 37.2.
    // The extra 0.01 absorbs float rounding.
    EXPECT_LE(ecm.numbers[2], 60 * 0.62 + 0.01);
    EXPECT_EQ(1, ecm.numbers[3]);
    EXPECT_EQ(2, ecm.numbers[4]);

    // Transmission ECU: coolant 0x78 = 120 C; it reports no engine speed.
    Decoded tcm = values(data.get(), 0x7E9);
    EXPECT_FLOAT_EQ(120 * 1.8f - 40, static_cast<float>(tcm.numbers[0]));
    // Index 1 is engine speed. A value the ECU did not supply has state 0 and type VT_I4 instead
    // of the VT_R4 it has for the engine ECU, so a reader has to check the state before the type.
    EXPECT_EQ(0, tcm.states[1]);
    EXPECT_EQ(VT_I4, tcm.types[1]);

    // The supported DDPs come from the PIDs each ECU supports.
    kvcom::unique_safearray supported;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPsByECU(0x7E8, supported.put())});
    kvcom::SafeArrayData<LONG> list(supported.get());
    std::vector<LONG> ddpList(list.begin(), list.end());
    // The list may hold more DDPs than these; only the presence of each one is required, and the
    // message names the one that is missing.
    for (LONG want : {0L, 1L, 28L, 39L, 40L, 43L, 136L})
        EXPECT_NE(ddpList.end(), std::find(ddpList.begin(), ddpList.end(), want)) << want;

    LONG idType = 0, type = 0;
    kvcom::unique_bstr name;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUInfo(0x7E8, &idType, &type, name.put())});
    EXPECT_EQ(2, idType);
    EXPECT_EQ(1, type);
    EXPECT_STREQ(L"ECM1", name.c_str());
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUInfo(0x7E9, &idType, &type, name.put())});
    EXPECT_EQ(3, type);
    EXPECT_STREQ(L"TCM/ECM2", name.c_str());
}

TEST_F(Chain, BankThreeTrimsOfACarThatSendsOneTrimByteAreNotValid) {
    // The typical car answers $06 and $07 with one byte (bank 1 only): the
    // bank 3 trims decoded from a second byte were never sent.
    connect();
    // 29 and 31 come from the byte the car does send, 30 and 32 from the one it does not. 39 comes
    // from another PID and shows that the short answers do not disturb their neighbours.
    kvcom::unique_safearray ddps = LongArray({29, 30, 31, 32, 39});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    EventRecord end{};
    ASSERT_TRUE(waitFor(0x3, 60000, &end));
    ASSERT_EQ(0x40500, end.args[0]);

    Decoded ecm = values(data.get(), 0x7E8);
    EXPECT_EQ((std::vector<VARIANT_BOOL>{1, 0, 1, 0, 1}), ecm.states);
    EXPECT_EQ((std::vector<VARTYPE>{VT_R4, VT_I4, VT_R4, VT_I4, VT_R4}), ecm.types);
    EXPECT_FLOAT_EQ(0.0f, static_cast<float>(ecm.numbers[0]));    // 0x80
    // A trim is (raw - 128) * 100 / 128 percent: 0x80 is 128 and gives 0, 0x82 is 130 and gives 2
    // * 0.78125 = 1.5625.
    EXPECT_FLOAT_EQ(1.5625f, static_cast<float>(ecm.numbers[2])); // 0x82
    EXPECT_EQ(0, ecm.numbers[1]);
    EXPECT_EQ(0, ecm.numbers[3]);
}

TEST_F(Chain, ContinuousRetrievalRepeatsUntilEndDataSequenceCancels) {
    connect();
    kvcom::unique_safearray ddps = LongArray({39});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(VARIANT_TRUE)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // Each pass ends with one event 0x6. The count is made afresh from a new copy of the events in
    // each round, and three passes show that the request really repeats.
    for (int waited = 0; waited < 60000; waited += 20) {
        size_t passes = 0;
        for (const EventRecord& e : client->Events())
            passes += e.id == 0x6 ? 1 : 0;
        if (passes >= 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    // Event 0x14 reports that the cancel is complete. The events are examined only after it, when
    // the sequence has stopped adding to them.
    ASSERT_TRUE(waitFor(0x14, 60000));
    // Every pass succeeded but perhaps the one the cancel aborted; nothing
    // ended the sequence.
    std::vector<LONG> passes;
    for (const EventRecord& e : client->Events()) {
        EXPECT_NE(0x3, e.id) << "no end of sequence in continuous mode or after a cancel";
        if (e.id == 0x6)
            passes.push_back(e.args[0]);
    }
    ASSERT_GE(passes.size(), 3u);
    // The last pass is left out because the cancel may have hit it; with three passes, 0 and 1
    // must be successes. The line below allows the last one 0x40505 as well.
    for (size_t i = 0; i + 1 < passes.size(); ++i)
        EXPECT_EQ(0x40500, passes[i]);
    EXPECT_TRUE(passes.back() == 0x40500 || passes.back() == 0x40505) << passes.back();
    EXPECT_EQ(0x14, client->Events().back().id);
    // StartDataSequence refuses an empty queue with kBadState, so this result shows that nothing
    // was left over from the cancelled sequence.
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()}) << "the cancel emptied the queue";
}

TEST_F(Chain, StoredCodesAndTheVinComeThroughTheSequence) {
    connect();
    // Vehicle information type 0 is the VIN, which GetVIN returns below.
    kvcom::unique_safearray vin = LongArray({0});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestStoredDTCs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestVehicleInfoValues(vin.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    EventRecord end{};
    ASSERT_TRUE(waitFor(0x3, 60000, &end));
    EXPECT_EQ(0x40500, end.args[0]);
    // No ECU scan was queued, so no event 4 appears and the whole trace can be compared without
    // filtering.
    EXPECT_EQ((std::vector<std::string>{"9:40500", "13:40500", "3:40500"}), client->Trace());
    kvcom::unique_safearray codes;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetStoredDTCsByECU(0x7E8, codes.put())});
    ASSERT_TRUE(codes);
    kvcom::SafeArrayData<SHORT> c(codes.get());
    // A code is two packed bytes whose hex digits read like the printed code: 0x0301 is P0301 and
    // 0x0420 is P0420.
    EXPECT_EQ((std::vector<SHORT>{0x0301, 0x0420}), std::vector<SHORT>(c.begin(), c.end()));
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetVIN(text.put())});
    EXPECT_STREQ(L"1KV0A1B29A1234567", text.c_str());
}

namespace {

// One car and what its scan must find. For each ECU the inner pair holds the expected type number
// and name.
struct ProtocolCase {
    const char* scenario;
    LONG idType;
    // ECU by its address (the low byte for 29-bit identifiers).
    std::vector<std::pair<ULONG, std::pair<LONG, std::wstring>>> ecus;
};

class ChainProtocols : public Chain, public ::testing::WithParamInterface<ProtocolCase> {
protected:
    // GetParam() has a value by the time SetUp asks for the scenario, since each parameter gets a
    // fixture object of its own.
    const char* scenarioFile() const override { return GetParam().scenario; }
};

} // namespace

TEST_P(ChainProtocols, ClassifiesTheEcusTheScanFinds) {
    connect();
    kvcom::unique_safearray list;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUList(list.put())});
    ASSERT_TRUE(list);
    kvcom::SafeArrayData<ULONG> ids(list.get());
    // Equal counts, together with the check that each reported ECU is known, catch both a missing
    // ECU and an extra one.
    ASSERT_EQ(GetParam().ecus.size(), ids.size());
    for (ULONG id : ids) {
        // Neither -1 is an expected value, so an output that the call leaves unwritten fails the
        // comparison.
        LONG idType = -1, type = -1;
        kvcom::unique_bstr name;
        ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUInfo(id, &idType, &type, name.put())}) << id;
        EXPECT_EQ(GetParam().idType, idType);
        bool known = false;
        for (const auto& e : GetParam().ecus) {
            // A 29-bit identifier such as 0x18DAF110 matches the table's 0x10 by its low byte.
            // 0x7E8 has the low byte 0xE8 and matches only as a whole.
            if (e.first == (id & 0xFF) || e.first == id) {
                known = true;
                EXPECT_EQ(e.second.first, type) << std::hex << id;
                EXPECT_EQ(narrow(e.second.second), narrow(name.c_str())) << std::hex << id;
            }
        }
        EXPECT_TRUE(known) << std::hex << id;
    }
}

// The id type follows the kind of addressing: 2 for 11-bit CAN identifiers, 3 for 29-bit ones, and
// 1 for the K-line and J1850 cars. The same address 0x10 is the engine under both 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ChainProtocols,
    ::testing::Values(
        ProtocolCase{"typical-can.txt", 2, {{0x7E8, {1, L"ECM1"}}, {0x7E9, {3, L"TCM/ECM2"}}}},
        ProtocolCase{"can29-250k.txt", 3, {{0x10, {1, L"Engine"}}, {0x18, {2, L"Transmission"}}}},
        ProtocolCase{"kline-iso9141.txt", 1, {{0x10, {1, L"Engine"}}}},
        ProtocolCase{"j1850vpw.txt", 1, {{0x10, {1, L"Engine"}}}}));

namespace {

// A car whose engine ECU lists PIDs it never answers: the last request of
// every pass holds only such PIDs, and live data must go on regardless.
class ChainUnansweredPids : public Chain {
protected:
    const char* scenarioFile() const override { return "listed-never-answered.txt"; }
};

} // namespace

TEST_F(ChainUnansweredPids, ContinuousLiveDataGoesOnOverPartialPasses) {
    connect();
    // Engine speed and vehicle speed, then six PIDs the ECU lists and never
    // answers ($51 ... $5B): two requests a pass, the second one unanswered.
    kvcom::unique_safearray ddps = LongArray({39, 40, 154, 155, 156, 166, 167, 168});
    // A CAN request carries at most six PIDs, so these eight split into six and two. The first
    // request still gets its two speeds answered; the second consists only of unanswered PIDs.
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetContinuousRetrievalMode(VARIANT_TRUE)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    size_t passes = 0;
    // The limit keeps a stalled sequence from hanging the test; the assertion after the loop then
    // tells three passes from a time-out.
    for (int waited = 0; waited < 60000 && passes < 3; waited += 20) {
        passes = 0;
        for (const EventRecord& e : client->Events())
            passes += e.id == 0x6 ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(passes, 3u) << "live data stopped";
    for (const EventRecord& e : client->Events()) {
        EXPECT_NE(0x3, e.id) << "the sequence ended";
        if (e.id == 0x6) {
            // A pass with some PIDs unanswered still completes with the success value; the gaps do
            // not turn into an error for the whole pass.
            EXPECT_EQ(0x40500, e.args[0]);
        }
    }
    ASSERT_EQ(Hr{S_OK}, Hr{data->EndDataSequence()});
    ASSERT_TRUE(waitFor(0x14, 60000));
}
