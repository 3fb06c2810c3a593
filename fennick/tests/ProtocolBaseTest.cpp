// The protocol base's own operations on a class of the test's, against the
// tester simulator: the application-message exchange with its status table
// and reply checks, the host identification, and the monitor's rate switch.
#include "FennickProtocol.h"
#include "msg/FennickMessages.h"

#include "DnvComm.h"
#include "FennickPersonality.h"
#include "TesterSim.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Module.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using testersim::Bytes;

// Gives the abstract protocol base the COM plumbing it needs to exist alone: ComObject supplies
// Create and the identity, and the constructor hands the base its class id, ProgID and starting
// protocol.
class TestProtocol : public kvcom::ComObject<TestProtocol, fennick::CFennickProtocol> {
public:
    static constexpr bool kHoldsModule = false;
    TestProtocol() noexcept { initProtocol(CLSID_Fennick, L"DnvFennick.Fennick.1", DNVProtocol); }

protected:
    // COM wants one IUnknown address per object, and the base cannot know the most derived one, so
    // it asks for it here.
    IUnknown* protocolIdentity() noexcept override { return identity(); }
};

std::wstring errorText() {
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"<none>";
    kvcom::unique_bstr d;
    info->GetDescription(d.put());
    return d.str();
}

class ProtocolBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        ASSERT_HRESULT_SUCCEEDED(TestProtocol::Create(protocol));
    }
    // The order matters: the protocol lets go of its connection before the simulator ends, and
    // both go before CoUninitialize. Left to the member destructors, the COM pointer would be
    // released after COM was shut down on this thread.
    void TearDown() override {
        protocol.reset();
        sim.reset();
        CoUninitialize();
    }
    // A tester on TCP: the test decides the replies it wants, the personality the rest.
    void connect(std::function<std::vector<Bytes>(const Bytes&)> answer,
                 const testersim::FennickPersonality& tester = {}) {
        testersim::Script script = tester.script();
        // Kept before script.replies is overwritten, because the wrapper below falls back on it.
        auto base = script.replies;
        // The answer and the personality's replies are captured by value, since the simulator
        // calls this long after connect has returned.
        script.replies = [this, base, answer](const Bytes& m) {
            {
                // Guards the push alone, so the test's answer runs without the lock held.
                std::lock_guard<std::mutex> g(lock);
                messages.push_back(m);
            }
            // A null answer and an empty vector both mean "let the personality reply". An empty
            // vector therefore cannot stand for silence; the timeout test uses the personality's
            // silent set instead.
            std::vector<Bytes> r = answer ? answer(m) : std::vector<Bytes>{};
            return r.empty() ? base(m) : r;
        };
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->start());
        kvcom::unique_bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, protocol->put_Host(host.get()));
        ASSERT_EQ(S_OK, protocol->put_PortNumber(sim->port()));
        // This is a success code other than S_OK, so it is compared exactly. Detection itself
        // sends one message, which lands in messages[0]; a test's own requests start at index 1.
        ASSERT_EQ(0x00041002, protocol->AutoDetectProtocol(0));
    }
    // Returns a copy taken under the lock, so a test can index it while the simulator goes on
    // recording.
    std::vector<Bytes> received() {
        std::lock_guard<std::mutex> g(lock);
        return messages;
    }

    kvcom::com_ptr<TestProtocol> protocol;
    std::unique_ptr<testersim::TesterSim> sim;
    std::mutex lock;
    std::vector<Bytes> messages;
};

