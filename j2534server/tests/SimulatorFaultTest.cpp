// Faults of the simulated vehicle and of the vendor DLL: the server reports
// them with the right results and keeps working.
#include "SimulatorFixture.h"

namespace {

using namespace qm8800::testing;

// Results as the events carry them, without the failure bit of an HRESULT.
// KeepAliveNoticesAVehicleThatStoppedAnswering shows both forms: kLost is 0x40506 in the event and
// 0x80040506 as a return value.
constexpr long kNoResponse = 0x40501;
constexpr long kAborted = 0x40505;
constexpr long kLost = 0x40506;
constexpr long kWriteFailed = 0x4050C;
constexpr long kException = 0x4050D;
constexpr long kNotOpened = 0x40513;
constexpr DISPID kEvCurrentPids = 0x5;
constexpr DISPID kEvCommStatusChange = 0x1;
constexpr DISPID kEvCancel = 0x9;

// The zero-based byte vector for a PID list. The data pointer may be used only between the access
// and the unaccess call.
SAFEARRAY* Pids(std::initializer_list<BYTE> bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    BYTE* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    std::copy(bytes.begin(), bytes.end(), data);
    SafeArrayUnaccessData(array);
    return array;
}

std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Each test adds its own fault lines to the typical CAN car. No connect happens in SetUp, because
// the fault has to be in the scenario before it.
class FaultTest : public SimulatorTest {
protected:
    // Connects with extra scenario lines and returns the connect's result. Logging is switched on
    // before the connect, so LogHas also finds the lines that the connect itself writes.
    long ConnectCan(const std::string& extra) {
        UseVariant("typical-can.txt", extra, TestName());
        m_comm->EnableApplicationLogging(1);
        m_j1979->SetProtocolHint(5, 2, 0, 500000);
        return ConnectSimulator();
    }
    void TearDown() override {
        // m_comm is empty after ReleaseDuringARequestStopsTheWorkerAndUnloadsTheDll, which
        // releases it itself.
        if (m_comm)
            m_comm->EnableApplicationLogging(0);
        // The base class comes last, since logging is switched off through the object it looks
        // after.
        SimulatorTest::TearDown();
    }
};

// A structured exception raised inside the vendor's DLL during the first
// request after the connect: an access violation, or a C++ exception of a DLL
// built by another compiler (code E06D7363). That request fails, the next works.
struct DllFault {
    // Serves as the suffix of the test's name and as part of the scenario's and log's file names,
    // so it must be unique and made of letters, digits or underscores.
    const char* name;
    // A scenario line, written into the test's own scenario file by UseVariant.
    const char* fault;
    // Part of a log line; LogHas searches for it as a substring.
    const wchar_t* log_line;
};

class DllFaultTest : public FaultTest, public ::testing::WithParamInterface<DllFault> {};

TEST_P(DllFaultTest, FailsOneRequestOnly) {
    // TestName would not do here: the name of a parameterized test contains a slash, which would
    // act as a folder in the file path.
    UseVariant("typical-can.txt", GetParam().fault, std::string("dll-") + GetParam().name);
    m_comm->EnableApplicationLogging(1);
    m_j1979->SetProtocolHint(5, 2, 0, 500000);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    // The exception ends as the result of this one request; the process and the connection survive
    // it.
    EXPECT_EQ(WaitResult(kEvCurrentPids), kException);
    EXPECT_TRUE(LogHas(GetParam().log_line));
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    // The second 0x5 event, as the first is the failed request's.
    EXPECT_EQ(WaitResult(kEvCurrentPids, 2), kEnumOk);
    SAFEARRAY* pids = nullptr;
    ASSERT_EQ(m_j1979->GetCurrentPIDsByECU(0x7E8, &pids), S_OK);
    EXPECT_FALSE(Items<BYTE>(pids).empty());
}

// The count behind "after" lets the calls made by the connect pass, so the fault hits the first
// request. If the connect comes to make more or fewer calls of that function, these counts have to
// change with it.
const DllFault kDllFaults[] = {
    {"AccessViolationInWrite", "fault call PassThruWriteMsgs access_violation after 1 times 1",
     L"Exception in call to J2534 DLL: PassThruWriteMsgs"},
    {"CxxExceptionInWrite", "fault call PassThruWriteMsgs exception E06D7363 after 1 times 1",
     L"Exception in call to J2534 DLL: PassThruWriteMsgs"},
    {"CxxExceptionInIoctl", "fault call PassThruIoctl exception E06D7363 after 2 times 1",
     L"Exception in call to J2534 DLL: PassThruIoctl"},
};

// Without the name function the tests would be numbered 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Raised, DllFaultTest, ::testing::ValuesIn(kDllFaults),
                         [](const ::testing::TestParamInfo<DllFault>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FaultTest, J2534ErrorsCarryTheDevicesText) {
    // The same place as in CxxExceptionInIoctl, but the function returns an error status instead
    // of raising. The result is then kWriteFailed and not kException.
    ASSERT_EQ(ConnectCan("fault call PassThruIoctl status ERR_FAILED after 2 times 1 text "
                         "\"Interface buffer fault\""),
              kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    EXPECT_EQ(WaitResult(kEvCurrentPids), kWriteFailed);
    EXPECT_TRUE(LogHas(L"PassThruIoctl failed: Interface buffer fault"));
}

TEST_F(FaultTest, ReadErrorDuringTheScanFailsThatEntry) {
    ASSERT_EQ(ConnectCan("fault call PassThruReadMsgs status ERR_FAILED times 1 text \"USB "
                         "transfer failed\""),
              kEnumOk); // the walk goes on and finds the car again
    EXPECT_TRUE(LogHas(L"PassThruReadMsgs failed: USB transfer failed"));
    // The log prints the code in decimal: 4 x 65536 + 0x50B (1291) = 263435.
    EXPECT_TRUE(LogHas(L"Connect failed: Failure result code: 263435")); // 0x4050B
}

TEST_F(FaultTest, OpenThatRaisesIsReportedAndTheNextConnectWorks) {
    // An exception in PassThruOpen is reported as a device that could not be opened, not as
    // kException like one during a request.
    ASSERT_EQ(ConnectCan("fault call PassThruOpen access_violation"), kNotOpened);
    EXPECT_TRUE(LogHas(L"J2534 PassThruOpen() failed."));
    // The failed connect unloaded the DLL; with the fault gone the same
    // object connects.
    m_sink.Clear();
    // The new scenario has no fault line and gets a log of its own. ConnectToVehicle is called
    // directly because the sink and the DLL path are already set by ConnectCan.
    UseScenario("typical-can.txt", TestName() + "-2");
    ASSERT_EQ(m_j1979->ConnectToVehicle(), S_OK);
    EXPECT_EQ(WaitResult(kEvRequestConnect), kEnumOk);
}

TEST_F(FaultTest, SilentVehicleWithoutReconnect) {
    // The connect gets its answer and the request after it gets none. Auto-reconnect is not
    // switched on here, so the request fails.
    ASSERT_EQ(ConnectCan("fault drop after 1 for 1"), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    EXPECT_EQ(WaitResult(kEvCurrentPids), kNoResponse);
    EXPECT_TRUE(LogHas(L"*** Vehicle failed to respond"));
}

TEST_F(FaultTest, SilentVehicleReconnectsOnceWhenEnabled) {
    ASSERT_EQ(ConnectCan("fault drop after 1 for 1"), kEnumOk);
    ASSERT_EQ(m_j1979->SetAutoReconnect(VARIANT_TRUE), S_OK);
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    // The request is repeated after the reconnect and completes with success; the lost answer does
    // not show up as an event of its own.
    EXPECT_EQ(WaitResult(kEvCurrentPids), kEnumOk);
    std::vector<std::wstring> messages;
    for (const auto& c : m_sink.Calls())
        if (c.id == 0x2)
            messages.push_back(c.text);
    auto reconnecting = std::find(messages.begin(), messages.end(),
                                  L"*** Vehicle failed to respond - reconnecting...");
    ASSERT_NE(reconnecting, messages.end());
    // The search starts at the reconnecting text, so it also proves the order of the two messages.
    EXPECT_NE(std::find(reconnecting, messages.end(), L"Reconnected..."), messages.end());
    // The reconnect tried exactly the entry in use.
    EXPECT_EQ(Calls("PassThruConnect").size(), 2u);
}

TEST_F(FaultTest, KeepAliveNoticesAVehicleThatStoppedAnswering) {
    // The long run of dropped answers keeps the car silent. No request is made, so the loss can
    // only be noticed by the keepalive message.
    ASSERT_EQ(ConnectCan("fault drop after 1 for 1000"), kEnumOk);
    EXPECT_EQ(WaitResult(kEvCommStatusChange), kLost);
    BOOL connected = 1;
    EXPECT_EQ(m_j1979->IsConnected(&connected), S_OK);
    EXPECT_EQ(connected, 0);
    // Without a vehicle the request is refused by its return value.
    EXPECT_EQ(m_j1979->RequestCurrentPIDs(), static_cast<HRESULT>(0x80040506));
    EXPECT_TRUE(LogHas(L"Sending keepalive message (Mode 1 PID 0)"));
    EXPECT_EQ(Calls("PassThruClose").size(), 1u); // the DLL was unloaded
}

TEST_F(FaultTest, CancelStopsARunningRequest) {
    // The slow ECU keeps the request running long enough for Cancel to reach it. With quick
    // answers it might complete normally first.
    ASSERT_EQ(ConnectCan("ecu 7E8\n  delay_ms 400"), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDValues(Pids({0x05, 0x0C, 0x0D})), S_OK);
    ASSERT_EQ(m_j1979->Cancel(), S_OK);
    EXPECT_EQ(WaitResult(0x7), kAborted);
    EventCall cancel{};
    // The list of calls is copied only after the cancel's event has arrived; an earlier copy might
    // lack it.
    ASSERT_TRUE(m_sink.WaitFor(kEvCancel, &cancel));
    // The request's completion comes first, then the cancel's.
    const auto calls = m_sink.Calls();
    auto values =
        std::find_if(calls.begin(), calls.end(), [](const EventCall& c) { return c.id == 0x7; });
    auto cancelled = std::find_if(calls.begin(), calls.end(),
                                  [](const EventCall& c) { return c.id == kEvCancel; });
    EXPECT_LT(values - calls.begin(), cancelled - calls.begin());
    // Nothing runs now: a cancel posts nothing.
    m_sink.Clear();
    // Cancel succeeds even when idle, so only the absence of events shows that nothing was posted.
    ASSERT_EQ(m_j1979->Cancel(), S_OK);
    ::Sleep(300);
    EXPECT_TRUE(m_sink.Calls().empty());
}

TEST_F(FaultTest, ACommandPostedBehindARequestNeverSwallowsIt) {
    ASSERT_EQ(ConnectCan("ecu 7E8\n  delay_ms 400"), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    // Unlike a second data request, which is refused with 0x8004050E, a disconnect is accepted
    // while a request runs.
    ASSERT_EQ(m_j1979->Disconnect(), S_OK);
    // The request completes (superseded), then the disconnect runs.
    EXPECT_EQ(WaitResult(kEvCurrentPids), kAborted);
    EXPECT_EQ(WaitResult(0x8), kEnumOk);
}

TEST_F(FaultTest, NegativeAnswerToClearFailsTheClearAndIsKeptPerEcu) {
    // The engine ECU answers service 04, the clear, with the negative response code 0x22.
    ASSERT_EQ(ConnectCan("ecu 7E8\n  nrc 04 22"), kEnumOk);
    ASSERT_EQ(m_j1979->RequestClearEmissionsInfo(), S_OK);
    EXPECT_EQ(WaitResult(0xc), 0x40511); // conditions not correct
    LONG status = 0;
    ASSERT_EQ(m_j1979->GetEmissionsClearStatus(0x7E8, &status), S_OK);
    EXPECT_EQ(status, 0x22);
    // The transmission ECU did accept the clear. One refusal is enough to fail the event, so the
    // state per ECU tells who refused.
    ASSERT_EQ(m_j1979->GetEmissionsClearStatus(0x7E9, &status), S_OK);
    EXPECT_EQ(status, 0);
}

TEST_F(FaultTest, TruncatedVinIsDroppedAndTheOtherVinKept) {
    ASSERT_EQ(ConnectCan("ecu 7E8\n  fault truncate 09 10"), kEnumOk);
    // The single element stays at zero, which selects item 0, the VIN read back below.
    SAFEARRAY* items = SafeArrayCreateVector(VT_I4, 0, 1);
    ASSERT_EQ(m_j1979->RequestVehicleInfoValues(items), S_OK);
    SafeArrayDestroy(items);
    // A dropped answer of one ECU does not fail the request as a whole.
    EXPECT_EQ(WaitResult(0x19), kEnumOk);
    // The engine ECU's VIN was not read: not retrieved, not an empty VIN.
    SAFEARRAY* vin = nullptr;
    EXPECT_EQ(m_j1979->GetVehicleInfoValueByECU(0x7E8, 0, &vin), OBD_E_NOT_RETRIEVED);
    EXPECT_EQ(vin, nullptr);
    ASSERT_EQ(m_j1979->GetVehicleInfoValueByECU(0x7E9, 0, &vin), S_OK);
    // A VIN has 17 characters, and the array holds no padding or count byte besides them.
    EXPECT_EQ(Items<BYTE>(vin).size(), 17u);
    EXPECT_TRUE(LogHas(L"Malformed answer of ECU $7E8 dropped"));
}

TEST_F(FaultTest, ReleaseDuringARequestStopsTheWorkerAndUnloadsTheDll) {
    ASSERT_EQ(ConnectCan("ecu 7E8\n  delay_ms 400"), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDValues(Pids({0x05, 0x0C, 0x0D, 0x04})), S_OK);
    // The sink is detached and both interfaces are released while the request still waits for the
    // slow ECU.
    Unadvise();
    m_j1979.reset();
    m_comm.reset();
    // There is no wait before the log is read, so the release must have stopped the worker and
    // closed the device by the time it returns.
    const auto calls = Calls("");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().rfind("PassThruClose(", 0), 0u); // nothing after the close
}

TEST_F(FaultTest, HintedWalksStartWhereTheHintSays) {
    // ConnectCan is not used because it sets the CAN hint itself. The empty extra leaves the base
    // scenario as it is.
    UseVariant("typical-can.txt", "", TestName());
    ASSERT_EQ(m_j1979->SetProtocolHint(1, 1, 0, 10400), S_OK);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    std::vector<std::string> protocols;
    // Twelve characters cover "ProtocolID=" and one digit. The digit is the J2534 number: 1 is
    // VPW, 2 PWM, 3 ISO 9141 and 6 ISO 15765. The hint counts differently, as hint 5 elsewhere
    // leads to ISO 15765.
    for (const auto& c : Calls("PassThruConnect"))
        protocols.push_back(c.substr(c.find("ProtocolID="), 12));
    // VPW hinted and failed: PWM next, not VPW again.
    EXPECT_EQ(protocols,
              (std::vector<std::string>{"ProtocolID=1", "ProtocolID=2", "ProtocolID=6"}));
}

TEST_F(FaultTest, KLineHintOnACanCarTriesTheWholeTableAfterwards) {
    UseVariant("typical-can.txt", "", TestName());
    ASSERT_EQ(m_j1979->SetProtocolHint(3, 0, 0, 10400), S_OK);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    std::vector<std::string> protocols;
    for (const auto& c : Calls("PassThruConnect"))
        protocols.push_back(c.substr(c.find("ProtocolID="), 12));
    // Guards the end() - 3 below. How many K-line attempts come between the first entry and the
    // last three is left open.
    ASSERT_GE(protocols.size(), 4u);
    EXPECT_EQ(protocols.front(), "ProtocolID=3");
    EXPECT_EQ(std::vector<std::string>(protocols.end() - 3, protocols.end()),
              (std::vector<std::string>{"ProtocolID=1", "ProtocolID=2", "ProtocolID=6"}));
}

TEST_F(FaultTest, OldInterfaceDllHasNoDevice) {
    UseVariant("typical-can.txt", "", TestName());
    ASSERT_EQ(m_j1979->SetProtocolHint(5, 2, 0, 500000), S_OK);
    // Loads the 02.02 DLL. That J2534 version has no PassThruOpen and PassThruClose, so a channel
    // is connected without opening a device first.
    ASSERT_EQ(ConnectSimulator(false), kEnumOk);
    EXPECT_TRUE(Calls("PassThruOpen").empty());
    kvcom::Bstr version;
    ASSERT_EQ(m_comm->get_DeviceVersion(version.put()), S_OK);
    // No device was opened to ask, so the text ends after an unknown DLL version, without API and
    // firmware parts.
    EXPECT_EQ(version.str(), L"DLL: <unknown>");
    ASSERT_EQ(m_j1979->Disconnect(), S_OK);
    ASSERT_EQ(WaitResult(0x8), kEnumOk);
    EXPECT_TRUE(Calls("PassThruClose").empty());
}

} // namespace
