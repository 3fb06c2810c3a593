// The tester object by ProgID on the tests' serial line: the object opens
// COM25 through the port control and the serial-port control, the
// simulator's Pax1 tester answers on COM26 at its own rate only (the line
// passes bytes only between ends at one rate).
#include "DnvPax1Comm.h"
#include "Pax1TestSupport.h"
#include "Pax1Tester.h"
#include "PortEventLog.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <string>

using testersim::Bytes;

namespace {

// Each test starts a simulated tester on one end of the line and has the COM object open the other
// end at a chosen rate. Commands are checked by the byte messages the simulator recorded, results
// by return codes, error texts and the events in the log. The tester has to be started before the
// object opens, because opening already exchanges messages with it. TearDown closes the object
// before the subscription ends, which also frees the port for the next test.
constexpr short kLinePort = 25;
constexpr int kTesterPort = 26;
constexpr HRESULT kWrongCartridge = static_cast<HRESULT>(0x80040502);
constexpr HRESULT kConnect = static_cast<HRESULT>(0x80040504);
constexpr HRESULT kPortBusy = static_cast<HRESULT>(0x80040513);

// Frames as they stand on the wire. The second byte is 0x55 plus the number of data bytes, and the
// last makes the whole sum end in 0x00: here 0xE0 + 0x57 + 0x0A + 0x00 + 0xBF = 0x200.
const Bytes kStop = {0xE0, 0x57, 0x0A, 0x00, 0xBF};
const Bytes kStart = {0xE0, 0x57, 0x09, 0x00, 0xC0};
const Bytes kCartridge = {0xE2, 0x58, 0x40, 0x01, 0x01, 0x84};
const Bytes kAutoStart = {0xE0, 0x57, 0x17, 0x00, 0xB2};
const Bytes kAutoPoll = {0xE0, 0x57, 0x18, 0x00, 0xB1};

// Compares whole frames, checksum included, so a message that differs in one byte is not counted.
std::size_t timesSent(const std::vector<Bytes>& all, const Bytes& m) {
    std::size_t n = 0;
    for (const Bytes& b : all)
        n += b == m;
    return n;
}

// Whether another user of the line can have the port now.
bool portIsFree(short number) {
    // Tries the port with a separate control. A control that cannot be created also gives false,
    // so a true result means the port really opened.
    CLSID clsid{};
    kvcom::com_ptr<IDnvPortControl2> port;
    if (FAILED(CLSIDFromProgID(L"DnvPax1Comm.DnvPortControl", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDnvPortControl2,
                                port.put_void())))
        return false;
    const bool free = SUCCEEDED(port->Connect(number, 9600));
    // Lets the port go at once; otherwise the check itself would keep it busy.
    port->Disconnect();
    return free;
}

class TesterObjectSerial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        CLSID clsid{};
        ASSERT_HRESULT_SUCCEEDED(CLSIDFromProgID(L"DnvPax1Comm.DnvPax1", &clsid));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                                  IID_IDnvPax13, m_pax.put_void()));
        ASSERT_HRESULT_SUCCEEDED(kvcom::advise(m_pax.get(), DIID__IDnvPax1Events,
                                               static_cast<IDispatch*>(&m_log), &m_cookie));
    }
    void TearDown() override {
        if (m_pax) {
            m_pax->Close();
            kvcom::unadvise(m_pax.get(), DIID__IDnvPax1Events, &m_cookie);
            m_pax.reset();
        }
        CoUninitialize();
    }
    // The rate given here is that of the object's end only. The tester's own rate comes from its
    // Setup, so a test can make the two differ.
    HRESULT open(testersim::Pax1Tester& tester, long baud, const char* folder = "good") {
        if (!tester.startSerial(kTesterPort))
            return E_FAIL;
        const std::string path = pax1test::Fixture(folder);
        // Widens the path character by character, which holds for ASCII paths.
        kvcom::unique_bstr location(std::wstring(path.begin(), path.end()).c_str());
        return m_pax->Open(kLinePort, location.get(), baud);
    }
    std::size_t countOf(DISPID id) {
        std::size_t n = 0;
        for (const PortEvent& e : m_log.events())
            n += e.id == id;
        return n;
    }

    kvcom::com_ptr<IDnvPax13> m_pax;
    // Built with the tester object's events interface, since the log answers to the port control's
    // by default.
    PortEventLog m_log{DIID__IDnvPax1Events};
    DWORD m_cookie = 0;
};

