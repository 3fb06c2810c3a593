// Results from the simulated two-ECU CAN car through the real COM interface.
#include "SimulatorFixture.h"

namespace {

using namespace qm8800::testing;

// Builds the zero-based VT_UI1 vector in which the request methods take a PID list.
// SafeArrayAccessData locks the array and a locked array cannot be destroyed, so the unaccess has
// to follow the copy.
SAFEARRAY* ByteArray(std::initializer_list<BYTE> bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    BYTE* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    std::copy(bytes.begin(), bytes.end(), data);
    SafeArrayUnaccessData(array);
    return array;
}

// Severity bit, FACILITY_ITF and code 0x050E: the method itself returns this at once, no event
// carries it.
constexpr HRESULT kInProgress = static_cast<HRESULT>(0x8004050E);

class CanCar : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        // The test's name also names its call log, so Calls sees the lines of this test alone. The
        // scenario has to be chosen before the connect brings in the simulator DLL.
        UseScenario("typical-can.txt",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // With this hint the connect tries 11-bit CAN at 500K first and finds the car there;
        // ArrayArgumentsAreChecked relies on that single attempt. A failed ASSERT in SetUp keeps
        // the test body from running.
        ASSERT_EQ(m_j1979->SetProtocolHint(5, 2, 0, 500000), S_OK);
        ASSERT_EQ(ConnectSimulator(), kEnumOk);
    }
    // PID values of one ECU: valid flags and the first value byte of each.
    void Values(ULONG ecu, std::vector<VARIANT_BOOL>* states, std::vector<ULONG>* words,
                bool freeze = false) {
        // The results leave through pointers because ASSERT_EQ returns without a value and so
        // compiles only in a void function.
        SAFEARRAY* s = nullptr;
        SAFEARRAY* v = nullptr;
        const HRESULT hr = freeze ? m_j1979->GetFreezeFramePIDValuesByECU(ecu, 0, &s, &v)
                                  : m_j1979->GetCurrentPIDValuesByECU(ecu, &s, &v);
        ASSERT_EQ(hr, S_OK);
        *states = Items<VARIANT_BOOL>(s, VT_BOOL);
        *words = Items<ULONG>(v, VT_UI4);
    }
};

