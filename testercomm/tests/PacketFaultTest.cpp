// The packet protocol against a tester that speaks the whole packet layer
// (split messages both ways, its own retries, keep-alives, messages of its
// own) with faults scripted per packet, over the loopback TCP connection or,
// built with KV_LINK_SERIAL, over the pty line.
#include "LinkFixture.h"
#include "PacketPeer.h"

#include <algorithm>

namespace dnvtest {
namespace {

constexpr HRESULT kSeq = static_cast<HRESULT>(0x80040308);
constexpr HRESULT kMaxRetries = static_cast<HRESULT>(0x8004030A);

#if defined(KV_LINK_SERIAL)
constexpr Transport kTransport = Transport::Serial;
#else
constexpr Transport kTransport = Transport::Tcp;
#endif

class Sink : public IDnvProtocolEvents {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDnvProtocolEvents)) {
            *out = static_cast<IDnvProtocolEvents*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnIncomingMessage(VARIANT v) override {
        Bytes b;
        if (V_VT(&v) == (VT_ARRAY | VT_UI1)) {
            void* p = nullptr;
            SafeArrayAccessData(V_ARRAY(&v), &p);
            b.assign(static_cast<std::uint8_t*>(p),
                     static_cast<std::uint8_t*>(p) + V_ARRAY(&v)->rgsabound[0].cElements);
            SafeArrayUnaccessData(V_ARRAY(&v));
        }
        messages.push_back(b);
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        errors.push_back(e);
        return S_OK;
    }
    STDMETHODIMP SetPostToHandle(HWND) override { return S_OK; }
    STDMETHODIMP OnWarning(long) override { return S_OK; }
    STDMETHODIMP OnKeepAlive() override {
        ++keepAlives;
        return S_OK;
    }
    STDMETHODIMP OnSendQueueEmpty() override { return S_OK; }
    std::vector<Bytes> messages;
    std::vector<long> errors;
    int keepAlives = 0;
};

Bytes counting(std::size_t n, std::uint8_t from = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(from + i * 7);
    return b;
}

class PacketFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ASSERT_EQ(S_OK, protocol.create_instance(L"DnvComm.DnvProtocol"));
        ASSERT_EQ(S_OK, kvcom::advise(protocol.get(), IID_IDnvProtocolEvents, &sink, &cookie));
        CLSID link = CLSID_SerialLink;
        ASSERT_EQ(S_OK, protocol->SetDataLinkCLSID(&link));
    }
    void TearDown() override {
        if (protocol) {
            protocol->Close();
            kvcom::unadvise(protocol.get(), IID_IDnvProtocolEvents, &cookie);
        }
        protocol.reset();
        if (sim && HasFailure())
            std::printf("tester log:\n%s", sim->logText().c_str());
        sim.reset();
        CoUninitialize();
    }
    void openWith(testersim::PacketScript packets,
                  std::function<std::vector<Bytes>(const Bytes&)> replies = nullptr) {
        testersim::Script script;
        packets.enabled = true;
        script.packets = std::move(packets);
        script.replies = std::move(replies);
        sim = std::make_unique<testersim::TesterSim>(script);
        kvcom::com_ptr<IUnknown> unk;
        ASSERT_EQ(S_OK, protocol->GetDataLinkConfigInterface(unk.put()));
        kvcom::com_ptr<ISerialConfig2> config;
        ASSERT_EQ(S_OK, unk.query(config));
        if (kTransport == Transport::Serial) {
            ASSERT_TRUE(sim->startSerial(kSimComPort));
            ASSERT_EQ(S_OK, config->put_PortNumber(kLinkComPort));
        } else {
            ASSERT_TRUE(sim->start());
            kvcom::Bstr host(L"127.0.0.1");
            ASSERT_EQ(S_OK, config->put_Host(host.get()));
            ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
        }
        ASSERT_EQ(S_OK, protocol->Open());
    }
    HRESULT send(const Bytes& b, long timeout) {
        VARIANT v = byteArray(b);
        const HRESULT hr = protocol->SendMessage(v, timeout);
        VariantClear(&v);
        return hr;
    }
    HRESULT sendAsync(const Bytes& b) {
        VARIANT v = byteArray(b);
        const HRESULT hr = protocol->AsyncSendMessage(v, 1);
        VariantClear(&v);
        return hr;
    }
    // Good information frames of a kind at the tester, from the link.
    std::vector<testersim::Frame> linkPackets(std::uint8_t flagsMask) const {
        std::vector<testersim::Frame> out;
        for (const auto& f : sim->frames())
            if (f.checkOk && f.control == 0 && f.info.size() >= 4 && (f.info[1] & flagsMask))
                out.push_back(f);
        return out;
    }
    kvcom::com_ptr<IDnvProtocol> protocol;
    Sink sink;
    DWORD cookie = 0;
    std::unique_ptr<testersim::TesterSim> sim;
};

