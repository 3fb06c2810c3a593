// DnvMode as the tester server uses it: request and reply over the serial
// link's TCP mode against the tester simulator, tester-originated messages
// to the callback, time-outs and refused calls.
#include "LinkFixture.h"
#include "PacketPeer.h"

namespace dnvtest {
namespace {

constexpr HRESULT kAppTimeout = static_cast<HRESULT>(0x80040325);

// Callback object that records messages and errors. DnvMode gets it as a plain interface pointer
// and calls it through the vtable; the four IDispatch methods are there because the interface
// requires them, and answer E_NOTIMPL.
class ModeCallback : public IDnvModeEvents {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_IDnvModeEvents)) {
            *out = static_cast<IDnvModeEvents*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The callback is a fixture member, so its life does not depend on these counts.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP OnAppMessage(VARIANT v) override {
        // Expects a one-dimensional array of bytes, which makes the element count of the first
        // bound the length. The bytes are copied out because the array is only locked until the
        // unaccess call.
        Bytes b;
        void* p = nullptr;
        SafeArrayAccessData(V_ARRAY(&v), &p);
        b.assign(static_cast<std::uint8_t*>(p),
                 static_cast<std::uint8_t*>(p) + V_ARRAY(&v)->rgsabound[0].cElements);
        SafeArrayUnaccessData(V_ARRAY(&v));
        messages.push_back(b);
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        errors.push_back(e);
        return S_OK;
    }
    std::vector<Bytes> messages;
    std::vector<long> errors;
};

// Holds one DnvMode object and, once openWith has run, the tester simulator it talks to. A test
// that never calls openWith works on an object without a protocol, and sim stays null.
class DnvModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ASSERT_EQ(S_OK, mode.create_instance(L"DnvComm.DnvMode"));
    }
    // The client is closed and released before the simulator goes, and the log is printed while
    // the simulator still exists, for failed tests only.
    void TearDown() override {
        if (mode)
            mode->Close();
        mode.reset();
        if (sim && HasFailure())
            std::printf("tester log:\n%s", sim->logText().c_str());
        sim.reset();
        CoUninitialize();
    }
    // Starts the simulator first, because its port goes into the link's configuration, and sets
    // the callback before Open so that no early message is missed. The replies function maps each
    // request to the messages sent back; repeat sends the reply packets twice.
    void openWith(std::function<std::vector<Bytes>(const Bytes&)> replies, bool repeat = false,
                  testersim::PacketScript packets = {}) {
        testersim::Script script;
        script.ackPackets = true;
        script.repeatReplies = repeat;
        script.replies = std::move(replies);
        script.packets = std::move(packets);
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->start());
        kvcom::Bstr progId(L"DnvComm.SerialLink");
        ASSERT_EQ(S_OK, mode->SetDataLinkProgID(progId.get()));
        kvcom::com_ptr<IUnknown> unk;
        ASSERT_EQ(S_OK, mode->GetDataLinkConfigInterface(unk.put()));
        kvcom::com_ptr<ISerialConfig2> config;
        ASSERT_EQ(S_OK, unk.query(config));
        kvcom::Bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, config->put_Host(host.get()));
        ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
        ASSERT_EQ(S_OK, mode->SetEventsCallbackPtr(&callback));
        ASSERT_EQ(S_OK, mode->Open());
    }
    // A null reply passes no response VARIANT at all. Otherwise reply is emptied first, so an
    // empty result means the call filled in nothing.
    HRESULT request(const Bytes& b, long timeout, Bytes* reply) {
        VARIANT v = byteArray(b);
        VARIANT out;
        VariantInit(&out);
        const HRESULT hr = mode->SendAppMessage(v, timeout, reply ? &out : nullptr);
        VariantClear(&v);
        if (reply) {
            reply->clear();
            // After a time-out or a refusal the VARIANT is not a byte array, and reply stays
            // empty.
            if (V_VT(&out) == (VT_ARRAY | VT_UI1)) {
                void* p = nullptr;
                SafeArrayAccessData(V_ARRAY(&out), &p);
                reply->assign(static_cast<std::uint8_t*>(p),
                              static_cast<std::uint8_t*>(p) +
                                  V_ARRAY(&out)->rgsabound[0].cElements);
                SafeArrayUnaccessData(V_ARRAY(&out));
            }
            VariantClear(&out);
        }
        return hr;
    }
    kvcom::com_ptr<IDnvMode> mode;
    ModeCallback callback;
    std::unique_ptr<testersim::TesterSim> sim;
};

