// The port control by ProgID against the Pax1 peer over loopback TCP:
// framing, the request order, the connection's failures and the stop.
#include "DnvPax1Comm.h"
#include "Pax1Peer.h"
#include "Pax1TestSupport.h"
#include "PortEventLog.h"
#include "testercomm/SocketTransportHost.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <oleauto.h>

#include <chrono>
#include <cstring>
#include <string>

using namespace std::chrono_literals;
using testersim::Bytes;
using testersim::pax1Message;

namespace {

// Each test creates the control through COM, subscribes a PortEventLog to its events and lets a
// Pax1Peer on loopback play the other end. Frames the peer sends come back as events in the log,
// and frames the control sends are read from the peer's list of messages. SetUp starts COM and
// Winsock before the control exists, and TearDown undoes this in reverse order. Tests that need a
// link call connect() first; the tests about connecting call ConnectTCPIP themselves.
constexpr HRESULT kByteTimeout = static_cast<HRESULT>(0x80040400);
constexpr HRESULT kBadLength = static_cast<HRESULT>(0x80040401);
constexpr HRESULT kBadChecksum = static_cast<HRESULT>(0x80040402);
constexpr HRESULT kConnectTimeout = static_cast<HRESULT>(0x80040510);
constexpr HRESULT kInvalidHost = static_cast<HRESULT>(0x80040519);

// A whole frame: header, length code, two data bytes, checksum. The length code is 0x55 plus the
// number of data bytes, here 0x57, and the checksum brings the low byte of the sum to zero.
const Bytes kReply = {0xE0, 0x57, 0x09, 0x00, 0xC0};

// A loopback port where nothing listens.
unsigned short closedPort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one. The socket is bound but
    // not put into listen, and closing it leaves a port number that refuses connections.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int size = sizeof a;
    // Reads back the port the system chose; this has to happen while the socket is still open.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    closesocket(s);
    return ntohs(a.sin_port);
}

class PortControlTcp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        WSADATA data{};
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        CLSID clsid{};
        ASSERT_HRESULT_SUCCEEDED(CLSIDFromProgID(L"DnvPax1Comm.DnvPortControl", &clsid));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                                  IID_IDnvPortControl2, m_port.put_void()));
        ASSERT_HRESULT_SUCCEEDED(kvcom::advise(m_port.get(), DIID__IDnvPortControlEvents,
                                               static_cast<IDispatch*>(&m_log), &m_cookie));
    }
    // Google Test runs this even when an ASSERT in SetUp failed, so the control may be missing
    // here.
    void TearDown() override {
        if (m_port) {
            EXPECT_HRESULT_SUCCEEDED(m_port->Disconnect());
            kvcom::unadvise(m_port.get(), DIID__IDnvPortControlEvents, &m_cookie);
            // Released by hand because the member's own destructor would run only after
            // CoUninitialize.
            m_port.reset();
        }
        WSACleanup();
        CoUninitialize();
    }
    void connect() {
        ASSERT_TRUE(m_peer.start());
        kvcom::unique_bstr host(L"127.0.0.1");
        // The cast keeps the 16 bits of the port: 50000 goes over as -15536, which is the same bit
        // pattern.
        ASSERT_HRESULT_SUCCEEDED(
            m_port->ConnectTCPIP(static_cast<short>(m_peer.port()), host.get()));
        // A TCP connect can succeed before the peer's side has accepted it, so a test that sends
        // from the peer at once has to wait for this.
        ASSERT_TRUE(m_peer.waitForConnection(10s));
    }
    HRESULT send(const Bytes& bytes, bool response) {
        VARIANT v = pax1test::ByteArray(bytes);
        const HRESULT hr = m_port->SendMessage(v, response ? VARIANT_TRUE : VARIANT_FALSE);
        // The byte array in the variant belongs to this function, so it is freed here whether or
        // not the call succeeded.
        VariantClear(&v);
        return hr;
    }
    // The peer's sends fail once the control closed its end.
    bool hungUp() {
        // One failed send is the proof. A send just after the other end closed can still succeed,
        // because TCP learns of the closing only from the answer to it, so the condition sends
        // again until one fails.
        return m_peer.sim().waitFor([this] { return !m_peer.send(kReply); }, 10s);
    }
    // Takes a zero-based index, so event(0) waits for a count of 1. On a time-out the test is
    // marked failed and an empty event with id 0 comes back, which keeps the index inside the
    // vector.
    PortEvent event(std::size_t i) {
        EXPECT_TRUE(m_log.waitForCount(i + 1)) << "event " << i;
        std::vector<PortEvent> all = m_log.events();
        return i < all.size() ? all[i] : PortEvent{};
    }

    kvcom::com_ptr<IDnvPortControl2> m_port;
    // Held by value and not deleted by its reference count, so the subscription has to end before
    // the fixture goes.
    PortEventLog m_log;
    DWORD m_cookie = 0;
    testersim::Pax1Peer m_peer;
};

} // namespace

