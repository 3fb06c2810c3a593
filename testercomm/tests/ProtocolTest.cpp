// DnvProtocol created by ProgID over a SerialLink in TCP mode, against the
// tester simulator's packet layer.
#include "LinkFixture.h"

#include "kvcom/ErrorInfo.h"

#include <optional>

namespace dnvtest {
namespace {

constexpr HRESULT kMaxPacket = static_cast<HRESULT>(0x80040307);
constexpr HRESULT kSeq = static_cast<HRESULT>(0x80040308);
constexpr HRESULT kAck = static_cast<HRESULT>(0x80040309);
constexpr HRESULT kMaxRetries = static_cast<HRESULT>(0x8004030A);
constexpr HRESULT kBlocking = static_cast<HRESULT>(0x8004030C);
constexpr HRESULT kCancel = static_cast<HRESULT>(0x8004030D);
constexpr HRESULT kAlreadyOpen = static_cast<HRESULT>(0x8004030E);

class ProtocolSink : public IDnvProtocolEvents {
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
    STDMETHODIMP OnWarning(long c) override {
        warnings.push_back(c);
        return S_OK;
    }
    STDMETHODIMP OnKeepAlive() override {
        ++keepAlives;
        return S_OK;
    }
    STDMETHODIMP OnSendQueueEmpty() override {
        ++queueEmpty;
        return S_OK;
    }
    std::vector<Bytes> messages;
    std::vector<long> errors;
    std::vector<long> warnings;
    int keepAlives = 0;
    int queueEmpty = 0;
};

class ProtocolTest : public ::testing::Test {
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
    void openWith(testersim::Script script) {
        script.ackPackets = true;
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->start());
        kvcom::com_ptr<IUnknown> unk;
        ASSERT_EQ(S_OK, protocol->GetDataLinkConfigInterface(unk.put()));
        kvcom::com_ptr<ISerialConfig2> config;
        ASSERT_EQ(S_OK, unk.query(config));
        kvcom::Bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, config->put_Host(host.get()));
        ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
        ASSERT_EQ(S_OK, protocol->Open());
    }
    HRESULT send(const Bytes& b, long timeout) {
        VARIANT v = byteArray(b);
        const HRESULT hr = protocol->SendMessage(v, timeout);
        VariantClear(&v);
        return hr;
    }
    HRESULT sendAsync(const Bytes& b, long ack) {
        VARIANT v = byteArray(b);
        const HRESULT hr = protocol->AsyncSendMessage(v, ack);
        VariantClear(&v);
        return hr;
    }
    std::vector<Bytes> packetsAtTester() const {
        std::vector<Bytes> out;
        for (const auto& f : sim->frames())
            if (f.checkOk && f.control == 0)
                out.push_back(f.info);
        return out;
    }
    kvcom::com_ptr<IDnvProtocol> protocol;
    ProtocolSink sink;
    DWORD cookie = 0;
    std::unique_ptr<testersim::TesterSim> sim;
};

Bytes packet(std::initializer_list<std::uint8_t> header, const Bytes& payload = {}) {
    Bytes b(header);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

TEST_F(ProtocolTest, BlockingSendIsAcknowledgedAndIdsCount) {
    openWith({});
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(S_OK, send({0x10, static_cast<std::uint8_t>(i)}, 5000)) << i;
    const auto got = packetsAtTester();
    ASSERT_EQ(3u, got.size());
    for (std::uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(packet({static_cast<std::uint8_t>(100 + i), 0x05, 1, 1}, {0x10, i}), got[i]);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ProtocolTest, LongMessageIsSplitByTheLink) {
    openWith({});
    Bytes message(1200);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i % 100);
    ASSERT_EQ(S_OK, send(message, 10000));
    const auto got = packetsAtTester();
    ASSERT_EQ(3u, got.size());
    Bytes joined;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(0x05, got[i][1]);
        EXPECT_EQ(i + 1, got[i][2]);
        EXPECT_EQ(3, got[i][3]);
        joined.insert(joined.end(), got[i].begin() + 4, got[i].end());
    }
    EXPECT_EQ(message, joined);
}

