// The socket transport in server mode and the listener discovery: one peer
// accepted on PortNumber and served, the responder answering probes, and
// QueryListeners on tear-offs against the simulator's responder on loopback.
#include "SocketFixture.h"

namespace dnvtest {
namespace {

bool hasAnswer(const std::vector<testersim::Datagram>& got) {
    for (const auto& d : got)
        if (d.bytes == testersim::discoveryAnswer())
            return true;
    return false;
}

class SocketServerTest : public SocketTest {
protected:
    void openServer() {
        port = freePort();
        ASSERT_EQ(S_OK, config->put_ServerMode(1));
        ASSERT_EQ(S_OK, config->put_PortNumber(port));
        ASSERT_EQ(S_OK, transport->Open());
    }
    // Connects a peer to the listening transport (the accept thread may
    // still be setting up).
    void connectPeer(testersim::StreamPeer& p) {
        ASSERT_TRUE(pumpUntil([&] { return p.connectTo(serverAddress(), port); }));
    }
    unsigned short port = 0;
};

TEST_F(SocketServerTest, ServesOnePeerOnItsPortAndAnswersProbesUntilThen) {
    testersim::DiscoveryPeer prober;
    ASSERT_TRUE(prober.open());
    // Sent before any peer: it waits for one.
    ASSERT_EQ(S_OK, send(transport.get(), {0x0F, 0xA0}));
    openServer();

    // The responder answers each probe with "Here I am" to the group; what is
    // not a probe (too long for its buffer, or another text) gets nothing.
    ASSERT_TRUE(prober.sendToGroup(Bytes(600, 'x')));
    ASSERT_TRUE(
        prober.sendToGroup({'W', 'w', 'n', 'z', 'q', 'c', 'B', 'd', 'g', 'b', 'T', 'i', 'X', 0}));
    pumpFor(200ms);
    EXPECT_FALSE(hasAnswer(prober.received()));
    ASSERT_TRUE(pumpUntil(
        [&] {
            prober.sendToGroup(testersim::discoveryProbe());
            return prober.waitFor([&] { return hasAnswer(prober.received()); }, 200ms);
        },
        kWait));

    testersim::StreamPeer p;
    connectPeer(p);
    ASSERT_TRUE(p.waitFor([&] { return !p.messages().empty(); }, kWait));
    EXPECT_EQ((Bytes{0x0F, 0xA0}), p.messages()[0]);
    ASSERT_TRUE(p.push({0x0F, 0xA1, 5}));
    ASSERT_TRUE(pumpUntil([&] { return !sink.messages.empty(); }));
    EXPECT_EQ((Bytes{0x0F, 0xA1, 5}), sink.messages[0]);
    ASSERT_EQ(S_OK, send(transport.get(), {0x0F, 0xA2}));
    ASSERT_TRUE(p.waitFor([&] { return p.messages().size() == 2; }, kWait));
}

TEST_F(SocketServerTest, PeerLeavingReopensForTheNextPeer) {
    openServer();
    {
        testersim::StreamPeer first;
        connectPeer(first);
        ASSERT_TRUE(first.push({0x01, 0x01}));
        ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 1; }));
        first.hangUp();
        ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
        EXPECT_EQ(kSocketError, sink.errors[0]);
    }
    testersim::StreamPeer second;
    connectPeer(second);
    ASSERT_TRUE(second.push({0x02, 0x02}));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 2; }));
    EXPECT_EQ((Bytes{0x02, 0x02}), sink.messages[1]);
    EXPECT_EQ(1u, sink.errors.size());
}

TEST_F(SocketServerTest, PortInUseFailsOpen) {
    openServer();
    kvcom::com_ptr<IDnvProtocol> second;
    ASSERT_EQ(S_OK, second.create_instance(L"DnvComm.SocketTransport"));
    kvcom::com_ptr<ISocketConfig> secondConfig;
    ASSERT_EQ(S_OK, second.query(secondConfig));
    ASSERT_EQ(S_OK, secondConfig->put_ServerMode(1));
    ASSERT_EQ(S_OK, secondConfig->put_PortNumber(port));
    EXPECT_EQ(static_cast<HRESULT>(0x80070000 | WSAEADDRINUSE), second->Open());
    EXPECT_EQ(L"A WIN32 API error occurred.", errorDescription());
    // The first still serves.
    testersim::StreamPeer p;
    connectPeer(p);
    ASSERT_TRUE(p.push({0x01, 0x01}));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 1; }));
}

TEST_F(SocketTest, QueryListenersFindsTheResponderOnLoopback) {
    testersim::DiscoveryPeer responder;
    ASSERT_TRUE(responder.open());
    // A stray long datagram and a wrong text come first; only the answer counts.
    responder.respondWith(
        {Bytes(20, 'x'), {'H', 'e', 'l', 'l', 'o', 0}, testersim::discoveryAnswer()});
    responder.startResponder();

    short n = -1;
    ASSERT_EQ(S_OK, config->QueryListeners(2000, &n));
    // Each probe the responder took got one answer, and each answer lists
    // the responder once; the stray datagram and "Hello" sent before every
    // answer list nothing. (One probe can reach it by two routes, loopback
    // and the host's own address: then it answers twice.)
    const int answers = responder.probesAnswered();
    ASSERT_GE(answers, 1);
    ASSERT_EQ(answers, n);
    for (short i = 0; i < n; ++i) {
        kvcom::Bstr host;
        ASSERT_EQ(S_OK, config->get_ListenerHost(i, host.put()));
        EXPECT_EQ(std::wstring(L"127.0.0.1"), std::wstring(host.get())) << i;
    }
    kvcom::Bstr none;
    EXPECT_EQ(E_INVALIDARG, config->get_ListenerHost(n, none.put()));
    EXPECT_EQ(E_INVALIDARG, config->get_ListenerHost(-1, none.put()));

    // Each tear-off has its own list.
    kvcom::com_ptr<ISocketConfig> other = newConfig();
    EXPECT_EQ(E_INVALIDARG, other->get_ListenerHost(0, none.put()));
    kvcom::Bstr still;
    EXPECT_EQ(S_OK, config->get_ListenerHost(0, still.put()));

    // A time-out of 0 sends one probe and leaves the count alone.
    const int answered = responder.probesAnswered();
    short untouched = 42;
    ASSERT_EQ(S_OK, other->QueryListeners(0, &untouched));
    EXPECT_EQ(42, untouched);
    EXPECT_TRUE(responder.waitFor([&] { return responder.probesAnswered() > answered; }, kWait));
}

TEST_F(SocketTest, QueryListenersWithNobodyAnsweringIsEmpty) {
    short n = -1;
    ASSERT_EQ(S_OK, config->QueryListeners(300, &n));
    EXPECT_EQ(0, n);
    kvcom::Bstr none;
    EXPECT_EQ(E_INVALIDARG, config->get_ListenerHost(0, none.put()));
}

} // namespace
} // namespace dnvtest