TEST(Pax1Host, DottedHostsLoseTheirLeadingZerosAndNamesStayNames) {
    struct Case {
        const char* host;
        const char* dotted; // nullptr: resolved by name
    } cases[] = {{"127.000.000.001", "127.0.0.1"},
                 {"010.001.002.003", "10.1.2.3"},
                 {"192.168.001.020", "192.168.1.20"},
                 {"3com.local", nullptr},
                 {"localhost", nullptr}};
    for (const Case& c : cases) {
        const std::optional<std::string> got = dnv::dottedAddress(c.host);
        if (c.dotted)
            EXPECT_EQ(got.value_or("<name>"), c.dotted) << c.host;
        else
            EXPECT_FALSE(got) << c.host;
    }
}

TEST_F(PortControlTcp, AWholeMessageArrivesAsOneIncomingMessage) {
    connect();
    ASSERT_TRUE(m_peer.send(kReply));
    const PortEvent e = event(0);
    EXPECT_EQ(e.id, 1);
    // The event carries the frame as a byte SAFEARRAY, with header, length code and checksum still
    // in it.
    EXPECT_EQ(e.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(e.bytes, kReply) << "its bytes sum to 0x200";
}

TEST_F(PortControlTcp, FramingFailuresAreReportedAndTheLinkKeepsWorking) {
    connect();
    // The first case is kReply with its checksum one too high, so the sum ends in 0x01. The length
    // cases lie just outside the valid codes, 0x55 to 0xED, or well below them. In the stray
    // bytes, 0x00 stands where a length code belongs.
    struct Case {
        const char* what;
        Bytes bytes;
        HRESULT expected;
    } cases[] = {
        {"a bad checksum", {0xE0, 0x57, 0x09, 0x00, 0xC1}, kBadChecksum},
        {"length code 0xEE", {0xE0, 0xEE}, kBadLength},
        {"length code 0x54", {0xE0, 0x54}, kBadLength},
        {"length code below 0x54", {0xE0, 0x20}, kBadLength},
        {"stray bytes between frames", {0x13, 0x00, 0x7E}, kBadLength},
    };
    // Runs on across the cases: each gives one error and one message, so case k owns events 2k and
    // 2k + 1.
    std::size_t n = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(m_peer.send(c.bytes)) << c.what;
        PortEvent e = event(n++);
        EXPECT_EQ(e.id, 2) << c.what;
        EXPECT_EQ(e.vt, VT_I4) << c.what;
        EXPECT_EQ(static_cast<HRESULT>(e.hr), c.expected) << c.what;
        // As the tester object does after a failure: clear, then talk again.
        ASSERT_HRESULT_SUCCEEDED(m_port->Clear());
        ASSERT_TRUE(m_peer.send(kReply));
        e = event(n++);
        EXPECT_EQ(e.id, 1) << "after " << c.what;
        EXPECT_EQ(e.bytes, kReply) << "after " << c.what;
    }
}

