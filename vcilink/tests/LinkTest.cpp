// The VCI link by ProgID against the VCI simulator: frames on the wire both
// ways, the connect wait and its failures, the VCI hanging up, and
// Disconnect ending everything of a connection.
#include "LinkFixture.h"

#include "kvcom/Bstr.h"
#include "kvcom/SafeArray.h"

#include <cstring>

namespace vcitest {
namespace {

using Mode = vcisim::Script::Mode;

// Everything else in the script keeps its default; tests change single fields afterwards.
vcisim::Script mode(Mode m) {
    vcisim::Script s;
    s.mode = m;
    return s;
}

// Compares the raw bytes the simulator got, for the two ends of the length range and for one
// payload past it.
TEST_F(LinkTest, FramesGoOutBehindTheirLengthByte) {
    startVci(mode(Mode::Silent), 2);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));

    // An empty payload is still a frame: its length byte 0 goes out alone.
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {})});
    ASSERT_TRUE(vci->waitFor([&] { return vci->raw().size() == 1; }, kWait));
    EXPECT_EQ("00", vcisim::hex(vci->raw()));

    vci->clearLog();
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), counting(255))});
    // 256 does not fit the length byte. The refusal comes back from the call itself, with the
    // error information left on this thread, so it must be read before another call replaces it.
    EXPECT_EQ(Hr{kMaxPacket}, Hr{send(link.get(), counting(256))});
    const ErrorInfo info = takeErrorInfo();
    EXPECT_EQ(L"The packet size is greater than maximum.", info.description);
    EXPECT_EQ(L"Vcilink.VcilinkController", info.source);
    EXPECT_TRUE(IsEqualGUID(IID_IVcilink, info.iid));
    // A marker after the refused frame: only the 255 bytes went before it.
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {0x42})});
    ASSERT_TRUE(vci->waitFor([&] { return vci->received().size() == 2; }, kWait));
    // 0xFF is the length 255 of the first frame; 01 42 is the marker's whole frame.
    Bytes expected{0xFF};
    const Bytes body = counting(255);
    expected.insert(expected.end(), body.begin(), body.end());
    expected.insert(expected.end(), {0x01, 0x42});
    EXPECT_EQ(expected, vci->raw());
}

// Runs each argument form through SendMessage on one open connection, then reads from the wire
// which of them were really queued.
TEST_F(LinkTest, OnlyAOneDimensionalByteArrayIsSent) {
    startVci(mode(Mode::Silent), 3);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));

    auto bytes = kvcom::unique_safearray::vector(VT_UI1, 2);
    auto shorts = kvcom::unique_safearray::vector(VT_I2, 2);
    // Two dimensions of two elements each, with lower bound 0. The element type is right, so only
    // the number of dimensions can cause the refusal.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    auto square = kvcom::unique_safearray::adopt(SafeArrayCreate(VT_UI1, 2, bounds));
    // V_ARRAYREF holds the address of a SAFEARRAY pointer, so the pointer needs a variable that
    // outlives the calls.
    SAFEARRAY* byRef = bytes.get();
    kvcom::unique_bstr text(L"AB");

    VARIANT array;
    V_VT(&array) = VT_ARRAY | VT_UI1;
    V_ARRAY(&array) = bytes.get();
    // The variants made here borrow the arrays and the string from the locals above. None of them
    // is cleared, since the locals free what they own.
    const auto make = [](VARTYPE vt, auto set) {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = vt;
        set(v);
        return v;
    };
    const struct {
        const char* what;
        VARIANT v;
        HRESULT result;
    } cases[] = {
        {"byte array", array, S_OK},
        {"byte array by reference",
         make(VT_ARRAY | VT_UI1 | VT_BYREF, [&](VARIANT& v) { V_ARRAYREF(&v) = &byRef; }), S_OK},
        {"variant holding a byte array",
         make(VT_BYREF | VT_VARIANT, [&](VARIANT& v) { V_VARIANTREF(&v) = &array; }), S_OK},
        {"number", make(VT_I4, [](VARIANT& v) { V_I4(&v) = 7; }), E_INVALIDARG},
        {"text", make(VT_BSTR, [&](VARIANT& v) { V_BSTR(&v) = text.get(); }), E_INVALIDARG},
        {"array of shorts", make(VT_ARRAY | VT_I2, [&](VARIANT& v) { V_ARRAY(&v) = shorts.get(); }),
         E_INVALIDARG},
        {"two-dimensional bytes",
         make(VT_ARRAY | VT_UI1, [&](VARIANT& v) { V_ARRAY(&v) = square.get(); }), E_INVALIDARG},
        {"null array", make(VT_ARRAY | VT_UI1, [](VARIANT& v) { V_ARRAY(&v) = nullptr; }),
         E_INVALIDARG},
        {"empty", make(VT_EMPTY, [](VARIANT&) {}), E_INVALIDARG},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is const and SendMessage takes a pointer it could write through, so each call
        // gets a copy.
        VARIANT v = c.v;
        EXPECT_EQ(Hr{c.result}, Hr{link->SendMessage(&v, 0)});
        sent += c.result == S_OK;
    }
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{link->SendMessage(nullptr, 0)});
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {0x42})});
    // Four frames are the three accepted cases and the marker. Each accepted array holds two zero
    // bytes and goes out as 02 00 00; the marker is 01 42. A refused argument that had been queued
    // would stand before the marker.
    ASSERT_TRUE(vci->waitFor([&] { return vci->received().size() == 4; }, kWait));
    // Nothing of the refused ones was queued.
    EXPECT_EQ("02 00 00 02 00 00 02 00 00 01 42", vcisim::hex(vci->raw()));
    EXPECT_EQ(3, sent);
}