TEST_F(ProtocolBaseTest, RepliesBecomeStatusCodesAndTexts) {
    // The message code is the first two bytes, high byte first: 0x03F1 is 1009. Codes not listed
    // here get the personality's reply.
    connect([](const Bytes& m) -> std::vector<Bytes> {
        if (m.size() < 2 || m[0] != 0x03)
            return {};
        switch (m[1]) {
        case 0xF1:
            return {{0x03, 0xF1, 0x00, 0x07}}; // 1009: status 7
        case 0xF2:
            return {{0x03, 0xF2, 0x00, 0x06}}; // 1010: status 6
        case 0xED:
            return {{0x03, 0xED, 0x00, 0x01}}; // 1005: status 1
        case 0xF5:
            return {{0x03, 0xF5, 0x00, 0x00}}; // 1013: exactly 4 bytes
        case 0xF6:
            return {{0x03, 0xF6, 0x00}}; // 1014: half a status
        case 0xF0:
            return {{0x03, 0xF0, 0x00, 0x00, 0xAB, 0xCD}}; // 1008: a payload
        default:
            return {};
        }
    });
    // A word of 0xFFFF means that none is sent, and a null text skips the text check. A non-zero
    // status is added to 0x80040360: status 7 gives 0x80040367, status 1 gives 0x80040361. The
    // three-byte reply to 1014 has no complete status and gives 0x80040368.
    struct Case {
        std::uint16_t code;
        std::uint16_t word;
        HRESULT hr;
        const wchar_t* text;
    } cases[] = {
        {1009, 0xFFFF, static_cast<HRESULT>(0x80040367),
         L"Application message : No data from vehicle."},
        {1010, 7, static_cast<HRESULT>(0x80040366),
         L"Application message : Protocol error between host and tester. Make sure software "
         L"releases are compatible."},
        {1005, 0xFFFF, static_cast<HRESULT>(0x80040361),
         L"Aplication message : Function not applicable to current mode."},
        {1014, 7, static_cast<HRESULT>(0x80040368), nullptr},
    };
    std::vector<std::uint8_t> payload;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::uint16_t status = 0xFFFF;
        // The byte argument of -1 leaves the byte out, as 0xFFFF does for the word.
        EXPECT_EQ(protocol->ExchangeAppMessage(c.code, c.word, -1, &status, payload, 4000), c.hr);
        if (c.text)
            EXPECT_EQ(errorText(), c.text);
        EXPECT_TRUE(payload.empty());
    }
    std::uint16_t status = 0xFFFF;
    // Four bytes, code plus status, are the shortest reply accepted: it succeeds with an empty
    // payload. The status starts as 0xFFFF, so the 0 checked below was written by a call.
    EXPECT_EQ(protocol->ExchangeAppMessage(1013, 7, -1, &status, payload, 4000), S_OK);
    EXPECT_TRUE(payload.empty());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(protocol->ExchangeAppMessage(1008, 7, -1, &status, payload, 4000), S_OK);
    // The payload starts after the four bytes of code and status, leaving AB CD of the six.
    EXPECT_EQ(payload, (std::vector<std::uint8_t>{0xAB, 0xCD}));
    // The requests as they went: the word and byte only where given.
    const auto got = received();
    // Index 0 belongs to connect, so three entries are needed before got[1] and got[2] may be
    // read.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(testersim::hex(got[1]), testersim::hex({0x03, 0xF1}));
    // The word 7 follows the code high byte first, as 00 07.
    EXPECT_EQ(testersim::hex(got[2]), testersim::hex({0x03, 0xF2, 0x00, 0x07}));
}

