// The control hosted by ProgID in live mode: "Get Screen" shows the real
// tester screen control (registered in the prefix) in an "AtlAxWin" child
// 186 over the whole control, with the tester type in the screen control's
// numbering and the contract passed on; its Return brings the tester's
// toolbar back. The window-state menu items tell the host, SetState not.
#include "LinkTestSupport.h"

#include "ScreenControlHost.h"

#include "DnvWBits.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/SystemAtl.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/RecordingSink.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace linktest;

namespace {

// Hosts the control in a frame window and works it as a user would, by posting menu commands to
// its window and pumping until the child windows or events show the result. The LinkScreen fixture
// builds the chain from class object to host window to control to surface, and its helpers find
// the screen host and the toolbar strip afresh at each call, as both can change during a test. The
// fixture's tests choose the tester type before ActivateLiveMode and connect a sink only after it.
// The status and type mappings are checked apart, without any window.
constexpr UINT kGetScreenMenuItem = 32793;
constexpr UINT kMinimizeMenuItem = 32785;
constexpr UINT kScreenClosed = 1056;

class LinkScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // Made before the host window and released only after that window is gone, so it covers
        // the control's whole life.
        m_real = std::make_unique<RealClassObject>();
        ASSERT_TRUE(kvatl::AxWinInit());
        frame = ::CreateWindowExA(0, "STATIC", "live-data host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  30, 30, 700, 600, nullptr, nullptr, nullptr, nullptr);
        // The window text is the ProgID, from which the host class creates the control while the
        // window is being made. AxGetControl can therefore fetch it straight afterwards.
        host =
            ::CreateWindowExA(0, kvatl::kAxHostClassName, "KvLinkController.KelvarinLinkController",
                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 680, 560, frame,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetControl(host, unknown.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
        // The host's first child is the control's own window. Commands are posted to it, and the
        // screen host and toolbar strip are looked up below it.
        surface = ::GetWindow(host, GW_CHILD);
        ASSERT_NE(surface, nullptr);
    }
    // The order matters: the interface is released first, then the windows go, and the pump
    // handles what they left in the queue. The class object follows, and OLE is shut down last
    // because COM objects must not outlive it on this thread.
    void TearDown() override {
        control.reset();
        if (frame)
            ::DestroyWindow(frame);
        kvtest::PumpFor(50);
        m_real.reset();
        ::OleUninitialize();
    }
    // Goes from the control to its connection point container, then to the point for iid, and
    // connects the sink there. The first step that fails gives the result, and point is used only
    // when it was found.
    HRESULT Advise(const IID& iid, IUnknown* sink) {
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        HRESULT hr = control.query(cpc);
        kvcom::com_ptr<IConnectionPoint> point;
        if (SUCCEEDED(hr))
            hr = cpc->FindConnectionPoint(iid, point.put());
        DWORD cookie = 0;
        return SUCCEEDED(hr) ? point->Advise(sink, &cookie) : hr;
    }
    // The screen host: a visible "AtlAxWin" child 186 of the control.
    HWND ScreenHost() const {
        // Both id and class must match, so a child 186 of another class counts as no screen host.
        // Visibility is not looked at here; a test that cares asks for it separately.
        HWND child = ::GetDlgItem(surface, 186);
        char name[32] = {};
        if (!child || !::GetClassNameA(child, name, sizeof name) || strcmp(name, "AtlAxWin") != 0)
            return nullptr;
        return child;
    }
    HWND ToolbarStrip() const {
        // The strip has no id to go by, so it is recognised by what it holds: the first direct
        // child of the surface with a child 142 or 147. A hidden strip is found too, which the
        // test needs to tell a hidden strip from a missing one.
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::GetDlgItem(c, 142) || ::GetDlgItem(c, 147))
                return c;
        return nullptr;
    }
    // The lookup goes through SystemAtl because the screen host is an "AtlAxWin" window, not one
    // of the kvatl class that hosts the control itself. The pointer is empty when the lookup fails
    // or the interface is not there.
    kvcom::com_ptr<IDnvWBitsCtrl> ScreenControl() const {
        kvcom::com_ptr<IUnknown> unknown;
        kvcom::com_ptr<IDnvWBitsCtrl> screen;
        if (SUCCEEDED(kvatl::SystemAtl::AxGetControl(ScreenHost(), unknown.put())) && unknown)
            unknown.query(screen);
        return screen;
    }

    HWND frame = nullptr, host = nullptr, surface = nullptr;
    kvcom::com_ptr<IKelvarinLinkController2> control;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST(ScreenStatus, TheScreenControlsStatusesMapToTheLiveDataStatuses) {
    // screen status -> live-data status
    const std::pair<long, long> table[] = {{0, 0}, {1, 5}, {2, 2}, {3, 3}, {4, 4},
                                           {5, 6}, {6, 7}, {7, 0}, {-1, 0}};
    // Screen status 1 must give live status 5, for example, and 5 must give 6. The rows for 7 and
    // -1 lie just beyond 0 to 6 and both fall back to 0.
    for (const auto& [screen, live] : table)
        EXPECT_EQ(kvlink::CScreenControlHost::LiveStatus(screen), live) << "screen " << screen;
    // These pairs run the other way, live type first: 2 becomes 1, while 0 and 1 both become 0.
    for (const auto& [live, screen] : {std::pair{0L, 0L}, {1L, 0L}, {2L, 1L}})
        EXPECT_EQ(kvlink::CScreenControlHost::ScreenTesterType(live), screen) << "live " << live;
}

// On the tests' tester line (COM3): the screen control opens it and is ready.
TEST_F(LinkScreen, GetScreenShowsTheScreenControlOverTheControlAndItsReturnBringsTheToolbarBack) {
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    // Set before the screen opens, so that finding state 1 on the screen control's own toolbar
    // later shows that it was passed on.
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(1)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_GASANALYSER)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_COMPort(3)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    // Connected after ActivateLiveMode, so events fired during activation are not in the list.
    kvtest::RecordingSink events(DIID__IKelvarinLinkControllerEvents);
    ASSERT_EQ(Hr{S_OK}, Hr{Advise(DIID__IKelvarinLinkControllerEvents, &events)});

    ::PostMessageW(surface, WM_COMMAND, kGetScreenMenuItem, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ScreenHost() != nullptr; }));
    HWND screenHost = ScreenHost();
    // GetWindowRect answers in screen coordinates. Mapping both corners into the surface's client
    // area makes them comparable: a host that covers the control runs from 0, 0 to the client's
    // right and bottom.
    RECT client{}, placed{};
    ::GetClientRect(surface, &client);
    ::GetWindowRect(screenHost, &placed);
    ::MapWindowPoints(nullptr, surface, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, client.bottom);
    EXPECT_TRUE(::IsWindowVisible(screenHost));
    ASSERT_NE(ToolbarStrip(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(ToolbarStrip()));

    // The gas analyzer in the screen control's numbering (its 2 is the N6).
    kvcom::com_ptr<IDnvWBitsCtrl> screen = ScreenControl();
    ASSERT_TRUE(screen);
    // Starts with a value other than the expected one, so a call that succeeds without writing the
    // type is noticed. The -1 in screenState does the same.
    DNV_WBITS_TESTER_TYPE type = DNV_WBITS_TESTER_TYPE_NVH_N6;
    ASSERT_EQ(Hr{S_OK}, Hr{screen->get_TesterType(&type)});
    EXPECT_EQ(type, DNV_WBITS_TESTER_TYPE_GASANALYZER);
    SHORT port = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{screen->get_COMPort(&port)});
    EXPECT_EQ(port, 3);
    kvcom::com_ptr<IVerticalToolbar> screenToolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{screen.query(screenToolbar)});
    long screenState = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{screenToolbar->GetState(&screenState)});
    EXPECT_EQ(screenState, 1);

    // Ready on the line: the live-data status follows, and settings are refused.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        for (const auto& e : events.Events())
            if (e.id == 2 && e.value == KVW_S2_STATUS_READY)
                return true;
        return false;
    })) << "ConnectionStatus(2)";
    _KVW_S2_CONNECTION_STATUS status = KVW_S2_STATUS_NOT_CONNECTED;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_ConnectionStatus(&status)});
    EXPECT_EQ(status, KVW_S2_STATUS_READY);
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->IsConnected(&connected)});
    // The answer is compared with 1 exactly; VARIANT_TRUE would be -1 and would not match.
    EXPECT_EQ(connected, 1);
    // Once the tester is ready the setter must answer with this error, and the type read back from
    // the screen control must be unchanged.
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x8004040A)}, Hr{control->put_TesterType(TYPE_FENNICK)});
    ASSERT_EQ(Hr{S_OK}, Hr{screen->get_TesterType(&type)});
    EXPECT_EQ(type, DNV_WBITS_TESTER_TYPE_GASANALYZER);

    // The contract is the screen control's while it is shown.
    kvcom::com_ptr<IDiagnosticResult> mine, theirs;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(mine)});
    ASSERT_EQ(Hr{S_OK}, Hr{screen.query(theirs)});
    kvcom::unique_bstr a, b;
    // The call may fail on either side, so the results are compared first and the texts only when
    // there is one. A null BSTR counts as an empty text.
    const HRESULT hrMine = mine->GetEquipmentID(a.put());
    EXPECT_EQ(Hr{hrMine}, Hr{theirs->GetEquipmentID(b.put())});
    if (SUCCEEDED(hrMine))
        EXPECT_EQ(std::wstring(a.get() ? a.get() : L""), std::wstring(b.get() ? b.get() : L""));
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Load(stream.get())}) << "no load while the screen shows";

    // Return: the host goes, the tester's group comes back on a live status 0.
    events.Clear();
    ::PostMessageW(surface, kScreenClosed, 0, 0);
    // Looks for child 186 directly, so the wait ends only when the window itself is gone.
    // ScreenHost() would also give null for a child of another class.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ::GetDlgItem(surface, 186) == nullptr; }));
    ASSERT_NE(ToolbarStrip(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(ToolbarStrip()));
    EXPECT_NE(::GetDlgItem(ToolbarStrip(), 187), nullptr);
    RECT strip{};
    ::GetWindowRect(ToolbarStrip(), &strip);
    // The width belongs to toolbar state 1, set at the start. The minimize test finds the same 68
    // after its state has become 1.
    EXPECT_EQ(strip.right - strip.left, 68);
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_ConnectionStatus(&status)});
    EXPECT_EQ(status, KVW_S2_STATUS_NOT_CONNECTED);
    // Events are reduced to id and value and compared as a whole list, so an extra, missing or
    // reordered event fails the test.
    std::vector<std::pair<int, int>> fired;
    for (const auto& e : events.Events())
        fired.emplace_back(e.id, e.value);
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{2, 0}, {4, 0}, {1, 0}}))
        << "ConnectionStatus, PrintReady, DataValid";
}