// Both sinks write to the same log, so it shows the order between sinks as well as between frames:
// each frame goes to sink 1 and then to sink 2 before the next frame starts.
TEST_F(LinkTest, FramesArriveAsEventsInOrderToEverySink) {
    startVci(mode(Mode::Silent), 4);
    std::vector<Event>& log = events;
    RecordingSink second(log, 2);
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(S_OK, link->QueryInterface(IID_IConnectionPointContainer, cpc.put_void()));
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, cpc->FindConnectionPoint(IID_IVcilinkEvents, point.put()));
    DWORD secondCookie = 0;
    ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(&second), &secondCookie));

    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));
    // Three frames joined into one send: 1 byte for the empty one, 4 for the three-byte one and
    // 256 for the longest, 261 in all. The link has to find the borders by the length bytes alone.
    Bytes three = vcisim::frameOf({});
    for (const Bytes& p : {counting(3, 1), counting(255, 9)}) {
        const Bytes f = vcisim::frameOf(p);
        three.insert(three.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(vci->sendRaw(three));
    // Three frames to two sinks make six events. The events are delivered while this thread pumps
    // messages.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return messages().size() == 6; }));

    // An empty payload arrives as VT_EMPTY, not as an array with no elements, so a handler must
    // check the type before it reads bounds.
    const struct {
        int sink;
        VARTYPE value;
        Bytes bytes;
    } expected[] = {
        {1, VT_EMPTY, {}},
        {2, VT_EMPTY, {}},
        {1, VT_ARRAY | VT_UI1, counting(3, 1)},
        {2, VT_ARRAY | VT_UI1, counting(3, 1)},
        {1, VT_ARRAY | VT_UI1, counting(255, 9)},
        {2, VT_ARRAY | VT_UI1, counting(255, 9)},
    };
    const std::vector<Event> got = messages();
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].sink, got[i].sink);
        EXPECT_EQ(VT_BYREF | VT_VARIANT, got[i].argumentType);
        EXPECT_EQ(expected[i].value, got[i].valueType);
        EXPECT_EQ(expected[i].bytes, got[i].bytes);
        // For VT_EMPTY the recorded bound stays at its default of -1, as there was no array to
        // ask.
        if (expected[i].value != VT_EMPTY) {
            EXPECT_EQ(0, got[i].lowerBound);
        }
    }
    EXPECT_EQ(LOCALE_USER_DEFAULT, sink.lastLocale);
    EXPECT_TRUE(errors().empty());
    // The posts of the three frames were all taken by the pass that delivered them.
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    // The second sink lives on this test's stack and its reference count is a dummy, while
    // TearDown uses the link after the body has ended. Left advised, the link would hold a pointer
    // to a dead object.
    point->Unadvise(secondCookie);
}

