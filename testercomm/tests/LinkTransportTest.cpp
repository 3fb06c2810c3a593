// The link against the tester simulator, over TCP or over a COM port whose
// far end is the simulator (the one table for both): what goes on the line,
// byte for byte, and what reaches the link's sinks.
#include "LinkFixture.h"

namespace dnvtest {
namespace {

class LinkTransportTest : public LinkTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        transport = GetParam();
        LinkTest::SetUp();
    }
};

const Bytes kSabm{0x7E, 0x2F, 0x29, 0x8D, 0x7E};
const Bytes kUa{0x7E, 0x63, 0xA1, 0xE5, 0x7E};
const Bytes kFrmr{0x7E, 0x87, 0x00, 0xCF, 0x7E};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool endsWith(const Bytes& all, const Bytes& tail) {
    return all.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), all.end() - tail.size());
}

int infoFramesWith(const std::vector<testersim::Frame>& frames, const Bytes& info) {
    int n = 0;
    for (const auto& f : frames)
        n += (f.checkOk && f.control == 0 && f.info == info) ? 1 : 0;
    return n;
}

TEST_P(LinkTransportTest, OpenSendsSabmAndComesUpOnUa) {
    startSim();
    ASSERT_EQ(S_OK, open());
    long up = 0;
    ASSERT_EQ(S_OK, link->IsOpen(&up));
    EXPECT_EQ(1, up);
    EXPECT_EQ(testersim::hex(kSabm), testersim::hex(sim->received()));
}

TEST_P(LinkTransportTest, PeerSabmDuringOpenIsAnsweredWithTwoUas) {
    startSim({testersim::Script::OnSabm::Sabm});
    ASSERT_EQ(S_OK, open());
    long up = 0;
    ASSERT_EQ(S_OK, link->IsOpen(&up));
    EXPECT_EQ(1, up);
    if (transport == Transport::Tcp) {
        ASSERT_TRUE(pumpUntil([&] { return sim->received().size() >= 15; }));
        EXPECT_EQ(testersim::hex(concat({kSabm, kUa, kUa})), testersim::hex(sim->received()));
        return;
    }
    // Both UAs are written, but each control frame first purges what the
    // port has not sent yet: the second discards the first unless the line
    // took it already. The peer is answered either way.
    ASSERT_TRUE(pumpUntil([&] { return sim->received().size() >= 10; }));
    pumpFor(200ms);
    const std::string line = testersim::hex(sim->received());
    EXPECT_TRUE(line == testersim::hex(concat({kSabm, kUa, kUa})) ||
                line == testersim::hex(concat({kSabm, kUa})))
        << line;
}

TEST_P(LinkTransportTest, PeerSabmIsIgnoredWhenPeerInitIsNotAllowed) {
    startSim({testersim::Script::OnSabm::Sabm});
    ASSERT_EQ(S_OK, config->put_AllowPeerLinkInit(0));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(kNoResponse, open());
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 700ms);
    EXPECT_EQ(L"No response or connection rejected.", errorDescription());
    EXPECT_EQ(testersim::hex(kSabm), testersim::hex(sim->received()));
    long up = 1;
    link->IsOpen(&up);
    EXPECT_EQ(0, up);
}

TEST_P(LinkTransportTest, DmTakesTheLinkDown) {
    for (const Bytes& dm :
         {Bytes{0x7E, 0x0F, 0x08, 0x8F, 0x7E}, Bytes{0x7E, 0x1F, 0x18, 0x0E, 0x7E}}) {
        SCOPED_TRACE(testersim::hex(dm));
        if (!sim)
            startSim();
        ASSERT_EQ(S_OK, open());
        ASSERT_TRUE(sim->send(dm));
        long up = 1;
        EXPECT_TRUE(pumpUntil([&] { return link->IsOpen(&up) == S_OK && up == 0; }));
        // The serial port stays open but the link is down; TCP looks only
        // at the connection.
        if (transport == Transport::Serial) {
            EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1}));
            EXPECT_EQ(L"The datalink is not open.", errorDescription());
        }
        link->Close();
    }
}