TEST_F(PortControlTcp, SplitsAndTheLongestMessageAssembleWhole) {
    connect();
    ASSERT_TRUE(m_peer.sendSplit(kReply, 3, 100ms)) << "over two reads";
    EXPECT_EQ(event(0).bytes, kReply);
    // The most data a frame can hold: 0x55 + 152 is 0xED, the highest valid length code.
    Bytes longest(152);
    for (std::size_t i = 0; i < longest.size(); ++i)
        longest[i] = static_cast<std::uint8_t>(i);
    const Bytes message = pax1Message(0xE1, longest);
    ASSERT_EQ(message[1], 0xED);
    ASSERT_EQ(message.size(), 155u);
    // The split holds back only the last byte, the checksum, so a reader that stops one byte early
    // would report too soon.
    ASSERT_TRUE(m_peer.sendSplit(message, 154, 100ms)) << "0xED waits for 153 more bytes";
    const PortEvent e = event(1);
    EXPECT_EQ(e.id, 1);
    EXPECT_EQ(e.bytes, message);
}

TEST_F(PortControlTcp, AGapOverTwoSecondsBetweenBytesIsAByteTimeOut) {
    connect();
    // The header and the length code arrive, then 2300 ms pass, which is over the two seconds
    // allowed between bytes.
    ASSERT_TRUE(m_peer.sendSplit(kReply, 2, 2300ms));
    const PortEvent e = event(0);
    EXPECT_EQ(e.id, 2);
    EXPECT_EQ(static_cast<HRESULT>(e.hr), kByteTimeout);
}

TEST_F(PortControlTcp, ASecondRequestGoesOutOnlyAfterTheReplyToTheFirst) {
    connect();
    const Bytes first = pax1Message(0xE0, {0x01}), second = pax1Message(0xE0, {0x02});
    ASSERT_HRESULT_SUCCEEDED(send(first, true));
    ASSERT_HRESULT_SUCCEEDED(send(second, true));
    ASSERT_TRUE(m_peer.waitForMessages(1, 10s));
    // Looks only at the moment the first request arrived. The firmer proof is the comparison of
    // times at the end.
    EXPECT_EQ(m_peer.messages().size(), 1u) << "the second waits for a reply";
    ASSERT_TRUE(m_peer.send(kReply));
    // Taken before waiting for the second request, so it is the time of the reply that released
    // it.
    const double replied = m_peer.lastSentAt();
    ASSERT_TRUE(m_peer.waitForMessages(2, 10s));
    EXPECT_EQ(m_peer.messages()[0], first);
    EXPECT_EQ(m_peer.messages()[1], second);
    EXPECT_GE(m_peer.receivedAt(1), replied) << m_peer.sim().logText();
}

TEST_F(PortControlTcp, MessagesWithoutAwaitedRepliesAllGoOut) {
    connect();
    // The peer answers none of these, so one message that waited for a reply would hold up the
    // rest.
    for (std::uint8_t i = 0; i < 5; ++i)
        ASSERT_HRESULT_SUCCEEDED(send(pax1Message(0xE0, {i}), false));
    ASSERT_TRUE(m_peer.waitForMessages(5, 10s)) << "none is held back";
}

TEST_F(PortControlTcp, HostsAreReachedByAddressAndByName) {
    ASSERT_TRUE(m_peer.start());
    for (const wchar_t* host : {L"127.000.000.001", L"localhost"}) {
        kvcom::unique_bstr text(host);
        EXPECT_HRESULT_SUCCEEDED(
            m_port->ConnectTCPIP(static_cast<short>(m_peer.port()), text.get()));
        ASSERT_HRESULT_SUCCEEDED(m_port->Disconnect());
    }
    // The peer may count a connection a little after the control's connect returned, hence the
    // wait.
    EXPECT_TRUE(m_peer.sim().waitFor([this] { return m_peer.sim().connections() >= 2; }, 10s));
}

