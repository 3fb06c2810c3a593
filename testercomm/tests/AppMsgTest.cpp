// appMsg as the engine analyzer uses it, over the socket transport against
// the scripted analyzer peer, and over the packet protocol against the
// tester simulator; its refusals.
#include "SocketFixture.h"

namespace dnvtest {
namespace {

// Event sink that records what it is given, one list per event, for the tests to compare
// afterwards. Sinks that share an order list also log their names there, which shows who was
// called first.
class AppSink : public IAppMsgEvents {
public:
    explicit AppSink(std::vector<std::string>* order = nullptr, std::string name = {})
        : m_order(order), m_name(std::move(name)) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAppMsgEvents)) {
            *out = static_cast<IAppMsgEvents*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The sinks are fixture members or locals, so the counts are fixed and a Release never
    // deletes; whoever advises one must unadvise it before it goes out of scope.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The message is stored and logged before onMessage runs, so a handler that closes the
    // connection still leaves it on record.
    STDMETHODIMP OnAppMsg(VARIANT v) override {
        messages.push_back(bytesOf(v));
        if (m_order)
            m_order->push_back(m_name);
        if (onMessage)
            onMessage(messages.back());
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        errors.push_back(e);
        return S_OK;
    }
    STDMETHODIMP OnConnectedChange(long c) override {
        connected.push_back(c);
        return S_OK;
    }
    std::vector<Bytes> messages;
    std::vector<long> errors;
    std::vector<long> connected;
    // Runs inside the event call, while the sender of the event is still on the stack; empty means
    // record only.
    std::function<void(const Bytes&)> onMessage;

private:
    // Not owned; null for a sink that keeps no order.
    std::vector<std::string>* m_order;
    std::string m_name;
};

// Frees the request whatever the result. The response belongs to the caller, who initialises it
// before the call and clears it after.
HRESULT sendApp(IAppMsg* app, const Bytes& message, long timeout, VARIANT* response = nullptr) {
    VARIANT v = byteArray(message);
    const HRESULT hr = app->SendAppMsg(v, timeout, response);
    VariantClear(&v);
    return hr;
}

// Holds one AppMsg object with a sink already advised. A test picks the protocol itself, and
// starts either the stream peer or the tester simulator for it to talk to.
class AppMsgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ASSERT_EQ(S_OK, app.create_instance(L"DnvComm.AppMsg"));
        ASSERT_EQ(S_OK, kvcom::advise(app.get(), IID_IAppMsgEvents, &sink, &cookie));
    }
    // Runs even when SetUp failed, hence the test of app. Close comes while the sink is still
    // advised, and every COM pointer of the fixture is released before CoUninitialize.
    void TearDown() override {
        if (app) {
            app->Close();
            kvcom::unadvise(app.get(), IID_IAppMsgEvents, &cookie);
        }
        app.reset();
        peer.reset();
        sim.reset();
        CoUninitialize();
    }
    // As the engine analyzer control: the socket transport in client mode,
    // TCP, the analyzer's port, set through the protocol's ISocketConfig.
    void configureAnalyzer(testersim::StreamScript script) {
        peer = std::make_unique<testersim::StreamPeer>(std::move(script));
        // A free port rather than the analyzer's 5004: tests run side by side.
        ASSERT_TRUE(peer->listen(0));
        kvcom::Bstr progId(L"DnvComm.SocketTransport");
        ASSERT_EQ(S_OK, app->SetProtocolProgID(progId.get()));
        pointAtPeer();
    }
    // Each protocol made after a Close starts from its defaults.
    void pointAtPeer() {
        // The settings belong to the protocol object, so a ProgID must have been set before this
        // call, and Open must come after it.
        kvcom::com_ptr<IUnknown> protocol;
        ASSERT_EQ(S_OK, app->GetProtocolInterface(protocol.put()));
        kvcom::com_ptr<ISocketConfig> config;
        ASSERT_EQ(S_OK, protocol.query(config));
        kvcom::Bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, config->put_Host(host.get()));
        ASSERT_EQ(S_OK, config->put_ServerMode(0));
        ASSERT_EQ(S_OK, config->put_IPProtocol(6));
        ASSERT_EQ(S_OK, config->put_PortNumber(peer->port()));
    }

    kvcom::com_ptr<IAppMsg> app;
    AppSink sink;
    DWORD cookie = 0;
    std::unique_ptr<testersim::StreamPeer> peer;
    std::unique_ptr<testersim::TesterSim> sim;
};