// A port that cannot be opened: the screen control's error box, then its
// Return, which closes the host by itself.
TEST_F(LinkScreen, AScreenControlThatCannotOpenItsPortReturnsToTheTesterToolbar) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_FENNICK)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_COMPort(2)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    kvtest::RecordingSink events(DIID__IKelvarinLinkControllerEvents);
    ASSERT_EQ(Hr{S_OK}, Hr{Advise(DIID__IKelvarinLinkControllerEvents, &events)});
    std::atomic<bool> hostShown{false};
    // The look at the screen host has to happen inside the callback, while the box is up. By the
    // time the waits below are over the host has closed, and it could no longer be shown that it
    // was ever there.
    kvtest::DialogWatcher watcher([&](kvtest::DialogWatcher&, HWND, const std::wstring&) {
        hostShown = ScreenHost() != nullptr; // the box is up over the screen control
        return false;
    });
    ::PostMessageW(surface, WM_COMMAND, kGetScreenMenuItem, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !watcher.Seen().empty(); }));
    // No closing message is posted here; the host must go by itself. The strip is tested for null
    // before its visibility is asked.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        return ::GetDlgItem(surface, 186) == nullptr && ToolbarStrip() &&
               ::IsWindowVisible(ToolbarStrip());
    }));
    EXPECT_TRUE(hostShown);
    EXPECT_NE(::GetDlgItem(ToolbarStrip(), 147), nullptr);
    std::vector<std::pair<int, int>> fired;
    for (const auto& e : events.Events())
        fired.emplace_back(e.id, e.value);
    // The COM port error (screen 6) is the live-data 7; then the return.
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{2, 7}, {2, 0}, {4, 0}, {1, 0}}));
}

