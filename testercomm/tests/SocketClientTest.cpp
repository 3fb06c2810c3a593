// The socket transport as a client against the stream peer: the frame on the
// wire both ways, the settings, the host, the connect wait and the peer
// leaving.
#include "SocketFixture.h"

#include "testercomm/SocketTransportHost.h"

#include <cstring>

namespace dnvtest {
namespace {

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i);
    return b;
}

TEST(SocketHost, OnlyFourDecimalPartsAreAddresses) {
    const struct {
        const char* host;
        const char* dotted; // nullptr: looked up as a name
    } cases[] = {
        {"192.168.001.010", "192.168.1.10"},
        {"010.0.00.1", "10.0.0.1"},
        {"127.000.000.001", "127.0.0.1"},
        {"0.0.0.0", "0.0.0.0"},
        {"0day.lan", nullptr},
        {"3com-srv", nullptr},
        {"10.1.2", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1..2.3", nullptr},
        {"", nullptr},
        {"localhost", nullptr},
        {"192.168.1.10.", nullptr},
        {"255.255.255.255", "255.255.255.255"},
        {"300.1.1.1", nullptr},
        {"1.2.3.256", nullptr},
        {"1.2.3.0000000255", "1.2.3.255"},
        {"1.2.3.1000", nullptr},
        {"1abc", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = dnv::dottedAddress(c.host);
        if (c.dotted) {
            ASSERT_TRUE(got.has_value()) << c.host;
            EXPECT_EQ(c.dotted, *got) << c.host;
        } else {
            EXPECT_FALSE(got.has_value()) << c.host;
        }
    }
}

TEST_F(SocketTest, DefaultsAndUnsupportedMembers) {
    long v = 0;
    ASSERT_EQ(S_OK, config->get_PortNumber(&v));
    EXPECT_EQ(5001, v);
    ASSERT_EQ(S_OK, config->get_IPProtocol(&v));
    EXPECT_EQ(6, v);
    ASSERT_EQ(S_OK, transport->get_MaxPacketSize(&v));
    EXPECT_EQ(1024, v);
    kvcom::Bstr host;
    ASSERT_EQ(S_OK, config->get_Host(host.put()));
    EXPECT_EQ(0u, SysStringLen(host.get()));
    // MaxFrameSize leaves the caller's variable as it was.
    v = 77;
    EXPECT_EQ(S_OK, config->get_MaxFrameSize(&v));
    EXPECT_EQ(77, v);

    GUID clsid = CLSID_SerialLink;
    EXPECT_EQ(E_NOTIMPL, transport->SetDataLinkCLSID(&clsid));
    EXPECT_EQ(E_NOTIMPL, transport->get_Timeout(&v));
    EXPECT_EQ(E_NOTIMPL, transport->put_Timeout(100));
    EXPECT_EQ(E_NOTIMPL, transport->get_Retries(&v));
    EXPECT_EQ(E_NOTIMPL, transport->put_Retries(3));
    EXPECT_EQ(E_NOTIMPL, transport->put_TackDataOnAck(1));
    v = 5;
    EXPECT_EQ(S_OK, transport->get_TackDataOnAck(&v));
    EXPECT_EQ(0, v);

    // Tear-offs share the settings.
    ASSERT_EQ(S_OK, config->put_LocalPort(1234));
    kvcom::com_ptr<IUnknown> unk;
    ASSERT_EQ(S_OK, transport->GetDataLinkConfigInterface(unk.put()));
    kvcom::com_ptr<ISocketConfig> other;
    ASSERT_EQ(S_OK, unk.query(other));
    ASSERT_EQ(S_OK, other->get_LocalPort(&v));
    EXPECT_EQ(1234, v);
}

TEST_F(SocketTest, MessagesTravelAsLengthPrefixedFrames) {
    startPeer();
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_TRUE(peer->waitForConnection(kWait));

    const Bytes ten{0x07, 0xD0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(S_OK, send(transport.get(), ten));
    ASSERT_TRUE(peer->waitFor([&] { return peer->received().size() >= 14; }, kWait));
    EXPECT_EQ("00 00 00 0E 07 D0 01 02 03 04 05 06 07 08", testersim::hex(peer->received()));

    // The largest message goes; one byte more is refused and nothing is sent.
    peer->clear();
    ASSERT_EQ(S_OK, send(transport.get(), counting(1024)));
    EXPECT_EQ(kMaxPacket, send(transport.get(), counting(1025)));
    EXPECT_EQ(L"The packet size is greater than maximum.", errorDescription());
    ASSERT_TRUE(peer->waitFor([&] { return peer->messages().size() == 1; }, kWait));
    EXPECT_EQ(counting(1024), peer->messages()[0]);

    // Incoming: an empty message, then two frames in one write, in order.
    Bytes two = testersim::streamFrame({0x0B, 0xB8, 9});
    const Bytes second = testersim::streamFrame(counting(300));
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(peer->sendRaw({0, 0, 0, 4}));
    ASSERT_TRUE(peer->sendRaw(two));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() >= 3; }));
    EXPECT_EQ(Bytes{}, sink.messages[0]);
    EXPECT_EQ((Bytes{0x0B, 0xB8, 9}), sink.messages[1]);
    EXPECT_EQ(counting(300), sink.messages[2]);
    EXPECT_TRUE(sink.errors.empty());
}