TEST_F(CanCar, ScanFindsBothEcusAndTheirData) {
    std::vector<long> new_ecus;
    // Event 0x3 carries the ECU's CAN identifier as its first number. One event per ECU is
    // expected, in the order of the ECU list below.
    for (const auto& c : m_sink.Calls())
        if (c.id == 0x3)
            new_ecus.push_back(c.numbers.at(0));
    EXPECT_EQ(new_ecus, (std::vector<long>{0x7E8, 0x7E9}));
    SAFEARRAY* list = nullptr;
    ASSERT_EQ(m_j1979->GetECUList(&list), S_OK);
    EXPECT_EQ(Items<ULONG>(list, VT_UI4), (std::vector<ULONG>{0x7E8, 0x7E9}));
    BOOL connected = 0;
    EXPECT_EQ(m_j1979->IsConnected(&connected), S_OK);
    EXPECT_EQ(connected, 1);

    // GetInterfaceVersion hands out three strings that the caller frees. Its order is firmware,
    // DLL, API, while the text of get_DeviceVersion puts the firmware last.
    BSTR firmware = nullptr, dll = nullptr, api = nullptr;
    ASSERT_EQ(m_comm->GetInterfaceVersion(&firmware, &dll, &api), S_OK);
    EXPECT_STREQ(firmware, L"2.1.4");
    EXPECT_STREQ(dll, L"1.0.0");
    EXPECT_STREQ(api, L"04.04");
    SysFreeString(firmware);
    SysFreeString(dll);
    SysFreeString(api);
    kvcom::Bstr version;
    ASSERT_EQ(m_comm->get_DeviceVersion(version.put()), S_OK);
    EXPECT_EQ(version.str(), L"DLL: 1.0.0, API: 04.04, F/W: 2.1.4");

    // Current data is not read yet.
    SAFEARRAY* s = nullptr;
    SAFEARRAY* v = nullptr;
    EXPECT_EQ(m_j1979->GetCurrentPIDValuesByECU(0x7E8, &s, &v), static_cast<HRESULT>(0x8004050F));
    // An identifier that the scan did not find is a bad argument. That differs from a known ECU
    // without data, which gives 0x8004050F above.
    ULONG unknown = 0x7EA;
    SAFEARRAY* pids = nullptr;
    EXPECT_EQ(m_j1979->GetCurrentPIDsByECU(unknown, &pids), E_INVALIDARG);

    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    // This call must follow the first request directly: after a wait the first would be finished
    // and the second accepted. The refusal does not disturb the running request, whose event 0x5
    // still arrives.
    EXPECT_EQ(m_j1979->RequestStoredDTCs(), kInProgress); // one request at a time
    ASSERT_EQ(WaitResult(0x5), kEnumOk);
    ASSERT_EQ(m_j1979->GetCurrentPIDsByECU(0x7E8, &pids), S_OK);
    const auto supported = Items<BYTE>(pids, VT_UI1);
    for (BYTE pid : {0x01, 0x04, 0x05, 0x0C, 0x0D, 0x42, 0x46})
        EXPECT_NE(std::find(supported.begin(), supported.end(), pid), supported.end()) << int(pid);
    // PIDs 0x20, 0x40 and 0x60 only report which PIDs of the next range are supported. The server
    // keeps them out of the list of data PIDs.
    for (BYTE range : {0x20, 0x40, 0x60})
        EXPECT_EQ(std::find(supported.begin(), supported.end(), range), supported.end());

    // The PIDs are out of numeric order on purpose of the check below: the results follow the
    // request, so 0x05 comes first and 0x04 second.
    ASSERT_EQ(m_j1979->RequestCurrentPIDValues(ByteArray({0x05, 0x04, 0x10})), S_OK);
    ASSERT_EQ(WaitResult(0x7), kEnumOk);
    std::vector<VARIANT_BOOL> states;
    std::vector<ULONG> words;
    Values(0x7E8, &states, &words);
    // A valid flag is the number 1 here, not VARIANT_TRUE, which is -1.
    EXPECT_EQ(states, (std::vector<VARIANT_BOOL>{1, 1, 1}));
    // Each PID takes 16 words, so PID number i starts at words[16 * i] and three PIDs give 48.
    ASSERT_EQ(words.size(), 48u);
    // Values are raw bytes without scaling: 0x7B is 123, and J1979 subtracts 40 for coolant, which
    // makes 83 degrees C.
    EXPECT_EQ(words[0], 0x7Bu);    // coolant
    EXPECT_EQ(words[16], 0x5Au);   // load
    // The first byte goes into the low bits: 0x01 + (0x90 << 8) = 0x9001. Read in the order sent,
    // the bytes are 0x0190 = 400, or 4.00 g/s.
    EXPECT_EQ(words[32], 0x9001u); // MAF 01 90, first byte lowest
    Values(0x7E9, &states, &words);
    // The transmission ECU supports only 0x05 of the three. The other two keep their places with
    // flag 0 and value 0, so the offsets are the same for both ECUs.
    EXPECT_EQ(states, (std::vector<VARIANT_BOOL>{1, 0, 0}));
    EXPECT_EQ(words[0], 0x78u);
    EXPECT_EQ(words[16], 0u);
}