// The simulator's datasets from a scenario file, read back through the
// exchange and the server's decoders.
TEST_F(ProtocolBaseTest, DatasetsOfAScenarioArriveWhole) {
    testersim::FennickPersonality tester;
    std::string error;
    // The scenario has to be loaded before connect, which builds the simulator's script from the
    // personality.
    ASSERT_TRUE(tester.scenario.load(KV_TESTER_SCENARIO_DIR "/fennick-two-datasets.txt", error))
        << error;
    connect(nullptr, tester);
    std::vector<std::uint8_t> payload;
    std::uint16_t status = 0;
    ASSERT_EQ(S_OK, protocol->ExchangeAppMessage(1009, 0xFFFF, -1, &status, payload, 4000));
    std::vector<std::uint16_t> ids;
    ASSERT_EQ(fennick::msg::decodeDatasetIds(payload, ids), fennick::msg::Decode::Ok);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{7, 0}));
    // The dataset asked for, 7, is one of the ids just listed. The same payload vector serves
    // every exchange here, so a reply must replace the old contents rather than add to them.
    ASSERT_EQ(S_OK, protocol->ExchangeAppMessage(1014, 7, -1, &status, payload, 4000));
    fennick::msg::DatasetHeader header;
    ASSERT_EQ(fennick::msg::decodeDatasetHeader(payload, 6, header), fennick::msg::Decode::Ok);
    EXPECT_EQ(header.sampleInterval, 250u);
    // An assertion, because the lines below index up to element 2.
    ASSERT_EQ(header.troubleCodes.size(), 3u);
    EXPECT_EQ(header.troubleCodes[0].symptom, "intermittent");
    EXPECT_EQ(header.troubleCodes[0].status, 0x81);
    EXPECT_EQ(header.troubleCodes[2].code, "P0420");
    EXPECT_EQ(header.systemName, "Engine");
    ASSERT_EQ(S_OK, protocol->ExchangeAppMessage(1008, 7, -1, &status, payload, 4000));
    fennick::msg::VehicleInfo vehicle;
    ASSERT_EQ(fennick::msg::decodeVehicleInfo(payload, vehicle), fennick::msg::Decode::Ok);
    EXPECT_EQ(vehicle.vin, "1FTEST0000000001");
    EXPECT_EQ(vehicle.vehicleMake, "Make");
}

TEST_F(ProtocolBaseTest, AnUnansweredRequestTimesOut) {
    testersim::FennickPersonality tester;
    // The simulator takes the request and stays silent, so the short limit of 500 passed below is
    // what ends the call.
    tester.silent.insert(1009);
    connect(nullptr, tester);
    std::vector<std::uint8_t> payload;
    std::uint16_t status = 0;
    EXPECT_EQ(protocol->ExchangeAppMessage(1009, 0xFFFF, -1, &status, payload, 500),
              static_cast<HRESULT>(0x8004033D));
    EXPECT_EQ(errorText(), L"The operation timed out.");
}

TEST_F(ProtocolBaseTest, TheHostIdentificationCarriesOurFixedTexts) {
    connect(nullptr);
    EXPECT_EQ(S_OK, protocol->SendHostIdentification());
    // The call can return before the simulator has recorded the message, so the test waits for a
    // second entry after the one from connect.
    ASSERT_TRUE(sim->waitFor([&] { return received().size() >= 2; }, std::chrono::seconds(10)));
    const Bytes id = received()[1];
    // Checked first because the ranges below rely on it: five bytes of name from offset 28, and
    // sixteen bytes of location from 36 to the end.
    ASSERT_EQ(id.size(), 52u);
    EXPECT_EQ(std::string(id.begin() + 28, id.begin() + 33), fennick::kHostNameText);
    EXPECT_EQ(std::string(id.begin() + 36, id.end()), fennick::kHostLocationText);
}

TEST_F(ProtocolBaseTest, WithoutAProtocolObjectTheRateCannotChange) {
    // No connect was made, so the protocol holds no object whose rate could be changed.
    EXPECT_EQ(protocol->SetBaudRate(19200), static_cast<HRESULT>(0x80040338));
    EXPECT_EQ(errorText(), L"No response. Missing protocol object.");
}