TEST_F(LinkTest, AddressesAndPortsThatConnectOrFail) {
    startVci(mode(Mode::Echo), 1);
    // Leading zeros name the same address; the property keeps the text.
    setAddress(L"127.000.000.001", vci->port());
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));
    kvcom::unique_bstr text;
    ASSERT_EQ(S_OK, link->get_IPAddress(text.put()));
    EXPECT_STREQ(L"127.000.000.001", text.get());
    // Connected already: nothing is touched.
    EXPECT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {7})});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return messages().size() == 1; }));
    // Still one connection after two calls to Connect: the second one succeeded without opening
    // another.
    EXPECT_EQ(1, vci->connections());
    ASSERT_EQ(S_OK, link->Disconnect());

    // The simulator stays up with this port, so a case below that wrongly reached it would raise
    // its connection count, which is compared at the end.
    const unsigned short port = vci->port();
    // Port 0 and an empty address fail with a plain E_FAIL and no error information. A text that
    // names no usable host gives kInvalidHost with a description.
    const struct {
        const wchar_t* address;
        long port;
        HRESULT result;
        const wchar_t* text; // nullptr: no error information
    } cases[] = {
        {L"127.0.0.1", 0, E_FAIL, nullptr},
        {L"", port, E_FAIL, nullptr},
        {L"no-such-host.invalid", port, kInvalidHost, L"Invalid IP address"},
        {L"1abc", port, kInvalidHost, L"Invalid IP address"},
        {L"300.1.1.1", port, kInvalidHost, L"Invalid IP address"},
        {L"192.168.1.1.5", port, kInvalidHost, L"Invalid IP address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << ":" << c.port);
        setAddress(c.address, c.port);
        // Stale error information would pass for the refusal's own.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(Hr{c.result}, Hr{link->Connect()});
        const ErrorInfo info = takeErrorInfo();
        EXPECT_EQ(c.text != nullptr, info.present);
        if (c.text) {
            EXPECT_EQ(c.text, info.description);
            EXPECT_EQ(L"Vcilink.VcilinkController", info.source);
            EXPECT_TRUE(IsEqualGUID(IID_IVcilink, info.iid));
        }
    }
    // The last row's port is still set: a failed Connect leaves the property as it was.
    long got = 0;
    ASSERT_EQ(S_OK, link->get_PortNumber(&got));
    EXPECT_EQ(port, got);
    EXPECT_EQ(E_POINTER, link->get_PortNumber(nullptr));
    EXPECT_EQ(E_POINTER, link->get_IPAddress(nullptr));
    EXPECT_EQ(1, vci->connections());
}

// The Winsock code comes back wrapped as an HRESULT, while the description is one general text. A
// failed Connect leaves the link closed, so the send after it is refused.
TEST_F(LinkTest, ARefusedPortGivesTheWinsockError) {
    startVci(mode(Mode::Refuse), 5);
    EXPECT_EQ(Hr{HRESULT_FROM_WIN32(WSAECONNREFUSED)}, Hr{link->Connect()});
    const ErrorInfo info = takeErrorInfo();
    EXPECT_EQ(L"A Win32 error occurred.", info.description);
    EXPECT_EQ(L"Vcilink.VcilinkController", info.source);
    EXPECT_EQ(Hr{kNotOpen}, Hr{send(link.get(), {1})});
}

