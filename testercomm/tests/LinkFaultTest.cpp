// The link against peers that fail: bad hosts, refusals, silence, rejection
// and hang-ups. Every call returns within the link's bounds and a later
// Open works.
#include "LinkFixture.h"

namespace dnvtest {
namespace {

unsigned short closedPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    closesocket(s);
    WSACleanup();
    return ntohs(a.sin_port);
}

void expectLaterOpenWorks(LinkTest& t, kvcom::com_ptr<ISerialConfig2>& config,
                          kvcom::com_ptr<IDataLink>& link,
                          std::unique_ptr<testersim::TesterSim>& sim) {
    sim = std::make_unique<testersim::TesterSim>();
    ASSERT_TRUE(sim->start());
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
    ASSERT_EQ(S_OK, link->Open());
    ASSERT_EQ(S_OK, writeBytes(link.get(), {0x42}));
    EXPECT_TRUE(sim->waitFor(
        [&] {
            for (const auto& f : sim->frames())
                if (f.control == 0 && f.info == Bytes{0x42})
                    return true;
            return false;
        },
        kWait));
    (void)t;
}

TEST_F(LinkTest, UnknownHostFailsWithInvalidHost) {
    kvcom::Bstr host(L"no-such-tester.invalid");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    EXPECT_EQ(kInvalidHost, open());
    EXPECT_EQ(L"Invalid host", errorDescription());
    EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1}));
    expectLaterOpenWorks(*this, config, link, sim);
}

TEST_F(LinkTest, RefusedConnectionFailsWithTheRefusal) {
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(closedPort()));
    EXPECT_EQ(HRESULT_FROM_WIN32(WSAECONNREFUSED), open());
    expectLaterOpenWorks(*this, config, link, sim);
}

TEST_F(LinkTest, ConnectThatNeverCompletesTimesOut) {
    testersim::Script script;
    script.neverAccept = true;
    startSim(script);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(kTimeout, open());
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 4900ms);
    EXPECT_LT(took, 20s);
    EXPECT_EQ(L"The socket operation timed out.", errorDescription());
    expectLaterOpenWorks(*this, config, link, sim);
}

TEST_F(LinkTest, SilentOrRejectingPeerFailsOpen) {
    for (auto answer : {testersim::Script::OnSabm::Silent, testersim::Script::OnSabm::Dm}) {
        SCOPED_TRACE(static_cast<int>(answer));
        startSim({answer});
        EXPECT_EQ(kNoResponse, open());
        long up = 1;
        link->IsOpen(&up);
        EXPECT_EQ(0, up);
        EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1}));
        // The link closed the connection.
        EXPECT_TRUE(sim->waitFor([&] { return !sim->waitForConnection(0ms); }, kWait));
    }
    expectLaterOpenWorks(*this, config, link, sim);
}

TEST_F(LinkTest, PeerHangUpTakesTheLinkDownWithAnError) {
    startSim();
    ASSERT_EQ(S_OK, open());
    sim->hangUp();
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(1u, sink.errors.size());
    EXPECT_EQ(GetCurrentThreadId(), sink.threads.back());
    EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1}));
    long up = 1;
    link->IsOpen(&up);
    EXPECT_EQ(0, up);
    ASSERT_EQ(S_OK, open());
    EXPECT_EQ(2, sim->connections());
}

TEST_F(LinkTest, CloseReturnsPromptlyWhileTheReaderWaits) {
    startSim();
    ASSERT_EQ(S_OK, open());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(S_OK, link->Close());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5000ms);
    EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1}));
    // Closing twice is harmless.
    EXPECT_EQ(S_OK, link->Close());
}

TEST_F(LinkTest, FrameSizeCannotChangeWhileOpen) {
    startSim();
    ASSERT_EQ(S_OK, open());
    EXPECT_TRUE(FAILED(config->put_FrameSize(128)));
    short size = 0;
    config->get_FrameSize(&size);
    EXPECT_EQ(512, size);
    // Frames still go out whole after the refusal.
    Bytes big(400, 0x11);
    ASSERT_EQ(S_OK, writeBytes(link.get(), big));
    EXPECT_TRUE(sim->waitFor(
        [&] {
            for (const auto& f : sim->frames())
                if (f.checkOk && f.info == big)
                    return true;
            return false;
        },
        kWait));
    link->Close();
    EXPECT_EQ(S_OK, config->put_FrameSize(128));
    config->get_FrameSize(&size);
    EXPECT_EQ(128, size);
}

TEST_F(LinkTest, CloseWhileFramesPourInDoesNotDeadlock) {
    startSim();
    ASSERT_EQ(S_OK, open());
    Bytes burst;
    for (int i = 0; i < 300; ++i) {
        const Bytes f = testersim::makeFrame(0x00, Bytes(40, static_cast<std::uint8_t>(i)));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(sim->send(burst));
    // The reader hands frames to the link's window while Close waits for it.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(S_OK, link->Close());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5000ms);
    expectLaterOpenWorks(*this, config, link, sim);
}

} // namespace
} // namespace dnvtest