// A sink closing the transport from its handler: Close does not wait on the
// reader, and no further message is raised once it has returned.
TEST_F(SocketTest, CloseFromAHandlerEndsDelivery) {
    startPeer();
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_TRUE(peer->waitForConnection(kWait));
    HRESULT closed = E_FAIL;
    sink.onMessage = [&] { closed = transport->Close(); };
    Bytes three;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        const Bytes f = testersim::streamFrame({0x0B, 0xB8, i});
        three.insert(three.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(peer->sendRaw(three));
    ASSERT_TRUE(pumpUntil([&] { return closed == S_OK; }));
    sink.onMessage = nullptr;
    EXPECT_TRUE(peer->waitForPeerClose(kWait));
    pumpFor(200ms);
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ((Bytes{0x0B, 0xB8, 1}), sink.messages[0]);
    EXPECT_TRUE(sink.errors.empty());
    ASSERT_EQ(S_OK, transport->Open());
    EXPECT_TRUE(peer->waitFor([&] { return peer->connections() == 2; }, kWait));
}

TEST_F(SocketTest, PortAboveSignedRangeReadsNegativeAndConnects) {
    peer = std::make_unique<testersim::StreamPeer>();
    if (!peer->listen(40000))
        GTEST_SKIP() << "port 40000 is taken on this computer";
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(40000));
    long v = 0;
    ASSERT_EQ(S_OK, config->get_PortNumber(&v));
    EXPECT_EQ(-25536, v);
    ASSERT_EQ(S_OK, transport->Open());
    EXPECT_TRUE(peer->waitForConnection(kWait));
}

TEST_F(SocketTest, HostsByAddressAndByName) {
    startPeer();
    const struct {
        const wchar_t* host;
        HRESULT result;
    } cases[] = {
        {L"127.000.000.001", S_OK},
        {L"localhost", S_OK},
        {L"no-such-host.invalid", kInvalidHost},
        {L"0day.invalid", kInvalidHost},
        {L"300.1.1.1", kInvalidHost},
    };
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.host);
        kvcom::Bstr host(c.host);
        ASSERT_EQ(S_OK, config->put_Host(host.get()));
        EXPECT_EQ(c.result, transport->Open());
        if (c.result == S_OK) {
            ++connections;
            EXPECT_TRUE(peer->waitFor([&] { return peer->connections() == connections; }, kWait));
        } else {
            EXPECT_EQ(L"Invalid host", errorDescription());
        }
        ASSERT_EQ(S_OK, transport->Close());
    }
    // The setting itself stays as given.
    kvcom::Bstr host;
    ASSERT_EQ(S_OK, config->get_Host(host.put()));
    EXPECT_STREQ(L"300.1.1.1", host.get());
}

VOID CALLBACK cancelFromTimer(HWND, UINT, UINT_PTR id, DWORD);
IDnvProtocol* g_cancelTarget = nullptr;
VOID CALLBACK cancelFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_cancelTarget)
        g_cancelTarget->CancelBlockingCall();
}

TEST_F(SocketTest, ConnectWaitEndsByCancelOrAfterFiveSeconds) {
    testersim::Script script;
    script.neverAccept = true;
    testersim::TesterSim silent(script);
    ASSERT_TRUE(silent.start());
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(silent.port()));

    // A cancel while nothing waits is not kept for the next wait.
    ASSERT_EQ(S_OK, transport->CancelBlockingCall());
    g_cancelTarget = transport.get();
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, &cancelFromTimer);
    ASSERT_NE(0u, timer);
    EXPECT_EQ(kCancelled, transport->Open());
    EXPECT_EQ(L"Operation was cancelled.", errorDescription());
    g_cancelTarget = nullptr;

    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(kTimeout, transport->Open());
    EXPECT_EQ(L"The socket operation timed out.", errorDescription());
    // The connect wait is five seconds, give or take the machine's load.
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, 4900ms);
    EXPECT_LE(waited, 7500ms);

    // Nothing of the failed attempts stays: a real peer is reached next.
    startPeer();
    EXPECT_EQ(S_OK, transport->Open());
    EXPECT_TRUE(peer->waitForConnection(kWait));
}