// The first two bytes are the function code, high byte first: 13 88 is 0x1388, the key under which
// the scripts file their answers. A reply carries the code of its request.
const Bytes kStatusRequest{0x13, 0x88};
const Bytes kStatusReply{0x13, 0x88, 0x01, 0x02};
// 0B B9 is code 3001, which matches no request sent here, so it can only arrive as an event.
const Bytes kPushed{0x0B, 0xB9, 0x33};

TEST_F(AppMsgTest, AnalyzerExchangeOverTheSocketTransport) {
    testersim::StreamScript script;
    script.answers[0x1388] = {kStatusReply};
    configureAnalyzer(script);
    // Only the two local sinks write to this list; the fixture's sink, advised before them, has no
    // order list.
    std::vector<std::string> order;
    AppSink first(&order, "first"), second(&order, "second");
    DWORD c1 = 0, c2 = 0;
    ASSERT_EQ(S_OK, kvcom::advise(app.get(), IID_IAppMsgEvents, &first, &c1));
    ASSERT_EQ(S_OK, kvcom::advise(app.get(), IID_IAppMsgEvents, &second, &c2));

    ASSERT_EQ(S_OK, app->Open());
    EXPECT_EQ(std::vector<long>{1}, sink.connected);
    ASSERT_TRUE(peer->waitForConnection(kWait));

    // Time-out 0: out at once, the reply comes as an event to every sink in order.
    ASSERT_EQ(S_OK, sendApp(app.get(), kStatusRequest, 0));
    ASSERT_TRUE(peer->waitFor([&] { return peer->messages().size() == 1; }, kWait));
    EXPECT_EQ(kStatusRequest, peer->messages()[0]);
    // Waits on the sink advised last: sinks are called in the order they were advised, so the
    // others have the reply by then.
    ASSERT_TRUE(pumpUntil([&] { return second.messages.size() == 1; }));
    EXPECT_EQ(kStatusReply, first.messages[0]);
    EXPECT_EQ(kStatusReply, second.messages[0]);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);

    // Pushed by the analyzer on its own.
    ASSERT_TRUE(peer->push(kPushed));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 2; }));
    EXPECT_EQ(kPushed, sink.messages[1]);

    // The tester-originated list changes nothing in what is raised.
    short codes[] = {3000, 3001};
    ASSERT_EQ(S_OK, app->SetTesterOriginatedMsgs(codes, 2));
    // 07 D0 is code 2000, which is not in the list just set, and it is raised all the same as the
    // third message.
    ASSERT_TRUE(peer->push({0x07, 0xD0}));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 3; }));

    // These two sinks are locals and end with the test body, before TearDown, so they are taken
    // off here.
    kvcom::unadvise(app.get(), IID_IAppMsgEvents, &c1);
    kvcom::unadvise(app.get(), IID_IAppMsgEvents, &c2);
    ASSERT_EQ(S_OK, app->Close());
    EXPECT_EQ((std::vector<long>{1, 0}), sink.connected);
    EXPECT_TRUE(sink.errors.empty());
}

// A waiting send takes the message with its own code as the response and lets others through as
// events. The script sends three messages for one request, and just one of them may show up in the
// sink.
TEST_F(AppMsgTest, BlockingSendReturnsTheReplyAndDropsOneByteMessages) {
    testersim::StreamScript script;
    // Before the reply: a 1-byte message (dropped) and another message (raised).
    script.answers[0x1388] = {{0x42}, kPushed, kStatusReply};
    // An empty answer list: the peer takes code 0x1389 and stays silent, which leads to the
    // time-out below.
    script.answers[0x1389] = {};
    configureAnalyzer(script);
    ASSERT_EQ(S_OK, app->Open());

    VARIANT response;
    VariantInit(&response);
    ASSERT_EQ(S_OK, sendApp(app.get(), kStatusRequest, 5000, &response));
    EXPECT_EQ(kStatusReply, bytesOf(response));
    VariantClear(&response);
    // Gives late events time to arrive; a count of exactly one then shows that the reply was not
    // raised as well as returned.
    pumpFor(200ms);
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ(kPushed, sink.messages[0]);

    // No reply within the time.
    EXPECT_EQ(kAppTimeout, sendApp(app.get(), {0x13, 0x89}, 300, &response));
    EXPECT_EQ(L"SendAppMessage timed out.", errorDescription());
    // A request too short to be matched is refused.
    EXPECT_EQ(E_INVALIDARG, sendApp(app.get(), {0x13}, 300, &response));
}