TEST_F(ProtocolTest, IncomingPacketsAcknowledgedDuplicatesDeliveredOnce) {
    openWith({});
    const Bytes p = packet({7, 0x05, 1, 1}, {0xAA, 0xBB});
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, p)));
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, p)));
    // The first packet ever may carry 0xFF: it is not a duplicate of anything.
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, packet({0xFF, 0x05, 1, 1}, {0xCC}))));
    auto acks = [&] {
        int n = 0;
        for (const Bytes& b : packetsAtTester())
            n += b == Bytes{7, 0x02, 1, 1} ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(pumpUntil([&] { return acks() == 2 && sink.messages.size() == 2; }));
    pumpFor(100ms);
    EXPECT_EQ((std::vector<Bytes>{{0xAA, 0xBB}, {0xCC}}), sink.messages);

    // Sub-packets of a three-part message arriving 1 then 3.
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, packet({20, 0x01, 1, 3}, {1}))));
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, packet({21, 0x01, 3, 3}, {3}))));
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(std::vector<long>{kSeq}, sink.errors);
    // A whole message afterwards is assembled.
    for (std::uint8_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(sim->send(
            testersim::makeFrame(0, packet({static_cast<std::uint8_t>(30 + i), 0x01, i, 3}, {i}))));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 3; }));
    EXPECT_EQ((Bytes{1, 2, 3}), sink.messages.back());

    // A packet of no sub-packets is dropped; an ACK nobody waits for, and
    // packets too short for a header.
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, packet({40, 0x01, 1, 0}, {9}))));
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, {99, 0x02, 1, 1})));
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, {0x05, 0x05})));
    ASSERT_TRUE(pumpUntil([&] { return sink.errors.size() == 2; }));
    EXPECT_EQ(kAck, sink.errors.back());
    ASSERT_EQ(S_OK, send({0x42}, 5000));
    EXPECT_EQ(3u, sink.messages.size());
}

TEST_F(ProtocolTest, UnacknowledgedPacketIsRetriedThenGivenUp) {
    testersim::Script script;
    script.unansweredPackets = 1000;
    openWith(script);
    ASSERT_EQ(S_OK, protocol->put_Timeout(100));
    ASSERT_EQ(S_OK, protocol->put_Retries(3));
    ASSERT_EQ(S_OK, sendAsync({0x01}, 1));
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(std::vector<long>{kMaxRetries}, sink.errors);
    EXPECT_EQ(3u, packetsAtTester().size());
    // Blocking: the give-up ends the wait with a time-out.
    EXPECT_EQ(kTimeout, send({0x02}, -1));
    EXPECT_EQ(6u, packetsAtTester().size());
}

TEST_F(ProtocolTest, CallsRefusedAtTheWrongTime) {
    openWith({});
    ASSERT_EQ(S_OK, protocol->put_MaxPacketSize(16));
    EXPECT_EQ(S_OK, send(Bytes(16, 1), 5000));
    const std::size_t before = packetsAtTester().size();
    EXPECT_EQ(kMaxPacket, send(Bytes(17, 1), 5000));
    EXPECT_EQ(kMaxPacket, sendAsync(Bytes(17, 1), 1));
    pumpFor(100ms);
    EXPECT_EQ(before, packetsAtTester().size());
    // More sub-packets than the count byte can number.
    ASSERT_EQ(S_OK, protocol->put_MaxPacketSize(1 << 20));
    EXPECT_EQ(kMaxPacket, sendAsync(Bytes(300000, 2), 1));
    pumpFor(100ms);
    EXPECT_EQ(before, packetsAtTester().size());
    CLSID link = CLSID_SerialLink;
    EXPECT_EQ(kAlreadyOpen, protocol->SetDataLinkCLSID(&link));
    EXPECT_EQ(S_OK, protocol->CancelBlockingCall());
}

TEST_F(ProtocolTest, IdsRunTo255ThenOnFrom0) {
    openWith({});
    for (int i = 0; i < 158; ++i)
        ASSERT_EQ(S_OK, send({static_cast<std::uint8_t>(i)}, 5000)) << i;
    const auto got = packetsAtTester();
    ASSERT_EQ(158u, got.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(100 + i), got[i][0]) << i;
    EXPECT_EQ(255, got[155][0]);
    EXPECT_EQ(0, got[156][0]);
    EXPECT_EQ(1, got[157][0]);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ProtocolTest, AnAckCarriesTheWaitingData) {
    openWith({});
    ASSERT_EQ(S_OK, protocol->put_TackDataOnAck(1));
    // The tester's packet waits to be handed to this thread (the link's
    // reader sends it to the link's window) before anything is sent...
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, packet({7, 0x05, 1, 1}, {0xAB}))));
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the frame never came";
        Sleep(5);
    }
    // ...then one packet without acknowledgement holds the next one behind the
    // pacing timer, which only fires once the frame has been taken.
    ASSERT_EQ(S_OK, sendAsync({0x01}, 0));
    ASSERT_EQ(S_OK, sendAsync({0x02, 0x03}, 1));
    // The queue runs empty once after the first packet, and again when the
    // carried one is acknowledged.
    ASSERT_TRUE(pumpUntil([&] { return sink.queueEmpty == 2 && sink.messages.size() == 1; }));
    const auto got = packetsAtTester();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(packet({100, 0x01, 1, 1}, {0x01}), got[0]);
    EXPECT_EQ(packet({7, 0x12, 1, 1}, {101, 0x05, 1, 1, 0x02, 0x03}), got[1]);
    EXPECT_TRUE(sink.errors.empty());
}