// A window of the test's own whose timer runs during the connect wait; its
// handler can act on the link from inside the wait.
struct TimerWindow {
    // The timer messages reach proc only while this thread dispatches messages, so ticks counted
    // during a blocking call show that the call pumps. Later windows in the process use the class
    // registered by the first one.
    TimerWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &TimerWindow::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VcilinkTestTimerWindow";
        RegisterClassW(&wc);
        hwnd = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             wc.hInstance, nullptr);
        // Set only after CreateWindowW has returned. Messages sent during creation find no object
        // here and go to DefWindowProcW.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // One tick per 100 ms at best, so a handler that waits for tick 3 acts after about 300 ms.
        SetTimer(hwnd, 1, 100, nullptr);
    }
    // Must run on the thread that made the window, so the object stays a local of the test.
    ~TimerWindow() { DestroyWindow(hwnd); }
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && m == WM_TIMER) {
            ++self->ticks;
            if (self->onTick)
                self->onTick(self->ticks);
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND hwnd = nullptr;
    int ticks = 0;
    std::function<void(int)> onTick;
};

// Connect blocks for its caller but must keep the caller's windows alive. The test therefore
// checks both the length of the wait and the ticks that ran inside it; five seconds at 100 ms
// allow about 50, and 20 leaves room for a slow machine.
TEST_F(LinkTest, AVciThatNeverAcceptsTimesOutAfterFiveSecondsWhileTheCallerRuns) {
    startVci(mode(Mode::NeverAccept), 6);
    TimerWindow window;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Hr{kTimedOut}, Hr{link->Connect()});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(L"The socket operation timed out.", takeErrorInfo().description);
    // Slightly under five seconds, so that timer granularity does not fail the test.
    EXPECT_GE(took, 4900ms);
    EXPECT_LT(took, 9000ms);
    // The caller's timer kept firing all along.
    EXPECT_GE(window.ticks, 20);
}

// Both endings start in a timer handler, which runs inside Connect's own message loop. Disconnect
// is thus called on the link while its Connect is still on the stack, and Connect then returns
// kCancelled.
TEST_F(LinkTest, DisconnectOrQuitDuringTheWaitEndIt) {
    startVci(mode(Mode::NeverAccept), 7);
    TimerWindow window;
    HRESULT disconnected = E_FAIL;
    window.onTick = [&](int tick) {
        if (tick == 3)
            disconnected = link->Disconnect();
    };
    EXPECT_EQ(Hr{kCancelled}, Hr{link->Connect()});
    EXPECT_EQ(L"The application is terminating.", takeErrorInfo().description);
    EXPECT_EQ(Hr{S_OK}, Hr{disconnected});
    // At 100 ms a tick, fewer than 20 puts the end well before the five-second timeout.
    EXPECT_LT(window.ticks, 20);

    // A quit taken by the wait is the caller's: it is posted again.
    window.onTick = [&](int tick) {
        if (tick == 2)
            PostQuitMessage(7);
    };
    // The same window serves both halves and has already counted past 2, so without the reset the
    // handler would never post the quit.
    window.ticks = 0;
    EXPECT_EQ(Hr{kQuit}, Hr{link->Connect()});
    EXPECT_EQ(L"The application is terminating.", takeErrorInfo().description);
    window.onTick = nullptr;
    MSG quit{};
    bool quitFound = false;
    // Takes messages off the queue without dispatching them until the quit turns up. An empty
    // queue ends the loop too, and the assertion after it then fails.
    while (!quitFound && PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE))
        quitFound = quit.message == WM_QUIT;
    ASSERT_TRUE(quitFound);
    // The exit code must survive being taken and posted again.
    EXPECT_EQ(7u, quit.wParam);
    EXPECT_EQ(Hr{kNotOpen}, Hr{send(link.get(), {1})});
}