TEST_F(CanCar, LiveDataDoesNotWaitForAnEcuThatSupportsNoneOfABatch) {
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    ASSERT_EQ(WaitResult(0x5), kEnumOk);
    // Eighteen PIDs only the engine ECU lists: three requests of six that the
    // transmission ECU, by the rule that an ECU answers only for PIDs it
    // supports, leaves unanswered.
    const DWORD start = GetTickCount();
    // A CAN request holds at most six PIDs, so these eighteen need three requests. They still end
    // in one event 0x7 and one result.
    ASSERT_EQ(m_j1979->RequestCurrentPIDValues(
                  ByteArray({0x03, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E, 0x0F, 0x10, 0x11, 0x13, 0x1F,
                             0x21, 0x2F, 0x30, 0x31, 0x33, 0x42})),
              S_OK);
    ASSERT_EQ(WaitResult(0x7), kEnumOk);
    // The unsigned difference stays right even if the tick count wraps in between. It includes the
    // polling of WaitResult, which looks at the events every 100 ms.
    const DWORD elapsed = GetTickCount() - start;
    // Each request needs its 30 ms spacing and the engine ECU's answer (50 ms
    // at most on CAN): under 250 ms for the three. Waiting out the silent
    // ECU's 250 ms window each time takes 750 ms at least.
    std::printf("three engine-only requests: %lu ms\n", elapsed);
    // The limit is 3 x 250 ms, the least that waiting for the silent ECU would take, so a slow
    // machine still has room above the expected 250 ms.
    EXPECT_LT(elapsed, 750u);
    std::vector<VARIANT_BOOL> states;
    std::vector<ULONG> words;
    Values(0x7E8, &states, &words);
    EXPECT_EQ(states, std::vector<VARIANT_BOOL>(18, 1));

    // An ECU that supports one PID of a batch is still waited for.
    ASSERT_EQ(m_j1979->RequestCurrentPIDValues(ByteArray({0x04, 0x05, 0x0C, 0x0D})), S_OK);
    // The sink still holds the event of the first value request, so this one is the second 0x7.
    ASSERT_EQ(WaitResult(0x7, 2), kEnumOk);
    Values(0x7E9, &states, &words);
    EXPECT_EQ(states, (std::vector<VARIANT_BOOL>{0, 1, 0, 1}));
    EXPECT_EQ(words[16], 0x78u); // the transmission ECU's coolant
}

// The order matters: codes and freeze frame are read while the car still has them, and the clear
// comes last.
TEST_F(CanCar, CodesFreezeFrameAndClearing) {
    ASSERT_EQ(m_j1979->RequestStoredDTCs(), S_OK);
    ASSERT_EQ(WaitResult(0xa), kEnumOk);
    SAFEARRAY* codes = nullptr;
    ASSERT_EQ(m_j1979->GetStoredDTCsByECU(0x7E8, &codes), S_OK);
    // A code is its two raw bytes in one SHORT. The top two bits 00 stand for P, so 0x0301 is
    // P0301 and 0x0420 is P0420.
    EXPECT_EQ(Items<SHORT>(codes, VT_I2), (std::vector<SHORT>{0x0301, 0x0420}));
    ASSERT_EQ(m_j1979->GetStoredDTCsByECU(0x7E9, &codes), S_OK);
    EXPECT_EQ(Items<SHORT>(codes, VT_I2), (std::vector<SHORT>{0x0715}));

    ASSERT_EQ(m_j1979->RequestPendingDTCs(), S_OK);
    ASSERT_EQ(WaitResult(0xb), kEnumOk);
    ASSERT_EQ(m_j1979->GetPendingDTCsByECU(0x7E8, &codes), S_OK);
    EXPECT_EQ(Items<SHORT>(codes, VT_I2), (std::vector<SHORT>{0x0171}));
    ASSERT_EQ(m_j1979->GetPendingDTCsByECU(0x7E9, &codes), S_OK);
    // Without codes the call succeeds and gives a null array, not an empty one.
    EXPECT_EQ(codes, nullptr); // none

    ASSERT_EQ(m_j1979->RequestFreezeFramePIDs(0), S_OK);
    ASSERT_EQ(WaitResult(0x16), kEnumOk);
    EventCall frame_event{};
    // WaitResult returns only the last number of an event. The whole event is fetched here to
    // check that the frame number stands before the result.
    ASSERT_TRUE(m_sink.WaitFor(0x16, &frame_event));
    EXPECT_EQ(frame_event.numbers, (std::vector<long>{0, kEnumOk})); // frame first
    SAFEARRAY* pids = nullptr;
    ASSERT_EQ(m_j1979->GetFreezeFramePIDsByECU(0x7E8, 0, &pids), S_OK);
    const auto frame_pids = Items<BYTE>(pids, VT_UI1);
    for (BYTE pid : {0x02, 0x04, 0x05, 0x0C, 0x0D})
        EXPECT_NE(std::find(frame_pids.begin(), frame_pids.end(), pid), frame_pids.end())
            << int(pid);
    ASSERT_EQ(m_j1979->RequestFeezeFramePIDValues(0, ByteArray({0x05, 0x0C})), S_OK);
    ASSERT_EQ(WaitResult(0x17), kEnumOk);
    std::vector<VARIANT_BOOL> states;
    std::vector<ULONG> words;
    // The last argument makes Values read freeze frame 0 instead of the current data.
    Values(0x7E8, &states, &words, true);
    EXPECT_EQ(states, (std::vector<VARIANT_BOOL>{1, 1}));
    EXPECT_EQ(words[0], 0x7Au);
    // The engine speed bytes are 1A F8, first byte lowest again: 0x1A + (0xF8 << 8) = 0xF81A. In
    // the order sent they are 0x1AF8 = 6904, and a quarter of that is 1726 rpm.
    EXPECT_EQ(words[16], 0xF81Au);

    // Starts at a value that is none of the expected results, so the -1 has to come from the call.
    LONG status = 5;
    ASSERT_EQ(m_j1979->GetEmissionsClearStatus(0x7E8, &status), S_OK);
    EXPECT_EQ(status, -1); // not asked yet
    ASSERT_EQ(m_j1979->RequestClearEmissionsInfo(), S_OK);
    ASSERT_EQ(WaitResult(0xc), kEnumOk);
    ASSERT_EQ(m_j1979->GetEmissionsClearStatus(0x7E8, &status), S_OK);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(m_j1979->RequestStoredDTCs(), S_OK);
    // Waits for the second 0xa event; the first one belongs to the read before the clear.
    ASSERT_EQ(WaitResult(0xa, 2), kEnumOk);
    ASSERT_EQ(m_j1979->GetStoredDTCsByECU(0x7E8, &codes), S_OK);
    EXPECT_EQ(codes, nullptr);
}

