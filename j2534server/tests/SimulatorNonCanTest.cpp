// On-board monitoring ($06), on-board control ($08) and the oxygen sensor
// walk ($05) on the older buses, where the requests and answers have their
// own layouts, against the simulated K-line and J1850 cars.
#include "SimulatorFixture.h"

#include <algorithm>

namespace {

using namespace qm8800::testing;

// Ids of the events that end each request. The tests pass them to WaitResult before they call a
// getter, because the requests return before the answers are in.
constexpr DISPID kEvCurrentPids = 0x5;
constexpr DISPID kEvCurrentPidValues = 0x7;
constexpr DISPID kEvMonitorTids = 0xd;
constexpr DISPID kEvMonitorResults = 0xe;
constexpr DISPID kEvControlTids = 0x10;
constexpr DISPID kEvControlCompleted = 0x11;
constexpr DISPID kEvO2SensorTids = 0x14;
// The ECU's address on these buses, the same one as in the "ecu 10" lines of the scenarios.
constexpr ULONG kEcm = 0x10;

SAFEARRAY* Bytes(std::initializer_list<BYTE> bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    BYTE* data = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    std::copy(bytes.begin(), bytes.end(), data);
    SafeArrayUnaccessData(array);
    return array;
}

// One row of the parameter table: the car to simulate and the hint that makes the server connect
// on its bus.
struct Bus {
    const char* name;
    const char* scenario;
    int protocol, id_type, baud;
    const char* extra; // $06 and $08 tests of the ECU, where the car has none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Bus.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Bus& bus, std::ostream* os) {
    *os << bus.name;
}

// The J1850 car gets the same tests the K-line car ships with.
const Bus kBuses[] = {
    {"Iso9141", "kline-iso9141.txt", 3, 1, 10400, ""},
    {"J1850Vpw", "j1850vpw.txt", 1, 1, 10400,
     "  tid6 01 01 0190 0320\n  tid6 01 81 0190 0064\n  control 01 00 00 00 00 00\n"},
};

// Each TEST_P runs once per row of kBuses. Connect starts that row's car, and Written and
// WrittenForMode read back from the simulator's call record what the server really sent, so a test
// can check the requests as well as the results.
class NonCanTest : public SimulatorTest, public ::testing::WithParamInterface<Bus> {
protected:
    // extra holds more scenario lines for ECU 10. It is put straight after bus.extra, which is
    // empty or ends in a newline, so its first line starts on a line of its own. Callers wrap this
    // in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT leaves only this function.
    void Connect(const std::string& extra) {
        const Bus& bus = GetParam();
        const std::string name =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string file = name;
        // A parameterized test's name holds a slash, as in "Name/Iso9141", which would read as a
        // folder in a path.
        std::replace(file.begin(), file.end(), '/', '-');
        UseVariant(bus.scenario, "ecu 10\n" + std::string(bus.extra) + extra, file);
        ASSERT_EQ(m_j1979->SetProtocolHint(bus.protocol, bus.id_type, 0, bus.baud), S_OK);
        ASSERT_EQ(ConnectSimulator(), kEnumOk);
    }
    // The data bytes of every message the server wrote, e.g. "68 6A F1 08 00 ...".
    std::vector<std::string> Written() const {
        std::vector<std::string> out;
        for (const std::string& call : Calls("PassThruWriteMsgs")) {
            // The message bytes stand between " [" and the next "]"; adding 2 skips the blank and
            // the bracket. A call without such a part is left out.
            const size_t open = call.find(" [");
            const size_t close = call.find(']', open);
            if (open != std::string::npos && close != std::string::npos)
                out.push_back(call.substr(open + 2, close - open - 2));
        }
        return out;
    }
    std::vector<std::string> WrittenForMode(const std::string& mode) const {
        std::vector<std::string> out;
        // 68 6A F1 is the header of a request to all ECUs, F1 being the tester. The blank after
        // the mode means at least one more byte must follow it. mode is two hex digits as the
        // record prints them, such as "06".
        const std::string prefix = "68 6A F1 " + mode + " ";
        for (const std::string& w : Written())
            if (w.compare(0, prefix.size(), prefix) == 0)
                out.push_back(w);
        return out;
    }
};

TEST_P(NonCanTest, MonitoringAsksTidsAndMergesMinimumAndMaximumOfAComponent) {
    ASSERT_NO_FATAL_FAILURE(Connect(""));
    ASSERT_EQ(m_j1979->RequestOBDMonitoringTIDs(), S_OK);
    ASSERT_EQ(WaitResult(kEvMonitorTids), kEnumOk);
    SAFEARRAY* list = nullptr;
    ASSERT_EQ(m_j1979->GetOBDMonitoringTIDsByECU(kEcm, &list), S_OK);
    // 46 00 x A B C D: the byte after the id is skipped, TID $01 is listed.
    EXPECT_EQ(Items<BYTE>(list), (std::vector<BYTE>{0x01}));

    ASSERT_EQ(m_j1979->RequestOBDMonitoringTIDResults(Bytes({0x01})), S_OK);
    ASSERT_EQ(WaitResult(kEvMonitorResults), kEnumOk);
    // Covers all $06 requests since the connect: 00 asks which tests exist, 01 asks for the one
    // wanted. A repeated or additional request would fail this.
    EXPECT_EQ(WrittenForMode("06"), (std::vector<std::string>{"68 6A F1 06 00", "68 6A F1 06 01"}));
    // CID $01 brings a maximum, CID $81 a minimum: one result of component 1.
    ASSERT_EQ(m_j1979->GetOBDMonitoringCIDListByECU(kEcm, 0x01, &list), S_OK);
    EXPECT_EQ(Items<BYTE>(list), (std::vector<BYTE>{0x01}));
    LONG type = -1;
    USHORT value = 0, minimum = 0, maximum = 0;
    BYTE scaling = 9;
    ASSERT_EQ(m_j1979->GetOBDMonitoringResult(kEcm, 0x01, 0x01, &type, &value, &minimum, &maximum,
                                              &scaling),
              S_OK);
    // For the J1850 car the two tid6 lines give value 0190 with limit 0320 under $01, and the same
    // value with limit 0064 under $81. Merged, that is 400 between 100 and 800.
    EXPECT_EQ(type, 2) << "it has a minimum";
    EXPECT_EQ(value, 0x0190);
    EXPECT_EQ(minimum, 0x0064);
    EXPECT_EQ(maximum, 0x0320);
    // These answers carry no scaling byte, so the server reports 0; the 9 set above shows that it
    // was written.
    EXPECT_EQ(scaling, 0);
}

TEST_P(NonCanTest, OnboardControlPadsItsRequestsAndFlagsShortAnswers) {
    // Test $02 is listed but answers with a message too short for the bus.
    ASSERT_NO_FATAL_FAILURE(
        Connect("  control 02 00\n  answer 08 02 00 00 00 00 00 -> 48 02 11\n"));
    ASSERT_EQ(m_j1979->RequestOnboardControlTIDs(), S_OK);
    ASSERT_EQ(WaitResult(kEvControlTids), kEnumOk);
    SAFEARRAY* list = nullptr;
    ASSERT_EQ(m_j1979->GetOnboardControlTIDsByECU(kEcm, &list), S_OK);
    EXPECT_EQ(Items<BYTE>(list), (std::vector<BYTE>{0x01, 0x02}));

    struct Case {
        BYTE tid;
        LONG result;
    };
    size_t nth = 0;
    // A short answer shows only as result -2: the getter still returns S_OK, and the value is 0.
    for (Case c : {Case{0x01, 0}, Case{0x02, -2}}) {
        SCOPED_TRACE(int(c.tid));
        ASSERT_EQ(m_j1979->RequestOnboardControl(c.tid), S_OK);
        // The sink keeps earlier events, so the second pass has to wait for the second completion.
        // Without the count it would be satisfied by the event of test $01.
        ASSERT_EQ(WaitResult(kEvControlCompleted, ++nth), kEnumOk);
        LONG result = 7;
        BYTE value = 7;
        ASSERT_EQ(m_j1979->GetOnboardControlResultsByECU(kEcm, c.tid, &result, &value), S_OK);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, 0);
    }
    // Every $08 request is padded to six bytes after the mode.
    EXPECT_EQ(WrittenForMode("08"), (std::vector<std::string>{"68 6A F1 08 00 00 00 00 00 00",
                                                              "68 6A F1 08 01 00 00 00 00 00",
                                                              "68 6A F1 08 02 00 00 00 00 00"}));
}

