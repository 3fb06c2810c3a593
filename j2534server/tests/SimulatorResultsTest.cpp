// What the client learns of each lost, late, refused, malformed or partial
// answer of the simulated car: one row per scenario, driven through the
// controller's COM face, with the completion result, the getter's result per
// ECU and a bound on the time the step took.
#include "SimulatorFixture.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using namespace qm8800::testing;

constexpr long kNoResponse = 0x40501;
constexpr long kConditions = 0x40511;
constexpr long kDeviceNotOpened = 0x40513;
constexpr HRESULT kNotRetrieved = static_cast<HRESULT>(0x8004050F);
constexpr long kAny = -1000; // the value is not checked

enum class Step {
    None,
    Ecus,
    CurrentPids,
    AllPidValues,
    StoredDtcs,
    PendingDtcs,
    Clear,
    MonitorTids,
    InfoTypes,
    Vin,
    FreezePids,
    FreezeValues
};
enum class Read {
    None,
    SupportedPids,
    ValidPids,
    StoredDtcs,
    PendingDtcs,
    ClearStatus,
    MonitorTids,
    InfoTypes,
    Vin,
    FreezePids
};

struct EcuExpect {
    ULONG ecu;
    HRESULT hr;
    long value; // a count (PIDs, codes, test ids, VIN bytes) or the clear status
    const wchar_t* error_text = nullptr; // in the getter's error information
};

// The description of the calling thread's error information, which is taken.
std::wstring TakeErrorDescription() {
    IErrorInfo* info = nullptr;
    std::wstring text;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR description = nullptr;
        if (SUCCEEDED(info->GetDescription(&description)) && description)
            text.assign(description, SysStringLen(description));
        SysFreeString(description);
        info->Release();
    }
    return text;
}

struct Row {
    const char* scenario;
    long connect;             // the connect's result
    std::vector<Step> before; // steps that must succeed first
    Step step;                // the step of the row
    long result;              // its completion result
    Read read;                // the getter read afterwards
    std::vector<EcuExpect> ecus;
    DWORD seconds;           // bound on the step's time
    const wchar_t* log_line; // a line the application log must hold, or null
};

class ResultsTest : public SimulatorTest, public ::testing::WithParamInterface<Row> {
protected:
    void TearDown() override {
        if (m_comm)
            m_comm->EnableApplicationLogging(0);
        SimulatorTest::TearDown();
    }

    static DISPID EventOf(Step step) {
        switch (step) {
        case Step::Ecus:
            return 0x4;
        case Step::CurrentPids:
            return 0x5;
        case Step::AllPidValues:
            return 0x7;
        case Step::StoredDtcs:
            return 0xA;
        case Step::PendingDtcs:
            return 0xB;
        case Step::Clear:
            return 0xC;
        case Step::MonitorTids:
            return 0xD;
        case Step::InfoTypes:
            return 0x18;
        case Step::Vin:
            return 0x19;
        case Step::FreezePids:
            return 0x16;
        case Step::FreezeValues:
            return 0x17;
        case Step::None:
            break;
        }
        return 0;
    }

    std::vector<ULONG> Ecus() {
        SAFEARRAY* list = nullptr;
        if (m_j1979->GetECUList(&list) != S_OK)
            return {};
        return Items<ULONG>(list);
    }