TEST_F(PacketFaultTest, OneLostAckIsRetriedAfterTheTimeoutAndTheMessageArrivesOnce) {
    testersim::PacketScript script;
    script.lostAcks = {1};
    openWith(script);
    constexpr long kTimeoutMs = 400;
    ASSERT_EQ(S_OK, protocol->put_Timeout(kTimeoutMs));
    const Bytes message{0x00, 17, 1, 2, 3};
    ASSERT_EQ(S_OK, send(message, 10000));
    const auto data = linkPackets(0x01);
    ASSERT_EQ(2u, data.size());
    EXPECT_EQ(data[0].info, data[1].info); // the same packet, same id
    // The second write waited for the time-out, not much longer.
    const double spacing = data[1].ms - data[0].ms;
    EXPECT_GE(spacing, kTimeoutMs * 0.9);
    EXPECT_LE(spacing, kTimeoutMs + 1500.0);
    EXPECT_EQ(std::vector<Bytes>{message}, sim->packets()->messages());
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(PacketFaultTest, AllAcksLostEndWithMaxRetriesAfterRetriesWrites) {
    testersim::PacketScript script;
    for (int i = 1; i <= 20; ++i)
        script.lostAcks.push_back(i);
    openWith(script);
    ASSERT_EQ(S_OK, protocol->put_Timeout(150));
    ASSERT_EQ(S_OK, protocol->put_Retries(4));
    ASSERT_EQ(S_OK, sendAsync({0x00, 18}));
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(std::vector<long>{kMaxRetries}, sink.errors);
    EXPECT_EQ(4u, linkPackets(0x01).size());
    // The tester took the message once, however often it came.
    EXPECT_EQ(1u, sim->packets()->messages().size());
}

TEST_F(PacketFaultTest, SplitMessagesTravelBothWays) {
    testersim::PacketScript script;
    script.chunk = 100;
    // The tester answers with the length it took and a long message of its own.
    openWith(script, [](const Bytes& m) -> std::vector<Bytes> {
        Bytes reply{0x00, 17, static_cast<std::uint8_t>(m.size() >> 8),
                    static_cast<std::uint8_t>(m.size())};
        const Bytes tail = counting(330, 5);
        reply.insert(reply.end(), tail.begin(), tail.end());
        return {reply};
    });
    const Bytes message = counting(1200);
    ASSERT_EQ(S_OK, send(message, 10000));
    ASSERT_TRUE(pumpUntil([&] { return !sink.messages.empty(); }));
    EXPECT_GE(linkPackets(0x01).size(), 2u); // the link split it
    EXPECT_EQ(std::vector<Bytes>{message}, sim->packets()->messages());
    Bytes expected{0x00, 17, 0x04, 0xB0};
    const Bytes tail = counting(330, 5);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(std::vector<Bytes>{expected}, sink.messages);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(PacketFaultTest, ACorruptedFrameInsideASplitMessageIsRefusedAndTheMessageCompletes) {
    testersim::PacketScript script;
    script.chunk = 4;
    const Bytes message = counting(10, 1); // three sub-packets
    script.unsolicited = {{0ms, message}};
    script.outgoing[2] = testersim::PacketScript::Fault::Corrupt;
    openWith(script);
    ASSERT_TRUE(pumpUntil([&] { return !sink.messages.empty(); }));
    pumpFor(200ms);
    EXPECT_EQ(std::vector<Bytes>{message}, sink.messages);
    // The bad frame was answered with a reject and never delivered as a packet.
    bool rejected = false;
    for (const auto& f : sim->frames())
        rejected |= f.checkOk && (f.control & ~0x10) == 0x87;
    EXPECT_TRUE(rejected);
    EXPECT_EQ(0, sim->packets()->givenUp());
    EXPECT_EQ(std::find(sink.errors.begin(), sink.errors.end(), kSeq), sink.errors.end());
}

TEST_F(PacketFaultTest, AReorderedSubPacketIsRefusedAndTheNextMessageArrives) {
    testersim::PacketScript script;
    script.chunk = 4;
    const Bytes broken = counting(10, 1); // sub-packets 1, 3, 2
    const Bytes next{0x0B, 0xBA, 0x01};
    script.unsolicited = {{0ms, broken}, {0ms, next}};
    script.outgoing[2] = testersim::PacketScript::Fault::Reorder;
    openWith(script);
    ASSERT_TRUE(pumpUntil([&] { return !sink.messages.empty(); }));
    EXPECT_EQ(std::vector<Bytes>{next}, sink.messages);
    EXPECT_EQ(std::vector<long>{kSeq}, sink.errors);
}

TEST_F(PacketFaultTest, APacketLostOnTheLineIsWrittenAgainByTheTesterAndArrivesOnce) {
    testersim::PacketScript script;
    script.ackTimeout = 300ms;
    const Bytes message{0x0B, 0xBE, 0x01, 0x02};
    script.unsolicited = {{0ms, message}};
    script.outgoing[1] = testersim::PacketScript::Fault::Lost;
    openWith(script);
    ASSERT_TRUE(pumpUntil([&] { return !sink.messages.empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return !linkPackets(0x02).empty(); }));
    pumpFor(400ms);
    EXPECT_EQ(std::vector<Bytes>{message}, sink.messages);
    EXPECT_EQ(1u, linkPackets(0x02).size());
    EXPECT_EQ(0, sim->packets()->givenUp());
}

TEST_F(PacketFaultTest, ADuplicatedPacketIsAcknowledgedTwiceAndDeliveredOnce) {
    testersim::PacketScript script;
    const Bytes message{0x0B, 0xBB, 0x07};
    script.unsolicited = {{0ms, message}, {0ms, Bytes{0x0B, 0xBC}}};
    script.outgoing[1] = testersim::PacketScript::Fault::Duplicate;
    openWith(script);
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 2; }));
    EXPECT_EQ((std::vector<Bytes>{message, {0x0B, 0xBC}}), sink.messages);
    // Each copy acknowledged, and the second message's packet as well.
    ASSERT_TRUE(pumpUntil([&] { return linkPackets(0x02).size() >= 3; }));
    const auto acks = linkPackets(0x02);
    EXPECT_EQ(acks[0].info, acks[1].info);
}