TEST_F(LinkScreen, TheMinimizeMenuItemTellsTheHostAndSetStateDoesNot) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterType(TYPE_PAX1)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    kvtest::RecordingSink toolbarEvents(DIID_IVerticalToolbarEvents);
    ASSERT_EQ(Hr{S_OK}, Hr{Advise(DIID_IVerticalToolbarEvents, &toolbarEvents)});
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    // State 0 also gives the menu command something to change, as it is expected to lead to state
    // 1.
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(0)});
    // An event could arrive late, so messages are pumped for a while before the empty list is
    // taken as proof that SetState told nobody.
    kvtest::PumpFor(50);
    EXPECT_TRUE(toolbarEvents.Events().empty());

    ::PostMessageW(surface, WM_COMMAND, kMinimizeMenuItem, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !toolbarEvents.Events().empty(); }));
    // One command must give exactly one event. Its value is the new state, which GetState then
    // confirms.
    const auto seen = toolbarEvents.Events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 1);
    EXPECT_EQ(seen[0].value, 1);
    long state = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(state, 1);
    RECT strip{};
    ASSERT_NE(ToolbarStrip(), nullptr);
    ::GetWindowRect(ToolbarStrip(), &strip);
    EXPECT_EQ(strip.right - strip.left, 68);
    EXPECT_TRUE(::IsWindowVisible(ToolbarStrip()));
}

} // namespace