// The monitor: "BR <rate>", then "V" at the new rate, twice at most; when
// the device did not follow, the link goes back to its rate.
class MonitorRateTest : public ProtocolBaseTest {
protected:
    // Builds the monitor by hand instead of detecting it. The simulator sits on COM26 and the link
    // on COM25, which must be two ends of one serial pair. The link class is chosen before its
    // configuration is fetched, and the port and frame mode are set before Open.
    void openMonitor(testersim::Script script) {
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->startSerial(26));
        ASSERT_EQ(S_OK, monitor.create_instance(L"DnvComm.MonitorMode"));
        CLSID link = CLSID_SerialLink;
        ASSERT_EQ(S_OK, monitor->SetDataLinkCLSID(&link));
        kvcom::com_ptr<IUnknown> unk;
        ASSERT_EQ(S_OK, monitor->GetDataLinkConfigInterface(unk.put()));
        ASSERT_EQ(S_OK, unk.query(config));
        ASSERT_EQ(S_OK, config->put_PortNumber(25));
        ASSERT_EQ(S_OK, config->put_FrameMode(0));
        ASSERT_EQ(S_OK, monitor->Open());
        ASSERT_EQ(S_OK, protocol->put_ProtocolObject(monitor.get()));
    }
    // The monitor is closed while the simulator still runs, and both pointers are dropped before
    // the base class shuts COM down. The test for null covers a set-up that failed early.
    void TearDown() override {
        if (monitor)
            monitor->Close();
        config.reset();
        monitor.reset();
        ProtocolBaseTest::TearDown();
    }
    // The host side's rate, read from the link; the device side's is sim->monitorBaud().
    long rate() {
        long r = 0;
        config->get_BaudRate(&r);
        return r;
    }
    long count(const std::string& command) {
        long n = 0;
        for (const std::string& c : sim->monitorCommands())
            n += c == command;
        return n;
    }

    kvcom::com_ptr<IMonitorMode> monitor;
    kvcom::com_ptr<ISerialConfig2> config;
};

TEST_F(MonitorRateTest, TheDeviceFollowsTheNewRate) {
    testersim::Script fennickMonitor;
    fennickMonitor.monitor = testersim::Script::Monitor::FennickTester;
    openMonitor(fennickMonitor);
    // Opening may already have sent a "V", so the check is on the difference.
    const long checksBefore = count("V");
    EXPECT_EQ(S_OK, protocol->SetBaudRate(19200));
    EXPECT_EQ(rate(), 19200);
    EXPECT_EQ(sim->monitorBaud(), 19200);
    EXPECT_EQ(count("BR 19200"), 1);
    EXPECT_EQ(count("V"), checksBefore + 1);
}

TEST_F(MonitorRateTest, ADeviceThatStaysBehindGetsTheOldRateBack) {
    testersim::Script stubborn;
    stubborn.monitor = testersim::Script::Monitor::FennickTester;
    // It takes the command but keeps its speed.
    stubborn.monitorAnswers["BR 19200"] = "";
    openMonitor(stubborn);
    // The rate is read rather than assumed, so the test holds for whatever rate the link opens at.
    const long before = rate();
    const long checksBefore = count("V");
    EXPECT_TRUE(FAILED(protocol->SetBaudRate(19200)));
    EXPECT_EQ(rate(), before);
    EXPECT_EQ(count("BR 19200"), 1);
    // Neither check reached the device at the wrong rate.
    EXPECT_EQ(count("V"), checksBefore);
    // And at the old rate it answers again.
    VARIANT reply;
    VariantInit(&reply);
    SAFEARRAY* v = SafeArrayCreateVector(VT_UI1, 0, 2);
    static_cast<std::uint8_t*>(v->pvData)[0] = 'V';
    static_cast<std::uint8_t*>(v->pvData)[1] = '\r';
    VARIANT bytes;
    VariantInit(&bytes);
    // The variant takes over the array, so the VariantClear below frees both and no separate
    // destroy is needed.
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = v;
    // The '>' is the prompt that ends a monitor answer; getting it shows that both sides are back
    // at one rate.
    EXPECT_EQ(S_OK, monitor->Write(bytes, 2000, '>', &reply));
    VariantClear(&bytes);
    VariantClear(&reply);
}

} // namespace