TEST_P(LinkTransportTest, WriteEscapesAndTheEchoArrivesAsOneByte) {
    startSim();
    ASSERT_EQ(S_OK, open());
    sim->clearLog();
    ASSERT_EQ(S_OK, writeBytes(link.get(), {0x7E}));
    const Bytes frame{0x7E, 0x00, 0x7D, 0x5E, 0x95, 0xBE, 0x7E};
    ASSERT_TRUE(pumpUntil([&] { return sim->received().size() >= frame.size(); }));
    EXPECT_EQ(testersim::hex(frame), testersim::hex(sim->received()));

    ASSERT_TRUE(sim->send(frame));
    ASSERT_TRUE(pumpUntil([&] { return !sink.frames.empty(); }));
    EXPECT_EQ(std::vector<Bytes>{Bytes{0x7E}}, sink.frames);
    EXPECT_EQ(GetCurrentThreadId(), sink.threads.at(0));
}

// Bytes the tester sends after the link is up, and what the link must make of them.
struct ReceiveCase {
    const char* name;
    Bytes line;
    std::vector<Bytes> delivered;
    Bytes answered; // what the link sends back
};

TEST_P(LinkTransportTest, ReceivedBytesTable) {
    const Bytes info41 = testersim::makeFrame(0x00, {0x41});
    const std::uint16_t fcs = testersim::fcs16({0x00, 0x5D, 0x41});
    const Bytes doubleEscape{0x7E,
                             0x00,
                             0x7D,
                             0x7D,
                             0x41,
                             static_cast<std::uint8_t>(fcs >> 8),
                             static_cast<std::uint8_t>(fcs & 0xFF),
                             0x7E};
    const ReceiveCase cases[] = {
        {"swapped check bytes", testersim::makeFrame(0x00, {1, 2, 3}, true), {}, kFrmr},
        {"flags only", {0x7E, 0x7E, 0x7E}, {}, {}},
        {"one byte between flags", {0x7E, 0x01, 0x7E}, {}, {}},
        {"two bytes between flags", {0x7E, 0x01, 0x02, 0x7E}, {}, {}},
        {"control and check only", testersim::makeFrame(0x00, {}), {Bytes{}}, {}},
        {"escape before a flag does not spoil the next frame",
         concat({{0x7E, 0x7D, 0x7E}, info41}),
         {Bytes{0x41}},
         {}},
        {"escaped escape", doubleEscape, {Bytes{0x5D, 0x41}}, {}},
        {"supervisory frame is ignored", testersim::makeFrame(0x01, {}), {}, {}},
        {"invalid control is dropped", testersim::makeFrame(0x0D, {}), {}, {}},
    };
    startSim();
    ASSERT_EQ(S_OK, open());
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearLog();
        sink.frames.clear();
        // A marker frame after the case shows everything before it was handled.
        ASSERT_TRUE(sim->send(concat({c.line, testersim::makeFrame(0x00, {0xEE})})));
        ASSERT_TRUE(
            pumpUntil([&] { return !sink.frames.empty() && sink.frames.back() == Bytes{0xEE}; }));
        sink.frames.pop_back();
        EXPECT_EQ(c.delivered, sink.frames);
        if (!c.answered.empty())
            EXPECT_TRUE(pumpUntil([&] { return endsWith(sim->received(), c.answered); }));
        pumpFor(100ms);
        EXPECT_EQ(testersim::hex(c.answered), testersim::hex(sim->received()));
    }
}