// The peer answers with a message of another code, so the send keeps waiting while the event is
// raised. The handler closes the object from within that wait, and the send must return at once as
// cancelled, not after its 10 seconds.
TEST_F(AppMsgTest, CloseFromAHandlerEndsTheWaitingSend) {
    testersim::StreamScript script;
    script.answers[0x1388] = {kPushed};
    configureAnalyzer(script);
    ASSERT_EQ(S_OK, app->Open());
    sink.onMessage = [&](const Bytes&) { app->Close(); };
    VARIANT response;
    VariantInit(&response);
    EXPECT_EQ(kAppCancel, sendApp(app.get(), kStatusRequest, 10000, &response));
    EXPECT_EQ(L"The operation was cancelled.", errorDescription());
    EXPECT_EQ((std::vector<long>{1, 0}), sink.connected);
    // A cancelled send leaves the response as VariantInit made it.
    EXPECT_EQ(VT_EMPTY, V_VT(&response));
    // Otherwise the next message on the reopened connection would close it again.
    sink.onMessage = nullptr;
    // Closed: nothing to send over until opened again, which works.
    EXPECT_EQ(E_FAIL, sendApp(app.get(), kStatusRequest, 0));
    // Close dropped the protocol along with its host and port, so both are set anew before Open.
    pointAtPeer();
    ASSERT_EQ(S_OK, app->Open());
    // The peer counts connections over its whole life: the first Open and this one.
    EXPECT_TRUE(peer->waitFor([&] { return peer->connections() == 2; }, kWait));
}

// The connection is awaited before the hang-up, as there must be one to drop; the loss then
// arrives as an event, without any call being made.
TEST_F(AppMsgTest, PeerLeavingReachesTheClientsAsAnError) {
    configureAnalyzer({});
    ASSERT_EQ(S_OK, app->Open());
    ASSERT_TRUE(peer->waitForConnection(kWait));
    peer->hangUp();
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(kSocketError, sink.errors[0]);
}