    static SAFEARRAY* Bytes(const std::vector<BYTE>& bytes) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        BYTE* data = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        std::copy(bytes.begin(), bytes.end(), data);
        SafeArrayUnaccessData(array);
        return array;
    }

    // Every PID some ECU listed, ascending: the walk a client makes.
    std::vector<BYTE> AllPids() {
        std::set<BYTE> pids;
        for (ULONG ecu : Ecus()) {
            SAFEARRAY* list = nullptr;
            if (m_j1979->GetCurrentPIDsByECU(ecu, &list) == S_OK)
                for (BYTE pid : Items<BYTE>(list))
                    pids.insert(pid);
        }
        return {pids.begin(), pids.end()};
    }

    std::vector<BYTE> FreezeFramePids() {
        std::set<BYTE> pids;
        for (ULONG ecu : Ecus()) {
            SAFEARRAY* list = nullptr;
            if (m_j1979->GetFreezeFramePIDsByECU(ecu, 0, &list) == S_OK)
                for (BYTE pid : Items<BYTE>(list))
                    pids.insert(pid);
        }
        pids.erase(0x02); // the code that stored the frame is not a value to ask
        return {pids.begin(), pids.end()};
    }

    HRESULT Issue(Step step) {
        switch (step) {
        case Step::Ecus:
            return m_j1979->RequestECUs();
        case Step::CurrentPids:
            return m_j1979->RequestCurrentPIDs();
        case Step::AllPidValues: {
            SAFEARRAY* pids = Bytes(AllPids());
            const HRESULT hr = m_j1979->RequestCurrentPIDValues(pids);
            SafeArrayDestroy(pids);
            return hr;
        }
        case Step::StoredDtcs:
            return m_j1979->RequestStoredDTCs();
        case Step::PendingDtcs:
            return m_j1979->RequestPendingDTCs();
        case Step::Clear:
            return m_j1979->RequestClearEmissionsInfo();
        case Step::MonitorTids:
            return m_j1979->RequestOBDMonitoringTIDs();
        case Step::InfoTypes:
            return m_j1979->RequestVehicleInfoEnums();
        case Step::Vin: {
            SAFEARRAY* items = SafeArrayCreateVector(VT_I4, 0, 1); // item 0: VIN
            const HRESULT hr = m_j1979->RequestVehicleInfoValues(items);
            SafeArrayDestroy(items);
            return hr;
        }
        case Step::FreezePids:
            return m_j1979->RequestFreezeFramePIDs(0);
        case Step::FreezeValues: {
            SAFEARRAY* pids = Bytes(FreezeFramePids());
            const HRESULT hr = m_j1979->RequestFeezeFramePIDValues(0, pids);
            SafeArrayDestroy(pids);
            return hr;
        }
        case Step::None:
            break;
        }
        return E_FAIL;
    }

    // Runs one step and returns its completion result; *ms gets its time.
    long Run(Step step, DWORD* ms) {
        const DISPID id = EventOf(step);
        size_t seen = 0;
        for (const auto& c : m_sink.Calls())
            seen += c.id == id;
        const DWORD start = GetTickCount();
        if (Issue(step) != S_OK)
            return -1;
        const long result = WaitResult(id, seen + 1);
        *ms = GetTickCount() - start;
        return result;
    }

    // The getter's result for one ECU and the value it yields.
    long ReadEcu(Read read, ULONG ecu, HRESULT* hr) {
        SAFEARRAY* a = nullptr;
        SAFEARRAY* b = nullptr;
        switch (read) {
        case Read::SupportedPids:
            *hr = m_j1979->GetCurrentPIDsByECU(ecu, &a);
            return static_cast<long>(Items<BYTE>(a).size());
        case Read::ValidPids: {
            *hr = m_j1979->GetCurrentPIDValuesByECU(ecu, &a, &b);
            const auto states = Items<VARIANT_BOOL>(a);
            if (b)
                SafeArrayDestroy(b);
            return static_cast<long>(
                std::count_if(states.begin(), states.end(), [](VARIANT_BOOL b) { return b != 0; }));
        }
        case Read::StoredDtcs:
            *hr = m_j1979->GetStoredDTCsByECU(ecu, &a);
            return static_cast<long>(Items<SHORT>(a).size());
        case Read::PendingDtcs:
            *hr = m_j1979->GetPendingDTCsByECU(ecu, &a);
            return static_cast<long>(Items<SHORT>(a).size());
        case Read::ClearStatus: {
            LONG status = 0;
            *hr = m_j1979->GetEmissionsClearStatus(ecu, &status);
            return status;
        }
        case Read::MonitorTids:
            *hr = m_j1979->GetOBDMonitoringTIDsByECU(ecu, &a);
            return static_cast<long>(Items<BYTE>(a).size());
        case Read::Vin:
            *hr = m_j1979->GetVehicleInfoValueByECU(ecu, 0, &a);
            return static_cast<long>(Items<BYTE>(a).size());
        case Read::InfoTypes:
            *hr = m_j1979->GetVehicleInfoEnumsByECU(ecu, &a);
            return static_cast<long>(Items<ULONG>(a).size());
        case Read::FreezePids:
            *hr = m_j1979->GetFreezeFramePIDsByECU(ecu, 0, &a);
            return static_cast<long>(Items<BYTE>(a).size());
        case Read::None:
            break;
        }
        *hr = E_FAIL;
        return 0;
    }

    bool StatusMessage(const std::wstring& text) {
        for (const auto& c : m_sink.Calls())
            if (c.id == 0x2 && c.text == text)
                return true;
        return false;
    }
};

