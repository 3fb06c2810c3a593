// Finding the tester's protocol and rate: the Fennick object by ProgID
// against the tester simulator, over TCP (the link's host mode) and over the
// tests' serial line, which passes bytes only while both ends share a rate.
#include "DnvComm.h"
#include "DnvFennick.h"
#include "FennickPersonality.h"
#include "PortCtl.h"
#include "TesterSim.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using testersim::Bytes;

// The top bit is clear in these three codes, so SUCCEEDED holds for each of them; a test has to
// compare the whole value to learn which protocol was found.
constexpr HRESULT kSuccessDefaultMode = 0x00041000;
constexpr HRESULT kSuccessMonitorMode = 0x00041001;
constexpr HRESULT kSuccessDnvProtocol = 0x00041002;
constexpr HRESULT kInvalidPort = static_cast<HRESULT>(0x80040330);
constexpr HRESULT kPortInUse = static_cast<HRESULT>(0x80040333);
constexpr HRESULT kNoResponse = static_cast<HRESULT>(0x80040337);
// The two ends of the tests' serial line: the Fennick object opens 25 and the simulator opens 26.
constexpr long kLinkComPort = 25;
constexpr int kSimComPort = 26;

std::wstring errorText() {
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"<none>";
    kvcom::unique_bstr d;
    info->GetDescription(d.put());
    return d.str();
}

// The application messages the tester got, recorded around a script's replies.
struct MessageLog {
    // Held for both the append in the reply function and the copy in all(), so a test can read the
    // log while the simulator is still answering.
    std::mutex lock;
    std::vector<Bytes> messages;
    // Changes the script in place, so it has to run before the simulator is built from it. The new
    // reply function keeps a pointer to this log, which must therefore outlive the simulator.
    void wrap(testersim::Script& s) {
        auto inner = s.replies;
        s.replies = [this, inner](const Bytes& m) {
            {
                std::lock_guard<std::mutex> g(lock);
                messages.push_back(m);
            }
            // The lock is already released here, so the wrapped function runs outside it. A script
            // without a reply function answers nothing, but its messages are still recorded.
            return inner ? inner(m) : std::vector<Bytes>{};
        };
    }
    std::vector<Bytes> all() {
        std::lock_guard<std::mutex> g(lock);
        return messages;
    }
};

class DetectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        ASSERT_EQ(S_OK, fennick.create_instance(L"DnvFennick.Fennick"));
    }
    void TearDown() override {
        // The interface must be released while COM is still initialised; left to the fixture's
        // destructor, that would happen after CoUninitialize.
        fennick.reset();
        sim.reset();
        CoUninitialize();
    }
    void startTcp(testersim::Script script) {
        log.wrap(script);
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->start());
        kvcom::unique_bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, fennick->put_Host(host.get()));
        // The port is the one the simulator reports, so it can be read only after start(). A
        // failed ASSERT in this helper leaves the helper alone, not the test that called it.
        ASSERT_EQ(S_OK, fennick->put_PortNumber(sim->port()));
    }
    void startSerial(testersim::Script script) {
        log.wrap(script);
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->startSerial(kSimComPort));
        // No host is set on this path, so the number is taken as a serial port rather than a TCP
        // port.
        ASSERT_EQ(S_OK, fennick->put_PortNumber(kLinkComPort));
    }
    // Walks from the protocol object through its mode interface to the serial settings of the
    // link. If a step fails the result is 0, which equals no rate a test expects.
    long linkRate() {
        kvcom::com_ptr<IUnknown> object;
        kvcom::com_ptr<IDnvMode> mode;
        kvcom::com_ptr<IUnknown> unknown;
        kvcom::com_ptr<ISerialConfig2> config;
        long rate = 0;
        if (SUCCEEDED(fennick->get_ProtocolObject(object.put())) && SUCCEEDED(object.query(mode)) &&
            SUCCEEDED(mode->GetDataLinkConfigInterface(unknown.put())) &&
            SUCCEEDED(unknown.query(config)))
            config->get_BaudRate(&rate);
        return rate;
    }
    Protocol protocol() {
        // Preset because the getter's result is not checked: if it fails and leaves the argument
        // alone, the answer is still ProtocolUndefined.
        Protocol p = ProtocolUndefined;
        fennick->get_Protocol(&p);
        return p;
    }

    kvcom::com_ptr<IProtocol2> fennick;
    std::unique_ptr<testersim::TesterSim> sim;
    // The simulator's script points into this log, and members are destroyed in reverse order, so
    // TearDown resets sim before the log can go.
    MessageLog log;
};

TEST_F(DetectTest, WithoutAPortNothingIsOpened) {
    testersim::FennickPersonality tester;
    startTcp(tester.script());
    // Replaces the valid port set by startTcp. The simulator keeps listening, so a connection
    // count of 0 shows that no open was tried.
    ASSERT_EQ(S_OK, fennick->put_PortNumber(-1));
    EXPECT_EQ(fennick->AutoDetectProtocol(0), kInvalidPort);
    EXPECT_EQ(errorText(), L"Invalid port number.");
    EXPECT_EQ(sim->connections(), 0);
    EXPECT_EQ(protocol(), ProtocolUndefined);
}