TEST_P(LinkTransportTest, FrmrCausesOneRetransmissionOnly) {
    testersim::Script script;
    script.rejectInfoFrames = 2;
    startSim(script);
    ASSERT_EQ(S_OK, open());
    ASSERT_EQ(S_OK, writeBytes(link.get(), {1, 2, 3}));
    ASSERT_TRUE(pumpUntil([&] { return infoFramesWith(sim->frames(), {1, 2, 3}) == 2; }));
    // The second FRMR is answered by nothing: the marker is the next frame.
    pumpFor(200ms);
    ASSERT_EQ(S_OK, writeBytes(link.get(), {9}));
    ASSERT_TRUE(pumpUntil([&] { return infoFramesWith(sim->frames(), {9}) == 1; }));
    pumpFor(100ms);
    EXPECT_EQ(2, infoFramesWith(sim->frames(), {1, 2, 3}));
}

TEST_P(LinkTransportTest, FrmrResendsTheLastFrameAndKeepsTheOthersWritten) {
    // The tester rejects the last of the burst, once it has taken all the
    // others: a retransmission discards what has not gone out yet, so only
    // then is it known which frame is the last one written.
    testersim::Script script;
    script.takeInfoFrames = 19;
    script.rejectInfoFrames = 1;
    startSim(script);
    ASSERT_EQ(S_OK, open());
    for (std::uint8_t b = 1; b <= 20; ++b)
        ASSERT_EQ(S_OK, writeBytes(link.get(), {b}));
    auto infoCount = [&] {
        int n = 0;
        for (const auto& f : sim->frames())
            n += (f.checkOk && f.control == 0) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(pumpUntil([&] { return infoCount() == 21; }));
    pumpFor(200ms);
    EXPECT_EQ(21, infoCount());
    for (std::uint8_t b = 1; b <= 20; ++b)
        EXPECT_EQ(b == 20 ? 2 : 1, infoFramesWith(sim->frames(), {b})) << int(b);
}

TEST_P(LinkTransportTest, OversizedFrameFiresOneErrorOnTheLinkThread) {
    startSim();
    ASSERT_EQ(S_OK, open());
    Bytes flood{0x7E};
    flood.insert(flood.end(), 513, 0x01);
    flood.push_back(0x7E);
    ASSERT_TRUE(sim->send(concat({flood, testersim::makeFrame(0x00, {0xEE})})));
    ASSERT_TRUE(pumpUntil([&] { return !sink.frames.empty(); }));
    EXPECT_EQ(std::vector<long>{kFrameSize}, sink.errors);
    EXPECT_EQ(std::vector<Bytes>{Bytes{0xEE}}, sink.frames);
    for (DWORD t : sink.threads)
        EXPECT_EQ(GetCurrentThreadId(), t);
}

TEST_P(LinkTransportTest, UnframedWriteSendsAtMostFrameSizeAndBytesArriveOnTheLinkThread) {
    startSim();
    ASSERT_EQ(S_OK, config->put_FrameMode(0));
    ASSERT_EQ(S_OK, open());
    Bytes big(600);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(S_OK, writeBytes(link.get(), big));
    ASSERT_TRUE(pumpUntil([&] { return sim->received().size() >= 512; }));
    pumpFor(200ms);
    EXPECT_EQ(Bytes(big.begin(), big.begin() + 512), sim->received());

    ASSERT_TRUE(sim->send({0x7E, 0x00, 0x7D, 0x41}));
    ASSERT_TRUE(pumpUntil([&] { return sink.bytes.size() >= 4; }));
    EXPECT_EQ((Bytes{0x7E, 0x00, 0x7D, 0x41}), sink.bytes);
    EXPECT_TRUE(sink.frames.empty());
    for (DWORD t : sink.threads)
        EXPECT_EQ(GetCurrentThreadId(), t);
}

// One executable per transport: the serial one needs the pty fixture.
#if defined(KV_LINK_SERIAL)
INSTANTIATE_TEST_SUITE_P(Serial, LinkTransportTest, ::testing::Values(Transport::Serial));
#else
INSTANTIATE_TEST_SUITE_P(Tcp, LinkTransportTest, ::testing::Values(Transport::Tcp));
#endif

} // namespace
} // namespace dnvtest