// clang-format off
const Row kRows[] = {
    // A partial pass is a success: the engine ECU lists seven PIDs it never
    // answers, the last request of the walk holding only such PIDs.
    {"listed-never-answered.txt", kEnumOk, {Step::CurrentPids}, Step::AllPidValues, kEnumOk,
     Read::ValidPids, {{0x7E8, S_OK, 23}, {0x7E9, S_OK, 4}}, 15, nullptr},
    // Late answers (the engine ECU answers after the response window): its
    // answer to the ECU scan lands in the supported-PID request and is
    // dropped, so its list was not retrieved; its multi-frame answer to that
    // lands in the freeze-frame request and does not hold it for 30 s.
    {"fault-late-answer.txt", kEnumOk, {Step::Ecus}, Step::CurrentPids, kEnumOk,
     Read::SupportedPids, {{0x7E8, kNotRetrieved, 0}, {0x7E9, S_OK, 4}}, 15,
     L"Answer of ECU $7E8 to an earlier request dropped"},
    {"fault-late-answer.txt", kEnumOk, {Step::Ecus, Step::CurrentPids}, Step::FreezePids, kEnumOk,
     Read::None, {}, 10, L"Received 'first frame message' from ECU $7E8"},
    // Lost answers: "not retrieved" for the ECU that did not answer, a
    // failure when none answered, a partial pass when one request was lost.
    {"fault-silent-ecu.txt", kEnumOk, {Step::CurrentPids}, Step::StoredDtcs, kEnumOk,
     Read::StoredDtcs, {{0x7E8, S_OK, 2}, {0x7E9, kNotRetrieved, 0}}, 10,
     L"ECU $7E9 did not answer"},
    {"fault-silent-mid-scan.txt", kEnumOk, {}, Step::StoredDtcs, kNoResponse, Read::StoredDtcs,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    {"fault-drop-recover.txt", kEnumOk, {Step::CurrentPids, Step::InfoTypes, Step::StoredDtcs},
     Step::Vin, kNoResponse, Read::Vin, {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}},
     10, nullptr},
    // Walks and value reads that no ECU answered read nothing: the "no data"
    // result, and "not retrieved" from every ECU that could hold the data
    // (the ECUs fall silent after the ECU scan).
    {"fault-silent-mid-scan.txt", kEnumOk, {Step::Ecus}, Step::PendingDtcs, kNoResponse, Read::PendingDtcs,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    {"fault-silent-mid-scan.txt", kEnumOk, {Step::Ecus}, Step::FreezePids, kNoResponse, Read::FreezePids,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    {"fault-silent-mid-scan.txt", kEnumOk, {Step::Ecus}, Step::InfoTypes, kNoResponse, Read::InfoTypes,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    {"fault-silent-mid-scan.txt", kEnumOk, {Step::Ecus}, Step::Vin, kNoResponse, Read::Vin,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    {"fault-silent-mid-scan.txt", kEnumOk, {Step::Ecus}, Step::MonitorTids, kNoResponse, Read::MonitorTids,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    // A vehicle that answers, but not the walk, lacks the service: none.
    {"values-can.txt", kEnumOk, {}, Step::MonitorTids, kEnumOk, Read::MonitorTids,
     {{0x7E8, S_OK, 0}, {0x7E9, S_OK, 0}}, 10, nullptr},
    // The same walk answered: each ECU's list of the frame.
    {"typical-can.txt", kEnumOk, {}, Step::FreezePids, kEnumOk, Read::FreezePids,
     {{0x7E8, S_OK, kAny}, {0x7E9, S_OK, kAny}}, 10, nullptr},
    // A stored-code request whose mode $01 preamble went unanswered (after a
    // clear) did not read the codes; a car truly without codes reads none.
    {"fault-drop-during-health.txt", kEnumOk, {Step::StoredDtcs, Step::Clear}, Step::StoredDtcs,
     kNoResponse,
     Read::StoredDtcs, {{0x7E8, kNotRetrieved, 0}, {0x7E9, kNotRetrieved, 0}}, 10, nullptr},
    {"typical-can.txt", kEnumOk, {Step::Clear}, Step::StoredDtcs, kEnumOk, Read::StoredDtcs,
     {{0x7E8, S_OK, 0}, {0x7E9, S_OK, 0}}, 10, nullptr},
    {"typical-can.txt", kEnumOk, {}, Step::PendingDtcs, kEnumOk, Read::PendingDtcs,
     {{0x7E8, S_OK, 1}, {0x7E9, S_OK, 0}}, 10, nullptr},
    {"fault-drop-in-values-walk.txt", kEnumOk,
     {Step::CurrentPids, Step::AllPidValues, Step::AllPidValues, Step::AllPidValues,
      Step::StoredDtcs},
     Step::AllPidValues, kEnumOk, Read::ValidPids, {{0x7E8, S_OK, 17}, {0x7E9, S_OK, 2}}, 10,
     nullptr},
    // An ECU that answers the scans but none of the supported-PID walk has no
    // list: "not retrieved", not an empty one.
    {"fault-silent-after-scan.txt", kEnumOk, {Step::Ecus}, Step::CurrentPids, kEnumOk,
     Read::SupportedPids,
     {{0x7E8, kNotRetrieved, 0}, {0x7E9, S_OK, 4}}, 10, L"ECU $7E8 did not answer"},
    // Refusals.
    {"fault-negative.txt", kEnumOk, {}, Step::Clear, kConditions, Read::ClearStatus,
     {{0x7E8, S_OK, 0x22}, {0x7E9, S_OK, 0}}, 10, nullptr},
    // A refused $06 request reads as refused for that ECU; the other ECU's
    // test ids still come.
    {"fault-negative.txt", kEnumOk, {}, Step::MonitorTids, kEnumOk, Read::MonitorTids,
     {{0x7E8, kNotRetrieved, 0, L"refused"}, {0x7E9, S_OK, kAny}}, 10, nullptr},
    // Malformed answers of one ECU are dropped; the others' data stays, and
    // an ECU whose supported list was cut short still has the values it gave.
    {"fault-malformed-pids.txt", kEnumOk, {Step::CurrentPids}, Step::AllPidValues, kEnumOk,
     Read::ValidPids, {{0x7E8, S_OK, 4}, {0x7E9, S_OK, 4}}, 10,
     L"Malformed answer of ECU $7E8 dropped"},
    {"fault-truncated-vin.txt", kEnumOk, {Step::CurrentPids, Step::InfoTypes}, Step::Vin,
     kEnumOk, Read::Vin, {{0x7E8, kNotRetrieved, 0}, {0x7E9, S_OK, 17}}, 10,
     L"Malformed answer of ECU $7E8 dropped"},
    // One bad ECU does not fail the connect.
    {"fault-wrong-protocol-id.txt", kEnumOk, {}, Step::CurrentPids, kEnumOk,
     Read::SupportedPids, {{0x7E8, S_OK, 23}}, 10, L"Wrong protocol value in response: 5"},
    {"fault-datasize-large.txt", kEnumOk, {}, Step::CurrentPids, kEnumOk, Read::SupportedPids,
     {{0x7E9, S_OK, 4}}, 10, L"Invalid response message length: 5000"},
    {"fault-datasize-small.txt", kEnumOk, {}, Step::CurrentPids, kEnumOk, Read::SupportedPids,
     {{0x7E9, S_OK, 4}}, 10, L"Invalid response message length: 3"},
    // The device's own text of a failed connect reaches the client.
    {"fault-connect-error.txt", kDeviceNotOpened, {}, Step::None, 0, Read::None, {}, 0,
     L"Connect failed: Vehicle cable unplugged"},
};
// clang-format on

TEST_P(ResultsTest, EachAnswerIsReportedForWhatItIs) {
    const Row& row = GetParam();
    std::string name = std::string("results-") + row.scenario;
    name.resize(name.size() - 4);
    UseScenario(row.scenario, name);
    m_comm->EnableApplicationLogging(1);
    m_j1979->SetProtocolHint(5, 2, 0, 500000);
    ASSERT_EQ(ConnectSimulator(), row.connect);
    for (Step before : row.before) {
        DWORD ms = 0;
        ASSERT_EQ(Run(before, &ms), kEnumOk);
    }
    if (row.step != Step::None) {
        DWORD ms = 0;
        EXPECT_EQ(Run(row.step, &ms), row.result);
        EXPECT_LT(ms, row.seconds * 1000);
        for (const EcuExpect& e : row.ecus) {
            HRESULT hr = E_FAIL;
            SetErrorInfo(0, nullptr);
            const long value = ReadEcu(row.read, e.ecu, &hr);
            const std::wstring error = TakeErrorDescription();
            EXPECT_EQ(hr, e.hr) << std::hex << e.ecu;
            if (e.error_text) {
                EXPECT_NE(error.find(e.error_text), std::wstring::npos)
                    << std::hex << e.ecu << ": " << std::string(error.begin(), error.end());
            }
            if (e.value != kAny) {
                EXPECT_EQ(value, e.value) << std::hex << e.ecu;
            }
        }
    }
    if (row.log_line) {
        EXPECT_TRUE(LogHas(row.log_line));
    }
    if (row.connect == kDeviceNotOpened) {
        EXPECT_TRUE(StatusMessage(L"Vehicle cable unplugged"));
        // The connect itself is asynchronous; the next call that needs the
        // connection carries the device's reason in its error information.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(m_j1979->RequestECUs(), static_cast<HRESULT>(0x80040506));
        const std::wstring error = TakeErrorDescription();
        EXPECT_NE(error.find(L"Connect failed: Vehicle cable unplugged"), std::wstring::npos)
            << std::string(error.begin(), error.end());
        LONG protocol = 0, id_type = 0, baud = 0;
        BOOL fast = 0;
        EXPECT_EQ(m_j1979->GetProtocolInfo(&protocol, &id_type, &fast, &baud),
                  static_cast<HRESULT>(0x80040506));
        EXPECT_NE(TakeErrorDescription().find(L"Vehicle cable unplugged"), std::wstring::npos);
    }
    if (HasFailure())
        for (const auto& line : AppLog())
            std::printf("  log: %ls\n", line.c_str());
}

// The scans of a car and of the same car with one bad ECU, in one run.
class ScanTime : public ResultsTest {
protected:
    static constexpr Step kScan[] = {Step::CurrentPids, Step::AllPidValues, Step::StoredDtcs,
                                     Step::PendingDtcs, Step::MonitorTids,  Step::InfoTypes,
                                     Step::Vin};
    // Connect and every step of a scan, each step's result into *results;
    // the time it all took.
    DWORD Scan(const char* scenario, size_t connects, std::vector<long>* results) {
        UseScenario(scenario, std::string("scan-") + scenario);
        const DWORD start = GetTickCount();
        if (connects == 1) {
            m_comm->EnableApplicationLogging(1);
            m_j1979->SetProtocolHint(5, 2, 0, 500000);
            EXPECT_EQ(ConnectSimulator(), kEnumOk) << scenario;
        } else {
            EXPECT_EQ(m_j1979->ConnectToVehicle(), S_OK);
            EXPECT_EQ(WaitResult(kEvRequestConnect, connects), kEnumOk) << scenario;
        }
        for (Step step : kScan) {
            DWORD ms = 0;
            results->push_back(Run(step, &ms));
        }
        return GetTickCount() - start;
    }
};

TEST_F(ScanTime, OneEcuWithAnImpossibleLengthCostsOneNormalWait) {
    std::vector<long> results;
    const DWORD typical = Scan("typical-can.txt", 1, &results);
    EXPECT_EQ(results, std::vector<long>(std::size(kScan), kEnumOk));
    ASSERT_EQ(m_j1979->Disconnect(), S_OK);
    ASSERT_EQ(WaitResult(0x8), kEnumOk);
    results.clear();
    const DWORD large = Scan("fault-datasize-large.txt", 2, &results);
    EXPECT_EQ(results, std::vector<long>(std::size(kScan), kEnumOk));
    std::printf("scan of the typical car %lu ms, with the engine ECU's impossible lengths %lu ms\n",
                typical, large);
    EXPECT_LE(large, 2 * typical);
    // The bad ECU's answers were all dropped as malformed; the other ECU's
    // data came whole.
    EXPECT_TRUE(LogHas(L"Invalid response message length: 5000"));
    EXPECT_TRUE(LogHas(L"Malformed answer of ECU $7E8 dropped"));
    BOOL valid = TRUE;
    ASSERT_EQ(m_j1979->IsECUValid(0x7E8, &valid), S_OK);
    EXPECT_FALSE(valid);
    HRESULT hr = E_FAIL;
    EXPECT_EQ(ReadEcu(Read::Vin, 0x7E9, &hr), 17);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(ReadEcu(Read::StoredDtcs, 0x7E9, &hr), 1);
    EXPECT_EQ(hr, S_OK);
    // Only the engine ECU has monitor ids: the transmission ECU has none.
    EXPECT_EQ(ReadEcu(Read::MonitorTids, 0x7E9, &hr), 0);
    EXPECT_EQ(hr, S_OK);
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = info.param.scenario; *c && *c != '.'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ResultsTest, ::testing::ValuesIn(kRows), RowName);

} // namespace