TEST_F(PortControlTcp, ConnectionFailuresCarryTheirCodesAndTexts) {
    kvcom::unique_bstr unknown(L"no-such-host.invalid");
    // The .invalid domain is reserved and does not resolve, so the port number plays no part.
    EXPECT_EQ(m_port->ConnectTCPIP(5004, unknown.get()), kInvalidHost);
    EXPECT_EQ(kvtest::ErrorDescription(), L"Invalid host");
    EXPECT_EQ(m_port->ConnectTCPIP(5004, nullptr), kInvalidHost) << "no host at all";

    kvcom::unique_bstr loopback(L"127.0.0.1");
    EXPECT_EQ(m_port->ConnectTCPIP(static_cast<short>(closedPort()), loopback.get()),
              HRESULT_FROM_WIN32(WSAECONNREFUSED));
    EXPECT_EQ(kvtest::ErrorDescription(), L"A WIN32 API error occurred.");
    EXPECT_HRESULT_SUCCEEDED(m_port->Disconnect());
    EXPECT_HRESULT_SUCCEEDED(m_port->Disconnect()) << "twice";
}

TEST_F(PortControlTcp, APeerThatNeverAcceptsTimesOutAfterFiveSeconds) {
    testersim::Script script;
    script.neverAccept = true;
    testersim::TesterSim silent(script);
    ASSERT_TRUE(silent.start());
    kvcom::unique_bstr loopback(L"127.0.0.1");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(m_port->ConnectTCPIP(static_cast<short>(silent.port()), loopback.get()),
              kConnectTimeout);
    // The bound sits 100 ms under the five seconds to leave room for timer granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 4900ms);
    EXPECT_EQ(kvtest::ErrorDescription(),
              L"Unable to communicate with the tester - response time out.");
}

TEST_F(PortControlTcp, ADisconnectInsideAnEventEndsTheLinkWithoutWaitingForItself) {
    connect();
    IDnvPortControl2* port = m_port.get();
    HRESULT inside = E_FAIL;
    // Runs on the thread that fires the event. A Disconnect that waited for that same thread to
    // finish would hang here.
    m_log.onEvent = [port, &inside](const PortEvent&) { inside = port->Disconnect(); };
    ASSERT_TRUE(m_peer.send(kReply));
    // The log calls the handler before it stores the event, so once the count is 1 the result in
    // inside has been written.
    ASSERT_TRUE(m_log.waitForCount(1));
    // The handler holds a reference to a local variable and has to go before the test returns.
    m_log.onEvent = nullptr;
    EXPECT_HRESULT_SUCCEEDED(inside);
    // The peer finds the connection closed, and nothing more comes.
    EXPECT_TRUE(hungUp());
    EXPECT_EQ(m_log.events().size(), 1u);
}

TEST_F(PortControlTcp, DisconnectEndsThePeerConnectionAndIsQuick) {
    connect();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_HRESULT_SUCCEEDED(m_port->Disconnect());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    EXPECT_TRUE(hungUp());
    EXPECT_TRUE(m_log.events().empty()) << "no event after Disconnect";
    EXPECT_HRESULT_SUCCEEDED(m_port->Disconnect()) << "twice";
}

TEST_F(PortControlTcp, AClearAfterThePeerHungUpReturnsPromptly) {
    connect();
    m_peer.hangUp();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_HRESULT_SUCCEEDED(m_port->Clear());
    EXPECT_HRESULT_SUCCEEDED(m_port->Clear()) << "again, with the reader gone";
    // Both calls together must stay under the bound, so neither may sit out a time-out on a link
    // that is gone.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    EXPECT_TRUE(m_log.events().empty()) << "a hang-up ends the reader quietly";
}