// Takes one object through its states in turn: no protocol, an unknown ProgID, the packet protocol
// without a link, then the socket transport, first with a bad host and then with a good one. Each
// step relies on the state the step before has left.
TEST_F(AppMsgTest, Refusals) {
    kvcom::com_ptr<IUnknown> unk;
    EXPECT_EQ(kInvalidClsid, app->Open());
    EXPECT_EQ(L"Protocol CLSID not set.", errorDescription());
    EXPECT_EQ(kInvalidClsid, app->GetProtocolInterface(unk.put()));
    EXPECT_EQ(E_FAIL, sendApp(app.get(), kStatusRequest, 0));
    // Without a protocol there is nothing to cancel; further down, with one made but not open, the
    // same call succeeds.
    EXPECT_EQ(E_FAIL, app->Cancel());
    kvcom::Bstr unknown(L"DnvComm.NoSuchThing");
    EXPECT_TRUE(FAILED(app->SetProtocolProgID(unknown.get())));
    EXPECT_EQ(L"Invalid Protocol ProgID.", errorDescription());

    kvcom::Bstr packet(L"DnvComm.DnvProtocol");
    ASSERT_EQ(S_OK, app->SetProtocolProgID(packet.get()));
    EXPECT_EQ(kInvalidClsid, app->Open());
    EXPECT_EQ(L"Datalink CLSID not set.", errorDescription());
    EXPECT_TRUE(sink.connected.empty());
    // The protocol was made, so Close reports the change.
    ASSERT_EQ(S_OK, app->Close());
    EXPECT_EQ(std::vector<long>{0}, sink.connected);
    // Emptied so that the checks below see only the events of the socket transport.
    sink.connected.clear();

    kvcom::Bstr socketTransport(L"DnvComm.SocketTransport");
    ASSERT_EQ(S_OK, app->SetProtocolProgID(socketTransport.get()));
    // The socket transport has no data link beneath it, so there is no link configuration to give.
    EXPECT_EQ(E_NOTIMPL, app->GetDataLinkConfigInterface(unk.put()));
    ASSERT_EQ(S_OK, app->GetProtocolInterface(unk.put()));
    kvcom::com_ptr<ISocketConfig> config;
    EXPECT_EQ(S_OK, unk.query(config));
    EXPECT_EQ(S_OK, app->Cancel());

    // A protocol whose Open fails raises nothing and stays for the next Open.
    kvcom::Bstr host(L"no-such-host.invalid");
    // Names under .invalid are reserved and never resolve, so this Open fails on any network.
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    EXPECT_EQ(kInvalidHost, app->Open());
    EXPECT_EQ(L"Invalid host", errorDescription());
    EXPECT_TRUE(sink.connected.empty());
    testersim::StreamPeer p;
    ASSERT_TRUE(p.listen(0));
    kvcom::Bstr loopback(L"127.0.0.1");
    // The same config pointer as before the failed Open: the new host and port take effect only
    // because that protocol object was kept.
    ASSERT_EQ(S_OK, config->put_Host(loopback.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(p.port()));
    EXPECT_EQ(S_OK, app->Open());
    EXPECT_EQ(std::vector<long>{1}, sink.connected);
    ASSERT_EQ(S_OK, app->Close());
}

// Runs the same exchange through the packet protocol and the serial link's TCP mode, first with a
// waiting send and then without a wait.
TEST_F(AppMsgTest, OverThePacketProtocolToTheTester) {
    testersim::Script script;
    script.ackPackets = true;
    // Each status request brings two messages, code 3000 (0B B8) and then the reply.
    script.replies = [](const Bytes& m) {
        if (m.size() >= 2 && m[0] == 0x13 && m[1] == 0x88)
            return std::vector<Bytes>{{0x0B, 0xB8, 0x07}, kStatusReply};
        return std::vector<Bytes>{};
    };
    sim = std::make_unique<testersim::TesterSim>(script);
    ASSERT_TRUE(sim->start());
    kvcom::Bstr protocolId(L"DnvComm.DnvProtocol"), linkId(L"DnvComm.SerialLink");
    ASSERT_EQ(S_OK, app->SetProtocolProgID(protocolId.get()));
    ASSERT_EQ(S_OK, app->SetDataLinkProgID(linkId.get()));
    kvcom::com_ptr<IUnknown> unk;
    // The link's settings are reached through app, so both ProgIDs have to be set by now.
    ASSERT_EQ(S_OK, app->GetDataLinkConfigInterface(unk.put()));
    kvcom::com_ptr<ISerialConfig2> link;
    ASSERT_EQ(S_OK, unk.query(link));
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, link->put_Host(host.get()));
    ASSERT_EQ(S_OK, link->put_PortNumber(sim->port()));
    ASSERT_EQ(S_OK, app->Open());
    EXPECT_EQ(std::vector<long>{1}, sink.connected);

    VARIANT response;
    VariantInit(&response);
    ASSERT_EQ(S_OK, sendApp(app.get(), kStatusRequest, 5000, &response));
    EXPECT_EQ(kStatusReply, bytesOf(response));
    VariantClear(&response);
    // Code 3000 came before the reply but did not end the wait; it is the one event of this first
    // exchange.
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 1; }));
    EXPECT_EQ((Bytes{0x0B, 0xB8, 0x07}), sink.messages[0]);

    // With no wait both messages are events: one from before plus two makes three, and the reply
    // is the last, at index 2.
    ASSERT_EQ(S_OK, sendApp(app.get(), kStatusRequest, 0));
    ASSERT_TRUE(pumpUntil([&] { return sink.messages.size() == 3; }));
    EXPECT_EQ(kStatusReply, sink.messages[2]);
}

} // namespace
} // namespace dnvtest