TEST_F(SocketTest, PeerLeavingRaisesOneSocketErrorAndCloses) {
    startPeer();
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_TRUE(peer->waitForConnection(kWait));
    peer->hangUp();
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    pumpFor(300ms);
    ASSERT_EQ(1u, sink.errors.size());
    EXPECT_EQ(kSocketError, sink.errors[0]);
    // Closed: Open connects anew rather than finding it open.
    ASSERT_EQ(S_OK, transport->Open());
    EXPECT_TRUE(peer->waitFor([&] { return peer->connections() == 2; }, kWait));
}

// A peer that sends what no transport would: the connection ends with one
// socket error, nothing outsized is allocated, and the next Open works.
TEST_F(SocketTest, BadLengthFieldsEndTheConnection) {
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"length 0", {0, 0, 0, 0}},
        {"length 3", {0, 0, 0, 3, 0xAA}},
        {"one byte over the maximum", {0, 0, 0x04, 0x05}},
        {"4 GB", {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    startPeer();
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink.errors.clear();
        sink.messages.clear();
        ASSERT_EQ(S_OK, transport->Open());
        ++connections;
        ASSERT_TRUE(peer->waitFor([&] { return peer->connections() == connections; }, kWait));
        ASSERT_TRUE(peer->waitForConnection(kWait));
        ASSERT_TRUE(peer->sendRaw(c.bytes));
        ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
        EXPECT_EQ(kSocketError, sink.errors[0]);
        EXPECT_TRUE(sink.messages.empty());
        // The transport has closed the connection.
        EXPECT_TRUE(peer->waitForPeerClose(kWait));
    }
    // The largest allowed frame still arrives.
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_TRUE(peer->waitFor([&] { return peer->connections() == connections + 1; }, kWait));
    ASSERT_TRUE(peer->waitForConnection(kWait));
    sink.errors.clear();
    ASSERT_TRUE(peer->push(counting(1024)));
    ASSERT_TRUE(pumpUntil([&] { return !sink.messages.empty(); }));
    EXPECT_EQ(counting(1024), sink.messages.back());
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(SocketTest, PartialLengthThenSilenceNeitherSpinsNorBlocksClose) {
    startPeer();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(S_OK, transport->Open());
        ASSERT_TRUE(peer->waitFor([&] { return peer->connections() == n; }, kWait));
        ASSERT_TRUE(peer->waitForConnection(kWait));
        ASSERT_TRUE(peer->sendRaw(Bytes(static_cast<std::size_t>(n), 0)));
        // The reader waits in the kernel: the process stays idle meanwhile
        // (a spinning reader uses a whole core).
        const double cpu0 = processCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        pumpFor(600ms);
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        EXPECT_LT(processCpuMs() - cpu0, wall * 0.5);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_TRUE(sink.errors.empty());
        ASSERT_EQ(S_OK, transport->Close());
        EXPECT_TRUE(peer->waitForPeerClose(kWait));
    }
}

TEST_F(SocketTest, PeerThatNeverReadsDoesNotHoldCloseOrTheNextPeer) {
    testersim::StreamScript deaf;
    deaf.neverRead = true;
    startPeer(deaf);
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_TRUE(peer->waitForConnection(kWait));
    // Far more than the socket buffers hold: the writer blocks on the peer,
    // SendMessage does not.
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(S_OK, send(transport.get(), counting(1024)));
    ASSERT_EQ(S_OK, transport->Close());

    // What was left queued at Close does not go to the next peer.
    testersim::StreamPeer next;
    ASSERT_TRUE(next.listen(0));
    ASSERT_EQ(S_OK, config->put_PortNumber(next.port()));
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_TRUE(next.waitForConnection(kWait));
    ASSERT_EQ(S_OK, send(transport.get(), {0x01, 0x02}));
    ASSERT_TRUE(next.waitFor([&] { return !next.messages().empty(); }, kWait));
    EXPECT_EQ(1u, next.messages().size());
    EXPECT_EQ((Bytes{0x01, 0x02}), next.messages()[0]);
    EXPECT_EQ(6u, next.received().size());
}

} // namespace
} // namespace dnvtest
