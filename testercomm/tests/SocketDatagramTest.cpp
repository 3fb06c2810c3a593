// The socket transport with IP protocol 17: one datagram socket bound to
// LocalPort and connected to the peer's datagram port 5050, carrying the same
// length-prefixed frames, against the stream peer in datagram mode on loopback.
#include "SocketFixture.h"

#include <chrono>

namespace dnvtest {
namespace {

constexpr unsigned short kDatagramPort = 5050;

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 3);
    return b;
}

unsigned short freeDatagramPort() {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    closesocket(s);
    return ntohs(a.sin_port);
}

TEST_F(SocketTest, DatagramModeCarriesTheSameFramesFromLocalPortToTheDatagramPort) {
    testersim::StreamScript script;
    script.answers[17] = {{0x00, 17, 'o', 'k'}, {}};
    peer = std::make_unique<testersim::StreamPeer>(script);
    // The loopback address itself: under Wine a datagram socket bound to
    // another 127.x address answers from 127.0.0.1, which the transport's
    // connected socket would not take.
    ASSERT_TRUE(peer->listenDatagram(htonl(INADDR_LOOPBACK), kDatagramPort));
    const unsigned short local = freeDatagramPort();
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_IPProtocol(17));
    ASSERT_EQ(S_OK, config->put_LocalPort(local));
    // The stream port plays no part in datagram mode.
    ASSERT_EQ(S_OK, config->put_PortNumber(1));
    ASSERT_EQ(S_OK, transport->Open());

    const Bytes ten{0x00, 17, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(S_OK, send(transport.get(), ten));
    ASSERT_TRUE(peer->waitFor([&] { return peer->messages().size() == 1; }, kWait));
    EXPECT_EQ("00 00 00 0E 00 11 01 02 03 04 05 06 07 08", testersim::hex(peer->received()));
    EXPECT_EQ(local, peer->datagramSenderPort());

    // The peer's answers, then an empty frame and two frames in one datagram.
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 2; }));
    EXPECT_EQ((Bytes{0x00, 17, 'o', 'k'}), sink.messages[0]);
    EXPECT_EQ(Bytes{}, sink.messages[1]);
    Bytes two = testersim::streamFrame({0x0B, 0xB8, 9});
    const Bytes second = testersim::streamFrame(counting(300));
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(peer->sendRaw(two));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 4; }));
    EXPECT_EQ((Bytes{0x0B, 0xB8, 9}), sink.messages[2]);
    EXPECT_EQ(counting(300), sink.messages[3]);
    EXPECT_TRUE(sink.errors.empty());

    // Close does not wait for a peer that has no connection to end, and the
    // local port is free again for the next Open.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(S_OK, transport->Close());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2000ms);
    ASSERT_EQ(S_OK, transport->Open());
    ASSERT_EQ(S_OK, send(transport.get(), {0x00, 18}));
    ASSERT_TRUE(peer->waitFor([&] { return peer->messages().size() == 2; }, kWait));
    EXPECT_EQ((Bytes{0x00, 18}), peer->messages()[1]);
}

TEST_F(SocketTest, DatagramModeHasNoServer) {
    ASSERT_EQ(S_OK, config->put_IPProtocol(17));
    ASSERT_EQ(S_OK, config->put_ServerMode(1));
    EXPECT_EQ(E_NOTIMPL, transport->Open());
    EXPECT_EQ(L"The datagram transport has no server mode.", errorDescription());
}

} // namespace
} // namespace dnvtest