// The reply comes fourth of five messages, so the wait has to pass over three others. Of the five,
// only code 3002 (0B BA) may reach the callback.
TEST_F(DnvModeTest, ReplyIsTheFirstMessageWithTheRequestsCode) {
    openWith([](const Bytes& m) -> std::vector<Bytes> {
        if (m.size() >= 2 && m[1] == 17)
            // 3002 is the tester's own; 18 answers nothing asked; one byte is no
            // function code; then the reply.
            return {{0x0B, 0xBA, 0x01}, {0x00, 18}, {0x00}, {0x00, 17, 'o', 'k'}, {0x00, 0x01}};
        return {};
    });
    Bytes reply;
    ASSERT_EQ(S_OK, request({0x00, 17, 0x55}, 10000, &reply));
    EXPECT_EQ((Bytes{0x00, 17, 'o', 'k'}), reply);
    EXPECT_EQ((std::vector<Bytes>{{0x0B, 0xBA, 0x01}}), callback.messages);
    // A later tester message outside any request reaches the callback too;
    // other codes are dropped.
    ASSERT_TRUE(sim->send(testersim::makeFrame(0, {90, 0x05, 1, 1, 0x07, 0xD0})));
    // The packet sent above has id 90, flags 0x05 (data, acknowledgement requested), is sub-packet
    // 1 of 1 and carries code 2000 (07 D0). An id equal to that of the packet before would get it
    // dropped as a duplicate.
    ASSERT_TRUE(pumpUntil([&] { return callback.messages.size() == 2; }));
    EXPECT_EQ((Bytes{0x07, 0xD0}), callback.messages.back());
}

// The simulator sends each packet twice under the same id. The second copy must be acknowledged,
// or a real sender would go on repeating it, but must not be delivered.
TEST_F(DnvModeTest, PacketsSentTwiceReachTheClientOnce) {
    openWith(
        [](const Bytes& m) -> std::vector<Bytes> {
            if (m.size() >= 2 && m[1] == 17)
                return {{0x0B, 0xBA}, {0x00, 17, 'o', 'k'}};
            return {};
        },
        true);
    for (int i = 0; i < 2; ++i) {
        Bytes reply;
        ASSERT_EQ(S_OK, request({0x00, 17}, 10000, &reply)) << i;
        EXPECT_EQ((Bytes{0x00, 17, 'o', 'k'}), reply);
    }
    // Each second copy was acknowledged as well, and nothing reached the client twice.
    auto acks = [&] {
        // Counts intact information frames whose content is a bare 4-byte packet header with just
        // the acknowledgement flag.
        int n = 0;
        for (const auto& f : sim->frames())
            n += f.checkOk && f.control == 0 && f.info.size() == 4 && f.info[1] == 0x02;
        return n;
    };
    // Two requests, two messages for each and two copies of each message make 8 acknowledgements.
    ASSERT_TRUE(pumpUntil([&] { return acks() == 8; }));
    // A copy delivered late would show up in this time; the callback must hold one 3002 message
    // per request and no more.
    pumpFor(100ms);
    EXPECT_EQ((std::vector<Bytes>{{0x0B, 0xBA}, {0x0B, 0xBA}}), callback.messages);
}