// Runs a call from inside a blocking SendMessage's wait, through a thread timer.
IDnvProtocol* g_target = nullptr;
HRESULT g_result = S_OK;
bool g_close = false;
void CALLBACK fromInsideWait(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_result = g_close ? g_target->Close() : g_target->CancelBlockingCall();
    if (g_close)
        g_target->CancelBlockingCall();
}

TEST_F(ProtocolTest, CancelAndCloseFromInsideABlockingSend) {
    testersim::Script script;
    script.unansweredPackets = 1000;
    openWith(script);
    g_target = protocol.get();
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "cancel");
        g_close = close;
        g_result = E_FAIL;
        ASSERT_NE(0u, SetTimer(nullptr, 0, 50, &fromInsideWait));
        EXPECT_EQ(kCancel, send({0x01}, 20000));
        EXPECT_EQ(close ? kBlocking : S_OK, g_result);
    }
    // Still open after the refused Close.
    CLSID link = CLSID_SerialLink;
    EXPECT_EQ(kAlreadyOpen, protocol->SetDataLinkCLSID(&link));
}

TEST_F(ProtocolTest, KeepAliveTakesAFreshIdAfterASkippedOne) {
    openWith({});
    ASSERT_EQ(S_OK, send({0x01}, 5000));
    ASSERT_EQ(S_OK, protocol->put_KeepAlive(200, 1));
    auto keepAlive = [&]() -> std::optional<Bytes> {
        for (const Bytes& b : packetsAtTester())
            if (b.size() == 4 && b[1] == 0x08)
                return b;
        return std::nullopt;
    };
    ASSERT_TRUE(pumpUntil([&] { return keepAlive().has_value(); }));
    EXPECT_EQ((Bytes{102, 0x08, 1, 1}), *keepAlive());
    ASSERT_EQ(S_OK, protocol->put_KeepAlive(200, 0));
    // A keep-alive from the tester is reported.
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, {50, 0x08, 1, 1})));
    ASSERT_TRUE(pumpUntil([&] { return sink.keepAlives == 1; }));
}

TEST_F(ProtocolTest, KeepAlivesGoOnlyAfterAFullPeriodOfSilence) {
    openWith({});
    // The tester talks ten times a period; a keep-alive during its talk
    // would come within 100 ms of its last frame.
    constexpr double kPeriod = 1000;
    ASSERT_EQ(S_OK, protocol->put_KeepAlive(static_cast<long>(kPeriod), 1));
    // It talks for more than two periods, then falls silent.
    for (std::uint8_t i = 0; i < 25; ++i) {
        ASSERT_TRUE(
            sim->send(testersim::makeFrame(0, {static_cast<std::uint8_t>(50 + i), 0x08, 1, 1})));
        pumpFor(100ms);
    }
    const double silentFrom = sim->log().back().ms;
    auto keepAlives = [&] {
        std::vector<double> at;
        for (const auto& f : sim->frames())
            if (f.checkOk && f.control == 0 && f.info.size() == 4 && f.info[1] == 0x08)
                at.push_back(f.ms);
        return at;
    };
    ASSERT_TRUE(pumpUntil([&] {
        const auto at = keepAlives();
        return !at.empty() && at.back() > silentFrom;
    }));
    ASSERT_EQ(S_OK, protocol->put_KeepAlive(static_cast<long>(kPeriod), 0));
    // Each keep-alive came a full period (less timer slack) after the last
    // thing the tester sent before it.
    const auto log = sim->log();
    for (double k : keepAlives()) {
        double lastSent = 0;
        for (const auto& e : log)
            if (!e.received && e.ms < k)
                lastSent = e.ms;
        EXPECT_GE(k - lastSent, 0.8 * kPeriod) << "keep-alive at " << k;
    }
}

TEST_F(ProtocolTest, QueueBeyondItsLimitWarnsOncePerMessage) {
    testersim::Script script;
    script.unansweredPackets = 1000;
    openWith(script);
    ASSERT_EQ(S_OK, protocol->put_MaxSendQueue(2));
    for (std::uint8_t i = 0; i < 4; ++i)
        ASSERT_EQ(S_OK, sendAsync({i}, 1));
    EXPECT_EQ((std::vector<long>{787, 787}), sink.warnings);
    ASSERT_EQ(S_OK, protocol->PurgeSendQueue());
}

} // namespace
} // namespace dnvtest
