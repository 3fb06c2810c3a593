// The I/O thread started and stopped as the control does, with a harness
// window standing in for the control and its live screen view, against the
// VCI simulator on a loopback address of each test's own at port 6800, and
// the real Vcilink.dll.
#include "ScanLink.h"
#include "ScanReplyHandler.h"
#include "ScanVci.h"
#include "scancontrol/ScanMessages.h"
#include "scancontrol/VciRequests.h"

#include "kvcom/SafeArray.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/ModuleThreads.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using kvtest::Hr;
using vcisim::Bytes;
using namespace std::chrono_literals;
constexpr auto kWait = 10s;
constexpr HRESULT kTimedOut = static_cast<HRESULT>(0x8004030B);

struct Posted {
    UINT message;
    WPARAM w;
    LPARAM l;
};

// The control and its live screen view in one window: it records what the
// I/O thread tells it and, as the control does, asks for the time to be sent
// once a connect succeeds.
class Harness {
public:
    Harness() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Harness::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ScanIoThreadHarness";
        RegisterClassW(&wc);
        hwnd = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        setup.shared = std::make_shared<scan::ScanShared>();
        setup.control = hwnd;
        setup.screenView = hwnd;
    }
    ~Harness() { DestroyWindow(hwnd); }

    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<Harness*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && m >= scan::kMsgConnectResult && m <= scan::kMsgVciBusy) {
            if (m == scan::kMsgScreenCell)
                self->cells.push_back(static_cast<std::uint32_t>(w));
            else
                self->posted.push_back({m, w, l});
            if (m == scan::kMsgConnectResult && l == S_OK && self->link)
                PostMessageW(self->link->LinkWindow(), scan::kMsgSendTime, 0, 0);
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }

    std::vector<UINT> messages() const {
        std::vector<UINT> out;
        for (const Posted& p : posted)
            out.push_back(p.message);
        return out;
    }
    int count(UINT m) const {
        int n = 0;
        for (const Posted& p : posted)
            n += p.message == m;
        return n;
    }
    const Posted* last(UINT m) const {
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
            if (it->message == m)
                return &*it;
        return nullptr;
    }

    HWND hwnd = nullptr;
    scan::ScanLinkSetup setup;
    scan::CScanLink* link = nullptr;
    std::vector<Posted> posted;
    std::vector<std::uint32_t> cells;
};

int linkThreads() {
    return kvtest::ThreadsStartedIn(L"Vcilink.dll");
}

class IoThread : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
    void TearDown() override {
        scan::StopIoThread(thread);
        vci.reset();
        CoUninitialize();
    }
    // The simulator on 127.0.0.<host>:6800, the I/O thread started.
    void start(vcisim::Script script, int host) {
        vci = std::make_unique<vcisim::VciSim>(std::move(script));
        address = INADDR_LOOPBACK + static_cast<unsigned long>(host) - 1;
        ASSERT_TRUE(vci->start(address, vcisim::kVciPort));
        thread = scan::StartIoThread(harness.setup, harness.hwnd);
        ASSERT_TRUE(thread);
        harness.link = thread.get();
    }
    void request(UINT message, LPARAM l = 0) {
        ASSERT_TRUE(PostMessageW(thread->LinkWindow(), message, 0, l));
    }
    bool connected() {
        request(scan::kMsgConnect, static_cast<LPARAM>(address));
        return kvtest::PumpUntil([&] { return harness.count(scan::kMsgConnectResult) > 0; }) &&
               harness.last(scan::kMsgConnectResult)->l == S_OK;
    }
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const Bytes& r : vci->received())
            out.push_back(vcisim::describeRequest(r));
        return out;
    }

    Harness harness;
    std::unique_ptr<vcisim::VciSim> vci;
    std::unique_ptr<scan::CScanLink> thread;
    unsigned long address = 0;
};