// An empty replies function leaves the request unanswered, so the call has to run for its full
// time.
TEST_F(DnvModeTest, NoReplyTimesOut) {
    openWith(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    Bytes reply;
    EXPECT_EQ(kAppTimeout, request({0x00, 17}, 300, &reply));
    // The bound lies 20 ms under the time-out, so a wait that ends slightly early on a coarse
    // timer still passes.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 280ms);
    EXPECT_EQ(L"SendAppMessage timed out.", errorDescription());
    EXPECT_TRUE(reply.empty());
    // Without a wait the call returns at once and fills nothing.
    for (long t : {0L, -5L}) {
        EXPECT_EQ(S_OK, request({0x00, 17}, t, &reply));
        EXPECT_TRUE(reply.empty());
    }
}

// Tries requests of no bytes and of one byte; a function code takes two.
TEST_F(DnvModeTest, RequestsWithoutAFunctionCodeAreRefusedAndNothingIsSent) {
    // Every message is answered, so a request that went out would be replied to
    // with bytes that must then be compared with the request's missing code.
    openWith([](const Bytes&) -> std::vector<Bytes> { return {{0x00, 17, 'o', 'k'}}; });
    for (const Bytes& shortRequest : {Bytes{}, Bytes{0x00}}) {
        Bytes reply;
        EXPECT_EQ(E_INVALIDARG, request(shortRequest, 1000, &reply)) << shortRequest.size();
        EXPECT_EQ(L"The message has no function code.", errorDescription());
        EXPECT_TRUE(reply.empty());
    }
    // A whole request still goes out and is answered, so nothing was queued
    // before it: its reply is the first data packet from the tester.
    Bytes reply;
    ASSERT_EQ(S_OK, request({0x00, 17}, 10000, &reply));
    EXPECT_EQ((Bytes{0x00, 17, 'o', 'k'}), reply);
    // Acknowledgements are bare headers of 4 bytes, so only packets with content and the data flag
    // count. One answer means that one request went out.
    int dataPackets = 0;
    for (const auto& f : sim->frames())
        dataPackets += f.checkOk && f.control == 0 && f.info.size() > 4 && (f.info[1] & 0x01);
    EXPECT_EQ(1, dataPackets);
}

// With 6 bytes to a sub-packet, the 15-byte cue travels as 6, 6 and 3 and the 13-byte reply as 6,
// 6 and 1. Both must be joined again, the cue for the callback and the reply for the waiting call.
TEST_F(DnvModeTest, SplitCuesOfTheTesterReachTheCallbackWhileASplitReplyIsAwaited) {
    testersim::PacketScript packets;
    packets.enabled = true;
    packets.chunk = 6;
    // A cue (3001) of three sub-packets comes while the request waits, then
    // the split reply; data the tester sends later on its own (3005) too.
    const Bytes cue{0x0B, 0xB9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const Bytes reply{0x00, 17, 'r', 'e', 'p', 'l', 'y', ' ', 's', 'p', 'l', 'i', 't'};
    const Bytes later{0x0B, 0xBD, 0x42};
    packets.unsolicited = {{1500ms, later}};
    // The lambda holds copies of cue and reply because the simulator keeps it after this call
    // returns.
    openWith(
        [cue, reply](const Bytes& m) -> std::vector<Bytes> {
            if (m.size() >= 2 && m[1] == 17)
                return {cue, reply};
            return {};
        },
        false, packets);
    Bytes answer;
    ASSERT_EQ(S_OK, request({0x00, 17, 0x55}, 10000, &answer));
    EXPECT_EQ(reply, answer);
    // The cue arrived during the request; the wait here is for the 3005 message, which the tester
    // sends by itself.
    ASSERT_TRUE(pumpUntil([&] { return callback.messages.size() == 2; }));
    EXPECT_EQ((std::vector<Bytes>{cue, later}), callback.messages);
    EXPECT_TRUE(callback.errors.empty());
}

// Nothing is opened here: every call must fail on the bare object, and the unknown link name must
// be refused when it is set.
TEST_F(DnvModeTest, CallsWithoutAProtocolFail) {
    EXPECT_EQ(E_FAIL, request({0x00, 17}, 100, nullptr));
    kvcom::com_ptr<IUnknown> unk;
    EXPECT_EQ(E_FAIL, mode->GetDataLinkConfigInterface(unk.put()));
    kvcom::Bstr bad(L"No.Such.Link");
    EXPECT_TRUE(FAILED(mode->SetDataLinkProgID(bad.get())));
}

// Paint counting window, and a nested call from inside the wait.
int g_paints = 0;
// True only while the request of the paint test is waiting. The window procedure and the timer
// procedure get no context pointer, so they share their state through these globals.
bool g_inCall = false;
int g_paintsInCall = 0;
// Borrowed from the fixture, without a reference of its own.
IDnvMode* g_mode = nullptr;
HRESULT g_nested = S_OK;
HWND g_window = nullptr;

// Counts paints, and separately those made during the waiting call. BeginPaint marks the window as
// painted; without it Windows would go on sending WM_PAINT.
LRESULT CALLBACK paintProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        ++g_paints;
        if (g_inCall)
            ++g_paintsInCall;
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

// Timer procedure, called when the waiting request dispatches messages. It stops the timer first,
// which would otherwise fire again, then asks for a repaint and makes a second request on the same
// object while the first is still waiting.
void CALLBACK insideWait(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    InvalidateRect(g_window, nullptr, TRUE);
    VARIANT v = byteArray({0x00, 19});
    g_nested = g_mode->SendAppMessage(v, 100, nullptr);
    VariantClear(&v);
}

// A waiting call must keep the thread's windows alive by dispatching messages, yet must not let a
// second call in. With no reply coming, the wait lasts its full second, long enough for the timer
// and the paint it causes.
TEST_F(DnvModeTest, WindowsRepaintWhileWaitingAndNestedCallsAreRefused) {
    openWith(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = paintProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DnvModeTestPaint";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, wc.lpszClassName, L"paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                               0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(g_window);
    // Lets the first paint of the new window pass before g_inCall is set.
    pumpFor(200ms);
    g_mode = mode.get();
    // Starts as success, so the E_FAIL check below also fails if the timer procedure never ran.
    g_nested = S_OK;
    // Without a window the timer belongs to this thread and gets a new id, which the procedure
    // receives; it is due after 50 ms, well inside the 1000 ms wait.
    ASSERT_NE(0u, SetTimer(nullptr, 0, 50, &insideWait));
    g_inCall = true;
    // Still a time-out: the refused nested call must not end or change the outer wait.
    EXPECT_EQ(kAppTimeout, request({0x00, 17}, 1000, nullptr));
    g_inCall = false;
    EXPECT_EQ(E_FAIL, g_nested);
    EXPECT_GE(g_paintsInCall, 1);
    DestroyWindow(g_window);
}

} // namespace
} // namespace dnvtest