TEST_F(LinkTest, AQuitDuringTheGracefulCloseEndsItAndStaysForTheCaller) {
    // A VCI that never reads keeps its side open: the close waits for it,
    // also while frames still come from it, and from the moment Disconnect
    // is called, however soon after Connect that is.
    const struct {
        const char* what;
        int keepAlivePeriod; // ms, 0: the VCI sends nothing
        int host;
    } cases[] = {{"a silent VCI", 0, 14}, {"a VCI still sending", 20, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vcisim::Script script = mode(Mode::Silent);
        script.unreadConnections = 1;
        script.keepAlivePeriod = c.keepAlivePeriod;
        startVci(script, c.host);
        ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
        ASSERT_TRUE(vci->waitForConnection(kWait));
        if (c.keepAlivePeriod)
            ASSERT_TRUE(vci->waitFor([&] { return !vci->log().empty(); }, kWait));
        // Made after the connection is up, so its ticks count from about the start of Disconnect:
        // the quit comes some 200 ms into the close.
        TimerWindow window;
        window.onTick = [&](int tick) {
            if (tick == 2)
                PostQuitMessage(9);
        };
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(S_OK, link->Disconnect());
        // The quit is posted at about 200 ms; the rest of the bound is for the close to notice it
        // and for the workers to end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
        window.onTick = nullptr;
        // Even a close cut short has to wait for the link's workers before it returns.
        EXPECT_EQ(0, linkThreads());
        MSG quit{};
        bool quitFound = false;
        while (!quitFound && PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE))
            quitFound = quit.message == WM_QUIT;
        ASSERT_TRUE(quitFound);
        EXPECT_EQ(9u, quit.wParam);
        // Nothing that came during the close reached a sink.
        EXPECT_TRUE(messages().empty());
    }
}

// Each case loses one connection and then opens another on the same object, to show that no state
// of the broken one stays behind, a half-received frame included.
TEST_F(LinkTest, TheVciHangingUpDisconnectsWithOneError) {
    const struct {
        const char* where;
        bool insideFrame;
        int host;
    } cases[] = {{"at a frame boundary", false, 8}, {"inside a frame", true, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The fixture's log lasts over both cases, and the error count below is meant for one case
        // alone.
        events.clear();
        vcisim::Script script = mode(Mode::Echo);
        // The two sends below are what brings the simulator to hang up.
        script.hangUpAfter = 2;
        script.hangUpInsideFrame = c.insideFrame;
        startVci(script, c.host);
        ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
        ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {1})});
        ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {2})});
        ASSERT_TRUE(kvtest::PumpUntil([&] { return !errors().empty(); }));
        EXPECT_EQ(Hr{kSocketClosed}, Hr{errors()[0].error});
        EXPECT_EQ(VT_I4, errors()[0].argumentType);
        // By the time the error event has been seen the link is already closed; the sink need not
        // call Disconnect first.
        EXPECT_EQ(Hr{kNotOpen}, Hr{send(link.get(), {3})});
        EXPECT_EQ(L"Connection is not open.", takeErrorInfo().description);

        // The same object connects again and the link works.
        ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
        ASSERT_TRUE(vci->waitForConnection(kWait, 2));
        ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {4})});
        // Echoes from the first connection may stand earlier in the log, so only the last message
        // is compared.
        ASSERT_TRUE(kvtest::PumpUntil([&] {
            const auto m = messages();
            return !m.empty() && m.back().bytes == Bytes{4};
        }));
        // Neither the reconnect nor the round trip added a second error for the same hang-up.
        EXPECT_EQ(1u, errors().size());
        ASSERT_EQ(S_OK, link->Disconnect());
        EXPECT_EQ(0, linkThreads());
    }
}