TEST_F(IoThread, TheConversationOnTheWire) {
    start(vcisim::scanVci(), 21);
    const HWND window = thread->LinkWindow();
    wchar_t title[16] = {};
    GetWindowTextW(window, title, 16);
    EXPECT_STREQ(L"Hello", title);
    EXPECT_EQ(static_cast<LONG>(WS_OVERLAPPEDWINDOW),
              GetWindowLongW(window, GWL_STYLE) & static_cast<LONG>(WS_OVERLAPPEDWINDOW));
    EXPECT_FALSE(IsWindowVisible(window));

    const std::time_t before = std::time(nullptr);
    // The address reaches the link zero-padded ("127.000.000.021") and connects.
    ASSERT_TRUE(connected());
    ASSERT_TRUE(vci->waitFor([&] { return vci->received().size() >= 3; }, kWait));
    const auto log = vci->log();
    const std::vector<Bytes> got = vci->received();
    ASSERT_EQ(9u, got[0].size());
    EXPECT_EQ(8, got[0][0]);
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(got[0].begin() + 5, got[0].end()));
    // The local time as if it were UTC.
    std::tm local{};
    localtime_s(&local, &before);
    const std::uint32_t expected =
        scan::secondsAsIfUtc(local.tm_year + 1900, local.tm_mon, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec);
    const std::uint32_t sent =
        std::uint32_t{got[0][1]} << 24 | got[0][2] << 16 | got[0][3] << 8 | got[0][4];
    EXPECT_LE(expected, sent);
    EXPECT_LE(sent, expected + 5);
    // Then a poll about every second.
    std::vector<double> polls;
    for (const auto& e : log)
        if (e.received && e.payload == Bytes{0x10})
            polls.push_back(e.ms);
    ASSERT_GE(polls.size(), 2u);
    EXPECT_GT(polls[1] - polls[0], 700);
    EXPECT_LT(polls[1] - polls[0], 1500);

    // The greeting reached the control and the store.
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return harness.count(scan::kMsgApplicationsComplete) > 0; }));
    EXPECT_EQ(1, harness.count(scan::kMsgVciInformation));
    harness.setup.shared->info.lock();
    EXPECT_TRUE(harness.setup.shared->info.informationValid());
    EXPECT_EQ("VCI-0042", harness.setup.shared->info.unitId());
    EXPECT_EQ(4, harness.setup.shared->info.numberByDescription("Asian"));
    harness.setup.shared->info.unlock();

    vci->clearLog();
    request(scan::kMsgKeyDown, 10);
    request(scan::kMsgKeyUp, 10);
    request(scan::kMsgKeyDown, 0);
    request(scan::kMsgKeyUp, 0);
    request(scan::kMsgLaunchApplication, 7);
    request(scan::kMsgLaunchApplication, 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.cells.size() == 40; }));
    std::vector<std::string> asked;
    for (const std::string& r : requests())
        if (r != "poll")
            asked.push_back(r);
    EXPECT_EQ((std::vector<std::string>{"star/hash '*' 1", "star/hash '*' 0", "key 0x15", "release",
                                        "launch ", "launch VCIGLOBALOBDII"}),
              asked);
    EXPECT_EQ(1, harness.count(scan::kMsgApplicationStarted));
    EXPECT_EQ(1, harness.count(scan::kMsgNewScreen));
    // The cells as the view took them, and the store's picture.
    const vcisim::ScanVciScript script;
    const auto cells = vcisim::screenCells(script);
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(std::uint32_t{cells[i][1]} << 16 | cells[i][2] << 8 | cells[i][3],
                  harness.cells[i]);
    harness.setup.shared->screen.lock();
    const auto image = harness.setup.shared->screen.bytes();
    for (int x = 0; x < 160; ++x)
        EXPECT_EQ(script.picture(x, 1) ? 0 : 1, image[1078 + 158 * 160 + x]) << x;
    harness.setup.shared->screen.unlock();

    // A connect while connected answers at once and leaves the link alone.
    harness.posted.clear();
    ASSERT_TRUE(connected());
    EXPECT_EQ(1, vci->connections());

    request(scan::kMsgDisconnect);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.count(scan::kMsgLinkClosed) > 0; }));
    EXPECT_TRUE(vci->waitForPeerClose(kWait));
    EXPECT_EQ(0, linkThreads());
}

TEST_F(IoThread, ADisconnectDuringTheConnectWaitAborts) {
    vcisim::Script never;
    never.mode = vcisim::Script::Mode::NeverAccept;
    // The "Connecting..." dialog hears the result too.
    Harness dialog;
    harness.setup.connectingDialog = std::make_shared<std::atomic<HWND>>(dialog.hwnd);
    start(never, 22);
    request(scan::kMsgConnect, static_cast<LPARAM>(address));
    request(scan::kMsgDisconnect);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.count(scan::kMsgLinkClosed) > 0; }));
    ASSERT_EQ((std::vector<UINT>{scan::kMsgConnectResult, scan::kMsgLinkClosed}),
              harness.messages());
    EXPECT_EQ(Hr{E_ABORT}, Hr{static_cast<HRESULT>(harness.posted[0].l)});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !dialog.posted.empty(); }));
    ASSERT_EQ(std::vector<UINT>{scan::kMsgConnectResult}, dialog.messages());
    EXPECT_EQ(Hr{E_ABORT}, Hr{static_cast<HRESULT>(dialog.posted[0].l)});
}

TEST_F(IoThread, ATimedOutConnectKeepsItsLinkForTheNext) {
    vcisim::Script never;
    never.mode = vcisim::Script::Mode::NeverAccept;
    start(never, 23);
    request(scan::kMsgConnect, static_cast<LPARAM>(address));
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return harness.count(scan::kMsgConnectResult) > 0; }, 15000));
    EXPECT_EQ(Hr{kTimedOut}, Hr{static_cast<HRESULT>(harness.posted[0].l)});
    EXPECT_EQ(1, thread->LinksCreated());
    request(scan::kMsgConnect, static_cast<LPARAM>(address));
    request(scan::kMsgDisconnect);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.count(scan::kMsgLinkClosed) > 0; }));
    EXPECT_EQ(1, thread->LinksCreated());
    EXPECT_EQ(Hr{E_ABORT}, Hr{static_cast<HRESULT>(harness.last(scan::kMsgConnectResult)->l)});
}