INSTANTIATE_TEST_SUITE_P(Buses, NonCanTest, ::testing::ValuesIn(kBuses),
                         [](const ::testing::TestParamInfo<Bus>& info) {
                             // The name becomes the suffix of the test name, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

class OxygenSensorTest : public SimulatorTest {};

TEST_F(OxygenSensorTest, SensorsComeFromTheTwoBankLayoutOfPid13) {
    // Sensors B1S1, B1S2, B2S1 and B2S2 ($33); each has test $01.
    UseVariant("kline-iso9141.txt",
               "ecu 10\n  pid 13 33\n  o2 01 02 41\n  o2 01 10 42\n  o2 01 20 43",
               "SensorsComeFromTheTwoBankLayoutOfPid13");
    ASSERT_EQ(m_j1979->SetProtocolHint(3, 1, 0, 10400), S_OK);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    // PID $13 is read before the sensor walk. Its value $33 is $01 + $02 + $10 + $20, exactly the
    // sensors expected below.
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    ASSERT_EQ(WaitResult(kEvCurrentPids), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDValues(Bytes({0x13})), S_OK);
    ASSERT_EQ(WaitResult(kEvCurrentPidValues), kEnumOk);

    // 0 names no single sensor and asks for all of them.
    ASSERT_EQ(m_j1979->RequestO2SensorTIDs(0), S_OK);
    ASSERT_EQ(WaitResult(kEvO2SensorTids), kEnumOk);
    // One TID request per sensor, from bit $01 upwards.
    std::vector<std::string> asked;
    // The text searched for is 16 characters long, so adding 16 lands on the sensor byte, and two
    // hex digits are taken. The 00 before it is the test id that asks which tests exist.
    for (const std::string& call : Calls("PassThruWriteMsgs"))
        if (call.find("[68 6A F1 05 00 ") != std::string::npos)
            asked.push_back(call.substr(call.find("[68 6A F1 05 00 ") + 16, 2));
    // An exact list, so a request for a sensor whose bit is clear, such as $04, fails as well.
    EXPECT_EQ(asked, (std::vector<std::string>{"01", "02", "10", "20"}));
    for (BYTE sensor : {0x01, 0x02, 0x10, 0x20}) {
        SAFEARRAY* tids = nullptr;
        ASSERT_EQ(m_j1979->GetO2SensorTIDsByECU(kEcm, sensor, &tids), S_OK) << int(sensor);
        const std::vector<BYTE> list = Items<BYTE>(tids);
        // Only membership is checked, because a sensor may have more tests: sensor $01 of this
        // scenario also has $05.
        EXPECT_NE(std::find(list.begin(), list.end(), 0x01), list.end()) << int(sensor);
    }
}

} // namespace