TEST_F(TesterObjectSerial, OpenAt9600ChecksTheCartridgeAndLiveDataFlows) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester, 9600));
    // A copy taken now; messages sent later do not appear in it.
    std::vector<Bytes> sent = tester.peer().messages();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], kStop);
    EXPECT_EQ(sent[1], kCartridge);

    ASSERT_HRESULT_SUCCEEDED(m_pax->StartLiveData());
    // The start command is the last thing sent, because after it the frames flow from the tester
    // without being asked for.
    EXPECT_EQ(tester.peer().messages().back(), kStart);
    // Waits for three frame events, id 1, so the values read next come from a running stream.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= 3; }, 10000));
    kvcom::com_ptr<IDnvPax1ParameterCollection> values;
    ASSERT_HRESULT_SUCCEEDED(m_pax->GetParameterCollection(values.put()));
    long count = 0;
    values->get_Count(&count);
    EXPECT_EQ(count, 7);
    kvcom::com_ptr<IDnvPax1Parameter> speed;
    // Items are counted from 1, so this is the first parameter.
    ASSERT_HRESULT_SUCCEEDED(values->get_Item(1, speed.put()));
    float rpm = 0;
    speed->get_NUMERICValue(&rpm);
    EXPECT_FLOAT_EQ(rpm, 100.0f);
    values.reset();
    ASSERT_HRESULT_SUCCEEDED(m_pax->StopLiveData());
    EXPECT_EQ(tester.peer().messages().back(), kStop);
    // Id 2 is the error event; none may have come while the stream ran.
    EXPECT_EQ(countOf(2), 0u);
    // Stopping live data ends the stream, not the link.
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection());
}

TEST_F(TesterObjectSerial, ATesterAtAnotherRateIsNotHeard) {
    testersim::Pax1Tester tester; // at 9600
    // The tester runs at 9600 and this end at 19200, so no byte passes in either direction and the
    // open fails for want of an answer.
    EXPECT_EQ(open(tester, 19200), kConnect);
    EXPECT_EQ(kvtest::ErrorDescription(), L"Unable to communicate with the tester.");
    // Closed again: the port is free.
    EXPECT_TRUE(portIsFree(kLinePort));
}

TEST_F(TesterObjectSerial, APortHeldElsewhereIsBusy) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester, 9600));
    // A second object in the same process is enough to find the port taken.
    CLSID clsid{};
    ASSERT_HRESULT_SUCCEEDED(CLSIDFromProgID(L"DnvPax1Comm.DnvPax1", &clsid));
    kvcom::com_ptr<IDnvPax13> other;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDnvPax13, other.put_void()));
    const std::string path = pax1test::Fixture("good");
    kvcom::unique_bstr location(std::wstring(path.begin(), path.end()).c_str());
    // The refusal must come from the port and not from the arguments: the same call succeeds
    // further down, after the holder has closed.
    EXPECT_EQ(other->Open(kLinePort, location.get(), 9600), kPortBusy);
    EXPECT_EQ(kvtest::ErrorDescription(),
              L"COM port is invalid or in use by another PC application.");
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection()) << "the holder keeps its link";
    // Once the holder lets go, the other object opens it.
    m_pax->Close();
    EXPECT_HRESULT_SUCCEEDED(other->Open(kLinePort, location.get(), 9600));
    other->Close();
}

TEST_F(TesterObjectSerial, AnUnsupportedCartridgeLeavesThePortClosed) {
    testersim::Pax1Tester::Setup setup;
    setup.cartridge = 0xC1;
    testersim::Pax1Tester tester(setup);
    EXPECT_EQ(open(tester, 9600), kWrongCartridge);
    EXPECT_EQ(kvtest::ErrorDescription(), L"Cartridge not supported");
    EXPECT_TRUE(portIsFree(kLinePort)) << "the port is free again";
    // With no open link there is nothing to ask, and the check fails without a code of its own.
    EXPECT_EQ(m_pax->CheckConnection(), E_FAIL);
}

TEST_F(TesterObjectSerial, AutoModeAt19200ReopensThePortAt9600) {
    testersim::Pax1Tester::Setup setup;
    setup.serialBaud = 19200;
    setup.autoModeBaud = 9600; // the tester answers auto mode at 9600 only
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester, 19200));
    // Starts at a value the call is not expected to give, so a result that was not written shows
    // up.
    long info = -1;
    ASSERT_HRESULT_SUCCEEDED(m_pax->InitiateAutoMode(&info));
    EXPECT_EQ(info, 1) << "stage 3 brings the additional information";
    const std::vector<Bytes> sent = tester.peer().messages();
    ASSERT_EQ(timesSent(sent, kAutoStart), 1u);
    // Start at 19200; then, at 9600, the reopened link's own check and the polls.
    std::size_t at = 0;
    // Needs no bound, because the assertion above has found exactly one start message in the list.
    while (sent[at] != kAutoStart)
        ++at;
    // Begins behind the start message. The first open sent a cartridge query too, and leaving it
    // out is what makes a count of one below mean a second open.
    const std::vector<Bytes> after(sent.begin() + static_cast<long>(at) + 1, sent.end());
    EXPECT_EQ(timesSent(after, kCartridge), 1u) << "reopened";
    EXPECT_EQ(timesSent(after, kAutoPoll), 4u) << "polled until finished";
    // Nothing follows the last poll, so the object ends auto mode without a further command.
    EXPECT_EQ(after.back(), kAutoPoll);
}

} // namespace