TEST_F(IoThread, StopEndsTheThreadEvenInsideAScreenCellSend) {
    start(vcisim::scanVci(), 24);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return harness.count(scan::kMsgApplicationsComplete) > 0; }));
    request(scan::kMsgLaunchApplication, 2);
    // Not served: the thread waits inside its send of the first cell.
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) &&
           std::chrono::steady_clock::now() < until)
        Sleep(1);
    ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE);
    const auto started = std::chrono::steady_clock::now();
    scan::StopIoThread(thread);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(thread);
    EXPECT_FALSE(FindWindowW(L"KvScanLinkWindow", nullptr));
    EXPECT_EQ(0, linkThreads());
    EXPECT_TRUE(vci->waitForPeerClose(kWait));
    EXPECT_FALSE(harness.cells.empty());
}

TEST_F(IoThread, RepliesOnCueReachTheControlAsItsMessages) {
    vcisim::Script script = vcisim::scanVci();
    script.keepAlive = {13};
    script.keepAlivePeriod = 100;
    start(script, 25);
    ASSERT_TRUE(connected());
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return harness.count(scan::kMsgApplicationsComplete) > 0; }));
    // The keep-alives count as activity.
    harness.setup.shared->lastActivity = 0;
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.setup.shared->lastActivity.load() != 0; }));

    harness.posted.clear();
    for (const Bytes& cue : std::vector<Bytes>{{5, 0x01, 0x00},
                                               {5, 0x02, 0x00},
                                               {9, 0x34, 0x12},
                                               {4, 0x81},
                                               {7, 0, 0, 0, 5, 'A', 0, 'B', 0},
                                               {21},
                                               {0, 160, 0, 0xFF},
                                               {0, 0, 20, 0xFF},
                                               {10, 1, 2, 3},
                                               {17}})
        ASSERT_TRUE(vci->send(cue));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.count(scan::kMsgApplicationStarted) > 0; }));
    EXPECT_EQ(
        (std::vector<UINT>{scan::kMsgBeep, scan::kMsgSubApplication, scan::kMsgLamps,
                           scan::kMsgVciError, scan::kMsgVciBusy, scan::kMsgApplicationStarted}),
        harness.messages());
    EXPECT_EQ(0x1234u, harness.last(scan::kMsgSubApplication)->w);
    EXPECT_EQ(0, harness.last(scan::kMsgVciBusy)->l);
    EXPECT_TRUE(harness.cells.empty());
    EXPECT_EQ("5 ($5)\nA\nB\n", harness.setup.shared->screen.errorText());
    harness.setup.shared->screen.lock();
    EXPECT_EQ(0x81, harness.setup.shared->screen.lamps());
    EXPECT_EQ(0x0200, harness.setup.shared->screen.beep());
    harness.setup.shared->screen.unlock();

    // The application number of the last launch comes back with "busy".
    request(scan::kMsgLaunchApplication, 3);
    ASSERT_TRUE(vci->waitFor([&] { return requests().back() == "launch VCIDOMESTIC"; }, kWait));
    ASSERT_TRUE(vci->send({21}));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return harness.count(scan::kMsgVciBusy) == 2; }));
    EXPECT_EQ(3, harness.last(scan::kMsgVciBusy)->l);
}

// A thread that never gets its link window.
class WindowlessLink : public scan::CScanLink {
public:
    using CScanLink::CScanLink;

protected:
    HWND CreateLinkWindow() override { return nullptr; }
};

TEST(IoThreadStart, AThreadWithoutItsWindowIsReportedToTheUser) {
    kvtest::DialogWatcher watcher;
    Harness harness;
    auto thread =
        scan::StartIoThread(harness.setup, harness.hwnd, [](const scan::ScanLinkSetup& s) {
            return std::make_unique<WindowlessLink>(s);
        });
    EXPECT_FALSE(thread);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !watcher.Seen().empty(); }));
    const auto seen = watcher.Seen();
    EXPECT_EQ(L"Error", seen[0].caption);
    EXPECT_EQ(L"Cannot create I/O thread.", seen[0].text);
}

TEST(ReplyHandler, AnEmptyArrayIsUnexpectedAndAnEmptyFrameIsActivity) {
    Harness harness;
    scan::CScanReplyHandler handler(harness.setup, [] { return 0; });
    auto empty = kvcom::unique_safearray::vector(VT_UI1, 0);
    VARIANT v;
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = empty.get();
    EXPECT_EQ(Hr{E_UNEXPECTED}, Hr{handler.OnIncomingMessage(&v)});
    harness.setup.shared->lastActivity = 0;
    VARIANT nothing;
    VariantInit(&nothing);
    EXPECT_EQ(Hr{S_OK}, Hr{handler.OnIncomingMessage(&nothing)});
    EXPECT_NE(0u, harness.setup.shared->lastActivity.load());
    VARIANT number;
    V_VT(&number) = VT_I4;
    V_I4(&number) = 4;
    EXPECT_EQ(Hr{S_OK}, Hr{handler.OnIncomingMessage(&number)});
}

} // namespace