TEST_F(LinkTest, DisconnectDropsUndeliveredFramesAndEndsBothThreads) {
    startVci(mode(Mode::Echo), 10);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));
    // An open connection has two workers running from the DLL's code.
    EXPECT_EQ(2, linkThreads());
    ASSERT_TRUE(vci->send({1}));
    ASSERT_TRUE(vci->send({2}));
    // Both have reached the link's queue, and nothing has been delivered.
    MSG post;
    const auto until = std::chrono::steady_clock::now() + kWait;
    // Looks for the link's post without removing or dispatching it. Pumping here would deliver the
    // frames and leave nothing for Disconnect to drop. The deadline keeps a lost frame from
    // hanging the test.
    while (!PeekMessageW(&post, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE) &&
           std::chrono::steady_clock::now() < until)
        Sleep(1);
    // A quit the caller's loop has not taken yet stays for it.
    PostQuitMessage(5);
    ASSERT_EQ(S_OK, link->Disconnect());
    EXPECT_EQ(0, linkThreads());
    MSG quit{};
    bool quitFound = false;
    while (!quitFound && PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE))
        quitFound = quit.message == WM_QUIT;
    ASSERT_TRUE(quitFound);
    EXPECT_EQ(5u, quit.wParam);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait, 2));
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {9})});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !messages().empty(); }));
    // The echo of 9 is the only message. Frames 1 and 2, had they survived Disconnect, would stand
    // before it in the log.
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(Bytes{9}, messages()[0].bytes);
}

TEST_F(LinkTest, ASinkDisconnectingFromItsHandlerEndsDelivery) {
    startVci(mode(Mode::Silent), 11);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));
    HRESULT disconnected = E_FAIL;
    // Disconnect runs inside Invoke, while the link is still in the middle of delivering, with
    // frames 2 and 3 sent right behind the first.
    sink.onEvent = [&](const Event&) { disconnected = link->Disconnect(); };
    Bytes three;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        const Bytes f = vcisim::frameOf({i});
        three.insert(three.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(vci->sendRaw(three));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return disconnected == S_OK; }));
    // Cleared before the reconnect: the handler would otherwise close the new connection at its
    // first message.
    sink.onEvent = nullptr;
    EXPECT_EQ(0, linkThreads());
    EXPECT_TRUE(vci->waitForPeerClose(kWait));
    // Reconnecting and a round trip: nothing of the old connection arrives.
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait, 2));
    ASSERT_TRUE(vci->send({8}));
    // Waits for at least two and then demands exactly two, so a leftover frame 2 or 3 shows up as
    // an extra message or in the place of 8.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return messages().size() >= 2; }));
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(Bytes{1}, messages()[0].bytes);
    EXPECT_EQ(Bytes{8}, messages()[1].bytes);
    EXPECT_TRUE(errors().empty());
}

TEST_F(LinkTest, FramesQueuedAtDisconnectNeverReachTheNextConnection) {
    vcisim::Script script = mode(Mode::Silent);
    script.unreadConnections = 1;
    startVci(script, 12);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));
    // Far more than the connection's buffers hold: the sender blocks and the rest waits.
    const Bytes stale(255, 0xEE);
    // 40000 frames of 256 bytes are 10,240,000 bytes. Every send still returns S_OK at once, as
    // SendMessage queues the frame and does not wait for the wire.
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), stale)});
    ASSERT_EQ(S_OK, link->Disconnect());
    EXPECT_EQ(0, linkThreads());
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait, 2));
    ASSERT_EQ(Hr{S_OK}, Hr{send(link.get(), {0x42})});
    ASSERT_TRUE(vci->waitFor([&] { return !vci->received().empty(); }, kWait));
    EXPECT_EQ(Bytes{0x42}, vci->received().front());
    // The whole raw log is compared, so even a part of a stale frame ahead of the marker would
    // fail.
    EXPECT_EQ("01 42", vcisim::hex(vci->raw()));
}

// No Disconnect is called here: the final Release has to close the socket and wait for both
// workers. TearDown then finds link null and skips its own Disconnect.
TEST_F(LinkTest, ReleasingTheLastReferenceWhileConnectedClosesTheLink) {
    startVci(mode(Mode::Echo), 13);
    ASSERT_EQ(Hr{S_OK}, Hr{link->Connect()});
    ASSERT_TRUE(vci->waitForConnection(kWait));
    EXPECT_EQ(2, linkThreads());
    link.reset();
    EXPECT_TRUE(vci->waitForPeerClose(kWait));
    EXPECT_EQ(0, linkThreads());
}

} // namespace
} // namespace vcitest