TEST_F(PacketFaultTest, KeepAlivesFlowAndTheLinkSendsItsOwnOnlyInASilence) {
    testersim::PacketScript script;
    script.keepAlive = 150ms;
    script.silenceFrom = 1000ms;
    script.silenceFor = 2000ms;
    openWith(script);
    ASSERT_EQ(S_OK, protocol->put_KeepAlive(600, 1));
    // The tester's keep-alives reach the client.
    ASSERT_TRUE(pumpUntil([&] { return sink.keepAlives >= 3; }));
    // In the silence, a full period without a frame: the link's keep-alive,
    // never sooner after the tester's last frame.
    ASSERT_TRUE(pumpUntil([&] { return !linkPackets(0x08).empty(); }));
    const double first = linkPackets(0x08).front().ms;
    double lastFromTester = 0;
    for (const auto& e : sim->log())
        if (!e.received && e.ms < first)
            lastFromTester = std::max(lastFromTester, e.ms);
    EXPECT_GE(first - lastFromTester, 600 * 0.9);
    EXPECT_GE(sim->packets()->keepAlivesReceived(), 1);
    // After it the tester's keep-alives come again.
    const int before = sink.keepAlives;
    ASSERT_TRUE(pumpUntil([&] { return sink.keepAlives > before; }));
    EXPECT_TRUE(sink.errors.empty());
}

#if !defined(KV_LINK_SERIAL)
TEST_F(PacketFaultTest, ALinkThatCanCarryNoPayloadRefusesTheMessageAtOnce) {
    testersim::PacketScript script;
    testersim::Script plain;
    sim = std::make_unique<testersim::TesterSim>(plain);
    ASSERT_TRUE(sim->start());
    kvcom::com_ptr<IUnknown> unk;
    ASSERT_EQ(S_OK, protocol->GetDataLinkConfigInterface(unk.put()));
    kvcom::com_ptr<ISerialConfig2> config;
    ASSERT_EQ(S_OK, unk.query(config));
    // Room for the flags, the control byte, the check and the header only:
    // the link answers that no byte of the message fits.
    ASSERT_EQ(S_OK, config->put_FrameSize(12));
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
    ASSERT_EQ(S_OK, protocol->Open());
    for (long timeout : {0L, 2000L}) {
        EXPECT_EQ(E_FAIL, send({0x00, 17, 1}, timeout)) << timeout;
        EXPECT_EQ(L"The data link cannot carry a packet.", errorDescription());
    }
    EXPECT_EQ(E_FAIL, sendAsync({0x00, 17}));
    pumpFor(100ms);
    EXPECT_TRUE(linkPackets(0x01).empty());
}
#endif

} // namespace
} // namespace dnvtest