TEST_F(CanCar, ArrayArgumentsAreChecked) {
    SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
    EXPECT_EQ(m_j1979->RequestCurrentPIDValues(empty), E_INVALIDARG);
    SafeArrayDestroy(empty);
    // Two dimensions of two elements each: the element type is right, but the shape is not a list.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* square = SafeArrayCreate(VT_UI1, 2, bounds);
    EXPECT_EQ(m_j1979->RequestCurrentPIDValues(square), E_INVALIDARG);
    EXPECT_EQ(TakeErrorText(), L"J1979: Invalid parameter in function call.");
    SafeArrayDestroy(square);
    EXPECT_EQ(m_j1979->RequestCurrentPIDValues(nullptr), E_INVALIDARG);
    // The connect's progress texts, in order.
    std::vector<std::wstring> messages;
    for (const auto& c : m_sink.Calls())
        if (c.id == 0x2)
            messages.push_back(c.text);
    EXPECT_EQ(messages, (std::vector<std::wstring>{
                            L"Connecting to vehicle interface device...",
                            L"Attempting to connect with protocol ISO 15765 (CAN) 11-Bit baud rate "
                            L"500K...",
                            L"Connected"}));
    // A connect while connected answers at once without touching the vehicle.
    const size_t calls = Calls("").size();
    // Without the clear, WaitResult would find the event of the connect in SetUp and return before
    // the new one arrived.
    m_sink.Clear();
    ASSERT_EQ(m_j1979->ConnectToVehicle(), S_OK);
    EXPECT_EQ(WaitResult(kEvRequestConnect), kEnumOk);
    EXPECT_EQ(Calls("").size(), calls);
}

TEST_F(CanCar, DisconnectClosesTheDevice) {
    ASSERT_EQ(m_j1979->Disconnect(), S_OK);
    ASSERT_EQ(WaitResult(0x8), kEnumOk);
    BOOL connected = 1;
    EXPECT_EQ(m_j1979->IsConnected(&connected), S_OK);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(Calls("PassThruClose").size(), 1u);
    LONG count = 0;
    // After the disconnect the ECU data is refused with 0x80040506, while IsConnected above still
    // answers with S_OK.
    EXPECT_EQ(m_j1979->GetECUCount(&count), static_cast<HRESULT>(0x80040506));
}

} // namespace