TEST_F(DetectTest, OverTcpTheProtocolOpensAndTheRateIsAskedFor) {
    testersim::FennickPersonality tester;
    startTcp(tester.script());
    ASSERT_EQ(fennick->AutoDetectProtocol(0), kSuccessDnvProtocol);
    EXPECT_EQ(protocol(), DNVProtocol);
    const auto messages = log.all();
    ASSERT_EQ(messages.size(), 1u);
    // Message codes are sent high byte first: 0x03 0xE9 is 3 * 256 + 233 = 1001, followed by one
    // byte of data.
    EXPECT_EQ(testersim::hex(messages[0]), testersim::hex({0x03, 0xE9, 0x08}));
    kvcom::com_ptr<IUnknown> object;
    EXPECT_EQ(S_OK, fennick->get_ProtocolObject(object.put()));
    // A hint of 3 closes what was open, then fails.
    EXPECT_EQ(fennick->AutoDetectProtocol(3), kNoResponse);
    EXPECT_EQ(errorText(), L"No response from device.");
    EXPECT_EQ(protocol(), ProtocolUndefined);
    EXPECT_EQ(fennick->get_ProtocolObject(object.put()), kNoResponse);
}

TEST_F(DetectTest, OverTcpAFailedOpenIsNotRetriedAndNothingStaysHeld) {
    testersim::Script refuses;
    // SABM is the HDLC frame that asks to open a link and DM is the reply that refuses it, so the
    // tester is reachable but the link does not come up.
    refuses.onSabm = testersim::Script::OnSabm::Dm;
    startTcp(refuses);
    EXPECT_EQ(fennick->AutoDetectProtocol(0), kNoResponse);
    EXPECT_EQ(sim->connections(), 1);
    kvcom::com_ptr<IUnknown> object;
    EXPECT_EQ(fennick->get_ProtocolObject(object.put()), kNoResponse);
    EXPECT_EQ(protocol(), ProtocolUndefined);
}

TEST_F(DetectTest, ARefusedRateChangeIsNoProtocol) {
    testersim::FennickPersonality tester;
    // The link opens and request 1001 is answered, but with status 1. The caller gets the same
    // result as for a refused open.
    tester.status[1001] = 1;
    startTcp(tester.script());
    EXPECT_EQ(fennick->AutoDetectProtocol(1), kNoResponse);
    EXPECT_EQ(protocol(), ProtocolUndefined);
}

TEST_F(DetectTest, OnTheSerialLineATesterAt57600AnswersOnlyTheSecondOpen) {
    testersim::FennickPersonality tester;
    tester.rate = 57600;
    startSerial(tester.script());
    ASSERT_EQ(fennick->AutoDetectProtocol(0), kSuccessDnvProtocol);
    const auto messages = log.all();
    // One message in the log means that the failed first open brought no application message
    // through to the tester.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(testersim::hex(messages[0]), testersim::hex({0x03, 0xE9, 0x08}));
    EXPECT_EQ(linkRate(), 57600);
}

TEST_F(DetectTest, OnTheSerialLineAGasAnalyzerIsFoundInMonitorMode) {
    testersim::Script analyzer;
    analyzer.monitor = testersim::Script::Monitor::GasAnalyzer;
    startSerial(analyzer);
    ASSERT_EQ(fennick->AutoDetectProtocol(2), kSuccessMonitorMode);
    EXPECT_EQ(protocol(), MonitorModeProtocol);
    long supported = 0;
    ASSERT_EQ(S_OK, fennick->get_SupportedProtocols(&supported));
    EXPECT_EQ(supported, 2);
}

TEST_F(DetectTest, OnTheSerialLineADefaultTesterAnswersTheProbe) {
    // The bytes of a good reply add up to zero modulo 256: 0x10 + 0x20 + 0x30 + 0xA0 = 0x100,
    // while 0xA1 at the end gives 0x101. The short reply also adds up to 0x100, so only its length
    // can rule it out.
    struct Case {
        const char* name;
        Bytes reply;
        HRESULT expected;
    } cases[] = {
        {"zero sum", {0x10, 0x20, 0x30, 0xA0}, kSuccessDefaultMode},
        {"wrong sum", {0x10, 0x20, 0x30, 0xA1}, kNoResponse},
        {"too short", {0x10, 0xF0}, kNoResponse},
    };
    // The same Fennick object serves all rounds, so the second one also shows that a failed
    // detection clears the protocol found in the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testersim::Script tester;
        // No monitor and no link: only the probe is answered.
        tester.onSabm = testersim::Script::OnSabm::Silent;
        tester.defaultTesterReply = c.reply;
        startSerial(tester);
        EXPECT_EQ(fennick->AutoDetectProtocol(2), c.expected);
        const Bytes got = sim->received();
        // The probe follows the same sum rule: its nine bytes add up to 0x200. It is searched for
        // inside the received bytes because attempts to open the link may surround it.
        const Bytes probe{0xEA, 0x5B, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0xB8};
        EXPECT_NE(std::search(got.begin(), got.end(), probe.begin(), probe.end()), got.end());
        EXPECT_EQ(protocol(),
                  c.expected == kSuccessDefaultMode ? DefaultTesterProtocol : ProtocolUndefined);
        sim.reset();
    }
}

TEST_F(DetectTest, APortHeldElsewhereIsInUse) {
    // Another user of the port, through the serial-port control.
    kvcom::com_ptr<IPortCtl> held;
    ASSERT_EQ(S_OK, held.create_instance(L"PortCtl.PortCtl.1"));
    // No simulator is started in this test; the error has to come from opening the port, before a
    // tester matters.
    ASSERT_EQ(S_OK, held->put_PortNumber(static_cast<short>(kLinkComPort)));
    long handle = 0;
    ASSERT_EQ(S_OK, held->Open(&handle));
    ASSERT_GT(handle, 0);
    ASSERT_EQ(S_OK, fennick->put_PortNumber(kLinkComPort));
    for (short hint : {short(0), short(2)}) {
        EXPECT_EQ(fennick->AutoDetectProtocol(hint), kPortInUse) << hint;
        EXPECT_EQ(errorText(), L"The port is in use by another device such as  mouse or modem.");
    }
    long closed = 0;
    held->Close(&closed);
}

} // namespace
