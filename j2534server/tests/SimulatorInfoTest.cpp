// Vehicle information, monitoring, oxygen sensor and on-board control
// results from the simulated cars.
#include "SimulatorFixture.h"

#include <cstdio>

namespace {

using namespace qm8800::testing;

// Nothing checks that T and vt agree: SafeArrayCreateVector sizes the storage by vt while
// std::copy writes elements of type T. VT_I4 therefore goes with LONG and VT_UI1 with BYTE; a
// wider T would write past the end of the array.
template <class T> SAFEARRAY* Vector(VARTYPE vt, std::initializer_list<T> values) {
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
    T* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    std::copy(values.begin(), values.end(), data);
    SafeArrayUnaccessData(array);
    return array;
}

// Copies by length and does not stop at a zero byte, so fixed offsets into a block of ids stay
// valid: the second 16-byte id starts at 16.
std::string Text(const std::vector<BYTE>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class InfoTest : public SimulatorTest {
protected:
    // The scenario and the protocol hint have to be in place before ConnectSimulator. The tests
    // pass 5, 2, 500000 for the CAN cars and 3, 1, 10400 for the K-line car.
    void Connect(const char* scenario, int protocol, int id_type, int baud) {
        UseScenario(scenario, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(m_j1979->SetProtocolHint(protocol, id_type, 0, baud), S_OK);
        ASSERT_EQ(ConnectSimulator(), kEnumOk);
    }
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void. A
    // failed call is recorded and the test goes on.
    std::vector<BYTE> InfoValue(ULONG ecu, int item) {
        SAFEARRAY* value = nullptr;
        EXPECT_EQ(m_j1979->GetVehicleInfoValueByECU(ecu, item, &value), S_OK);
        return Items<BYTE>(value);
    }
    // Two rounds, each waited for before the next: first the list of items the ECUs offer (event
    // 0x18), then the values (event 0x19). Item 0 is the VIN, 1 the calibration ids, 3 the in-use
    // counters. The getters used after this read what these rounds brought.
    void ReadAllInfo() {
        ASSERT_EQ(m_j1979->RequestVehicleInfoEnums(), S_OK);
        ASSERT_EQ(WaitResult(0x18), kEnumOk);
        ASSERT_EQ(m_j1979->RequestVehicleInfoValues(Vector<LONG>(VT_I4, {0, 1, 2, 3})), S_OK);
        ASSERT_EQ(WaitResult(0x19), kEnumOk);
    }
};

TEST_F(InfoTest, CanVehicleInformation) {
    Connect("typical-can.txt", 5, 2, 500000);
    SAFEARRAY* items = nullptr;
    // Must stay ahead of ReadAllInfo: before any request the getter reports 0x8004050F, "not
    // retrieved", which a client can tell from an empty list.
    EXPECT_EQ(m_j1979->GetVehicleInfoEnumsByECU(0x7E8, &items), static_cast<HRESULT>(0x8004050F));
    ReadAllInfo();
    ASSERT_EQ(m_j1979->GetVehicleInfoEnumsByECU(0x7E8, &items), S_OK);
    EXPECT_EQ(Items<ULONG>(items), (std::vector<ULONG>{0, 1, 2, 3}));
    kvcom::Bstr vin;
    ASSERT_EQ(m_j1979->GetVIN(vin.put()), S_OK);
    EXPECT_EQ(vin.str(), L"1KV0A1B29A1234567");
    const auto calids = InfoValue(0x7E8, 1);
    // Two calibration ids of 16 bytes each; the second is read at offset 16 below.
    ASSERT_EQ(calids.size(), 32u);
    EXPECT_EQ(Text(calids).substr(0, 10), "KVECM0901A");
    EXPECT_EQ(Text(calids).substr(16, 10), "KVECMOBD01");
    EXPECT_EQ(InfoValue(0x7E8, 2),
              (std::vector<BYTE>{0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x70, 0x81}));
    EXPECT_EQ(InfoValue(0x7E9, 2), (std::vector<BYTE>{0x0B, 0xAD, 0xF0, 0x0D}));
    const auto ipt = InfoValue(0x7E8, 3);
    // 40 bytes are twenty two-byte counters, although IsSupports20ElementIPT answers 0 for this
    // car below, so the length does not tell the two forms apart. Bytes 0 and 1 give 0 * 256 + 120
    // = 120, and byte 3 is the low byte of the second counter.
    ASSERT_EQ(ipt.size(), 40u);
    EXPECT_EQ(ipt[0], 0);
    EXPECT_EQ(ipt[1], 120); // first counter, high byte first
    EXPECT_EQ(ipt[3], 150);
    // Starts at 1 so that the expected 0 can only come from the call.
    BOOL twenty = 1;
    EXPECT_EQ(m_j1979->IsSupports20ElementIPT(&twenty), S_OK);
    EXPECT_EQ(twenty, 0);
    SAFEARRAY* value = nullptr;
    EXPECT_EQ(m_j1979->GetVehicleInfoValueByECU(0x7E8, 4, &value), E_INVALIDARG);
    // One unknown item refuses the whole list, although item 0 is valid. The refusal is the return
    // value itself, so there is no event to wait for.
    EXPECT_EQ(m_j1979->RequestVehicleInfoValues(Vector<LONG>(VT_I4, {0, 7})), E_INVALIDARG);
}

TEST_F(InfoTest, CalibrationIdsBeyondOneShortMessageAreTakenWhole) {
    // 20 ids: a 323-byte answer, past what the older buses' messages hold.
    Connect("many-calids.txt", 5, 2, 500000);
    // Logging has to be on before the read; otherwise the check that the log lacks the length
    // error would pass on a log that never covered it.
    m_comm->EnableApplicationLogging(1);
    ReadAllInfo();
    const auto calids = InfoValue(0x7E8, 1);
    // 20 * 16 = 320 bytes: the getter leaves out the three bytes that lead the 323-byte answer.
    ASSERT_EQ(calids.size(), 20u * 16u);
    EXPECT_EQ(Text(calids).substr(0, 10), "KVECM0901A");
    EXPECT_EQ(Text(calids).substr(16, 10), "KVECMOBD01");
    // Ids 1 and 2 have texts of their own, checked above. Id i starts at 16 * (i - 1), so id 3 is
    // at offset 32 and reads KVECMLONG03, 11 characters.
    for (int i = 3; i <= 20; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "KVECMLONG%02d", i);
        EXPECT_EQ(Text(calids).substr(16 * (i - 1), 11), id);
    }
    // The other data of the same pass and the other ECU are as usual.
    EXPECT_EQ(InfoValue(0x7E9, 1).size(), 16u);
    EXPECT_EQ(InfoValue(0x7E8, 2).size(), 8u);
    EXPECT_FALSE(LogHas(L"Invalid response message length"));
    m_comm->EnableApplicationLogging(0);
}

TEST_F(InfoTest, CanMonitoringAndOnboardControl) {
    Connect("typical-can.txt", 5, 2, 500000);
    ASSERT_EQ(m_j1979->RequestOBDMonitoringTIDs(), S_OK);
    ASSERT_EQ(WaitResult(0xd), kEnumOk);
    SAFEARRAY* list = nullptr;
    ASSERT_EQ(m_j1979->GetOBDMonitoringTIDsByECU(0x7E8, &list), S_OK);
    const auto mids = Items<BYTE>(list);
    // The three ids lie in different blocks of 32 ($01-$20, $21-$40, $A1-$C0), so a list that
    // stopped after the first block would fail here. Other ids may be present.
    for (BYTE mid : {0x01, 0x21, 0xA2})
        EXPECT_NE(std::find(mids.begin(), mids.end(), mid), mids.end()) << int(mid);
    ASSERT_EQ(m_j1979->RequestOBDMonitoringTIDResults(Vector<BYTE>(VT_UI1, {0x21, 0x01})), S_OK);
    ASSERT_EQ(WaitResult(0xe), kEnumOk);
    ASSERT_EQ(m_j1979->GetOBDMonitoringCIDListByECU(0x7E8, 0x21, &list), S_OK);
    // On CAN, $80 and $81 stay two separate results; on the older buses $81 is folded into
    // component 1.
    EXPECT_EQ(Items<BYTE>(list), (std::vector<BYTE>{0x80, 0x81}));
    LONG type = 0;
    USHORT v = 0, mn = 0, mx = 0;
    BYTE scaling = 0;
    ASSERT_EQ(m_j1979->GetOBDMonitoringResult(0x7E8, 0x21, 0x81, &type, &v, &mn, &mx, &scaling),
              S_OK);
    EXPECT_EQ(v, 0x0070);
    EXPECT_EQ(mn, 0x0050);
    // 0xFFFF is the top of a USHORT, so only the minimum can fail this value: 0x70 against 0x50.
    EXPECT_EQ(mx, 0xFFFF);
    EXPECT_EQ(scaling, 0x24);
    // An unknown test id still returns S_OK. Only type 1 tells the caller that there is no result,
    // so type has to be looked at before the values.
    ASSERT_EQ(m_j1979->GetOBDMonitoringResult(0x7E8, 0x21, 0x99, &type, &v, &mn, &mx, &scaling),
              S_OK);
    EXPECT_EQ(type, 1); // no such result

    ASSERT_EQ(m_j1979->RequestOnboardControlTIDs(), S_OK);
    ASSERT_EQ(WaitResult(0x10), kEnumOk);
    ASSERT_EQ(m_j1979->GetOnboardControlTIDsByECU(0x7E8, &list), S_OK);
    EXPECT_EQ(Items<BYTE>(list), (std::vector<BYTE>{0x01}));
    ASSERT_EQ(m_j1979->RequestOnboardControl(0x01), S_OK);
    ASSERT_EQ(WaitResult(0x11), kEnumOk);
    // 7 is none of the expected values, so the checks below pass only if the call writes both
    // outputs.
    LONG result = 7;
    BYTE byte = 7;
    ASSERT_EQ(m_j1979->GetOnboardControlResultsByECU(0x7E8, 0x01, &result, &byte), S_OK);
    EXPECT_EQ(result, 0);
    // Test $02 was neither listed nor requested. The call fails, yet it still sets the outputs, to
    // -1 and 0.
    EXPECT_EQ(m_j1979->GetOnboardControlResultsByECU(0x7E8, 0x02, &result, &byte), E_INVALIDARG);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(byte, 0);
}

TEST_F(InfoTest, KLineInformationAndOxygenSensors) {
    Connect("kline-iso9141.txt", 3, 1, 10400);
    ReadAllInfo();
    kvcom::Bstr vin;
    ASSERT_EQ(m_j1979->GetVIN(vin.put()), S_OK);
    EXPECT_EQ(vin.str(), L"VF7KV1234AB567890");
    EXPECT_EQ(Text(InfoValue(0x10, 1)).substr(0, 13), "KV9141CAL0001");
    EXPECT_EQ(InfoValue(0x10, 2), (std::vector<BYTE>{0x00, 0xC0, 0xFF, 0xEE}));
    const auto ipt = InfoValue(0x10, 3);
    ASSERT_EQ(ipt.size(), 40u);
    EXPECT_EQ(ipt[1], 40); // counters are decimal in the scenario

    ASSERT_EQ(m_j1979->RequestO2SensorTIDs(0x01), S_OK);
    ASSERT_EQ(WaitResult(0x14), kEnumOk);
    SAFEARRAY* tids = nullptr;
    ASSERT_EQ(m_j1979->GetO2SensorTIDsByECU(0x10, 0x01, &tids), S_OK);
    const auto list = Items<BYTE>(tids);
    EXPECT_NE(std::find(list.begin(), list.end(), 0x05), list.end());
    // Sensor 0 is refused here, while RequestO2SensorTIDs accepts 0 and then asks for every
    // sensor.
    EXPECT_EQ(m_j1979->RequestO2SensorTestResults(0), E_INVALIDARG);
    ASSERT_EQ(m_j1979->RequestO2SensorTestResults(0x01), S_OK);
    ASSERT_EQ(WaitResult(0x15), kEnumOk);
    USHORT v = 0, mn = 0, mx = 0;
    // The test id comes before the sensor: test $05 from the list just read, sensor $01. The value
    // 0x96 (150) lies between the limits 0x64 (100) and 0xC8 (200).
    ASSERT_EQ(m_j1979->GetO2SensorTestResultsByECU(0x10, 0x05, 0x01, &v, &mn, &mx), S_OK);
    EXPECT_EQ(v, 0x96);
    EXPECT_EQ(mn, 0x64);
    EXPECT_EQ(mx, 0xC8);

    ASSERT_EQ(m_j1979->RequestStoredDTCs(), S_OK);
    ASSERT_EQ(WaitResult(0xa), kEnumOk);
    SAFEARRAY* codes = nullptr;
    ASSERT_EQ(m_j1979->GetStoredDTCsByECU(0x10, &codes), S_OK);
    // Each code is the raw two-byte form, so 0x0301 is P0301. The order is checked too.
    EXPECT_EQ(Items<SHORT>(codes), (std::vector<SHORT>{0x0130, 0x0301, 0x0302, 0x0420}));
}

} // namespace
