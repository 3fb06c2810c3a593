// The live screen view in the real control against the VCI simulator: its
// layout by page size, the lamps and idle picture on screen, and the keypad's
// clicks and PC keys as the VCI receives them. Addresses 127.0.0.150-154.
#include "ScanControlFixture.h"

#include "kvtesting/Artifacts.h"

#include <algorithm>
#include <chrono>

namespace {

using namespace scantest;
using namespace std::chrono_literals;

using Keypad = HostedScan;

HWND viewOf(HWND control) {
    return ::GetDlgItem(control, IDC_KEYPAD_VIEW);
}

POINT keyAt(HWND view, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(view, id), &r);
    POINT p{r.left, r.top};
    ::ScreenToClient(view, &p);
    return p;
}

SCROLLINFO barOf(HWND view, int bar) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(view, bar, &info);
    return info;
}

bool barShown(HWND view, int bar) {
    return (::GetWindowLongW(view, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The view takes the whole control while the toolbar is hidden.
void sizeControl(HWND frame, HWND host, int width, int height) {
    ::SetWindowPos(frame, nullptr, 0, 0, std::max(width, 820) + 20, std::max(height, 560) + 40,
                   SWP_NOZORDER);
    ::MoveWindow(host, 0, 0, width, height, TRUE);
    kvtest::PumpFor(150);
}

TEST_F(Keypad, LaysOutTheLiveScreenByThePageSize) {
    connectAndLaunch(150);
    HWND view = viewOf(ControlWindow());
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(view, 127)) != FALSE; }));
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(0)});
    auto sizeView = [&](HWND, int w, int h) { sizeControl(frame, host, w, h); };
    sizeView(view, 1200, 800);
    EXPECT_FALSE(barShown(view, SB_VERT));
    EXPECT_FALSE(barShown(view, SB_HORZ));
    // LW 728: the keypad panel 740-1200, the face centred in it at x 805,
    // y 104; key 0 sits at (32, 504) on the keyboard face.
    EXPECT_EQ((POINT{805 + 32, 104 + 504}).x, keyAt(view, 127).x);
    EXPECT_EQ(104 + 504, keyAt(view, 127).y);
    EXPECT_EQ(805 + 186, keyAt(view, 110).x);                 // right arrow
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(view, 128))); // #
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(view, 115)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(view, 133))); // tall ENTER

    // The phone face puts 1 to 9 in a block under the arrows; another
    // option keeps the keys where they are.
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_KeypadOption(KarstS2_PHONE_KEYPAD)});
    EXPECT_EQ(805 + 63, keyAt(view, 117).x);
    EXPECT_EQ(104 + 321, keyAt(view, 117).y);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_KeypadOption(static_cast<KarstS2KeypadOption>(5))});
    EXPECT_EQ(805 + 63, keyAt(view, 117).x);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_KeypadOption(KarstS2_VERTICAL_KEYPAD)});
    EXPECT_EQ(805 + 2, keyAt(view, 117).x);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_KeypadOption(KarstS2_KEYBOARD_KEYPAD)});

    struct Case {
        int width, height;
        bool vertical, horizontal;
        int canvasHeight; // 0: no vertical range
    };
    const Case cases[] = {
        {900, 600, false, false, 0}, {1000, 500, true, false, 592},
        {300, 200, true, true, 592}, {1000, 500, true, false, 592}, // the same whatever came before
        {800, 600, true, true, 601}, {800, 700, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        sizeView(view, c.width, c.height);
        EXPECT_EQ(c.vertical, barShown(view, SB_VERT));
        EXPECT_EQ(c.horizontal, barShown(view, SB_HORZ));
        EXPECT_EQ(c.canvasHeight, barOf(view, SB_VERT).nMax);
        if (c.height == 700) {
            EXPECT_EQ(700 - ::GetSystemMetrics(SM_CYHSCROLL) + 269, barOf(view, SB_HORZ).nMax);
        }
    }
    // Scrolling moves the keys with the canvas.
    sizeView(view, 1000, 500);
    const POINT before = keyAt(view, 127);
    ::SendMessageW(view, WM_VSCROLL, SB_BOTTOM, 0);
    const int moved = barOf(view, SB_VERT).nPos;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(before.y - moved, keyAt(view, 127).y);
}

TEST_F(Keypad, DrawsTheScreenTheLampsAndTheIdlePicture) {
    connectAndLaunch(151);
    HWND view = viewOf(ControlWindow());
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(view, 127)) != FALSE; }));
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(0)});
    sizeControl(frame, host, 1200, 800);
    ASSERT_TRUE(vci->send({4, 0x80}));
    kvtest::PumpFor(300);
    kvtest::Capture shot = kvtest::CaptureWindow(view);
    kvtest::SaveCapture(shot, "scan_keypad_lamps_0x80");
    // LW 728: the lamps from the right at x 704, 664, 488, ... 16, y 767.
    const std::pair<int, COLORREF> lit[] = {{704, RGB(0, 255, 0)}, {16, RGB(255, 255, 255)}};
    for (const auto& [x, colour] : lit)
        EXPECT_EQ(colour, shot.At(x + 8, 767 + 12)) << "lamp at " << x;
    // The screen at zoom 4 from (50, 50): its first cell black, the next white.
    EXPECT_EQ(RGB(0, 0, 0), shot.At(50 + 2, 50 + 2));
    EXPECT_EQ(RGB(255, 255, 255), shot.At(50 + 32 + 2, 50 + 2));

    ASSERT_TRUE(vci->send({4, 0x01}));
    kvtest::PumpFor(300);
    shot = kvtest::CaptureWindow(view);
    EXPECT_EQ(RGB(255, 0, 0), shot.At(16 + 8, 767 + 12));
    EXPECT_EQ(RGB(255, 255, 255), shot.At(704 + 8, 767 + 12));

    // Idle, the picture's columns start where the toolbar ends: its bands
    // of 8 columns have colours (band, 255 - band, 128).
    ASSERT_EQ(Hr{S_OK}, Hr{control->CloseConnection()});
    for (const auto& [state, skip] : {std::pair{2L, 150}, {1L, 68}, {0L, 0}}) {
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(state)});
        view = viewOf(ControlWindow());
        const kvtest::Capture idle = kvtest::CaptureWindow(view);
        const int band = (1 + skip) / 8;
        EXPECT_EQ(RGB(band, 255 - band, 128), idle.At(1, 400)) << "state " << state;
    }
}

class KeypadKeys : public HostedScan {
protected:
    // The key requests the VCI received since the last call.
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        for (const vcisim::Bytes& r : vci->received()) {
            const std::string d = vcisim::describeRequest(r);
            if (isKey(d))
                out.push_back(d);
        }
        vci->clearLog();
        return out;
    }
    std::vector<std::string> waitForKeys(std::size_t count) {
        kvtest::PumpUntil(
            [&] {
                std::size_t n = 0;
                for (const vcisim::Bytes& r : vci->received()) {
                    const std::string d = vcisim::describeRequest(r);
                    n += isKey(d);
                }
                return n >= count;
            },
            5000);
        kvtest::PumpFor(100);
        return keys();
    }
    // When the VCI received each key request (polls left out).
    std::vector<double> keyTimes() {
        std::vector<double> at;
        for (const vcisim::LogEntry& e : vci->log())
            if (e.received && isKey(vcisim::describeRequest(e.payload)))
                at.push_back(e.ms);
        return at;
    }
    static bool isKey(const std::string& d) {
        return d.rfind("key", 0) == 0 || d == "release" || d.rfind("star/hash", 0) == 0;
    }
    void click(int id, UINT extra = 0) {
        HWND key = ::GetDlgItem(viewOf(ControlWindow()), id);
        ::SendMessageW(key, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        ::SendMessageW(key, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        if (extra) {
            ::SendMessageW(key, extra, MK_LBUTTON, MAKELPARAM(10, 10));
            ::SendMessageW(key, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        }
    }
    HRESULT key(UINT message, WPARAM code) {
        kvcom::com_ptr<IOleInPlaceActiveObject> active;
        if (FAILED(control.query(active)))
            return E_NOINTERFACE;
        MSG msg{ControlWindow(), message, code, 0};
        return active->TranslateAccelerator(&msg);
    }
};

TEST_F(KeypadKeys, ClicksReachTheVciAsPressesAndReleases) {
    connectAndLaunch(152);
    keys();
    // The keys work once the live screen shows.
    HWND five = ::GetDlgItem(viewOf(ControlWindow()), 121);
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return ::IsWindowEnabled(five) && ::IsWindowVisible(five); }));
    click(121); // 5
    EXPECT_EQ((std::vector<std::string>{"key 0x05", "release"}), waitForKeys(2));

    // Dragging off a held key releases it.
    HWND two = ::GetDlgItem(viewOf(ControlWindow()), 118);
    ::SendMessageW(two, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(two, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(::SendMessageW(two, BM_GETSTATE, 0, 0) & BST_PUSHED);
    ::SendMessageW(two, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(::SendMessageW(two, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ((std::vector<std::string>{"key 0x09", "release"}), waitForKeys(2));

    // * latches; the next key's release lets it go.
    click(126);
    EXPECT_EQ((std::vector<std::string>{"star/hash '*' 1"}), waitForKeys(1));
    click(121);
    EXPECT_EQ((std::vector<std::string>{"key 0x05", "release", "star/hash '*' 0"}), waitForKeys(3));

    // A double click is two whole presses, the second 50 ms after the first.
    click(117, WM_LBUTTONDBLCLK);
    kvtest::PumpUntil([&] { return keyTimes().size() >= 4; }, 5000);
    const std::vector<double> at = keyTimes();
    EXPECT_EQ((std::vector<std::string>{"key 0x0A", "release", "key 0x0A", "release"}), keys());
    ASSERT_EQ(4u, at.size());
    EXPECT_GE(at[2] - at[1], 40.0);
}

TEST_F(KeypadKeys, PcKeysAreMappedToTheKeypad) {
    connectAndLaunch(153);
    HWND zero = ::GetDlgItem(viewOf(ControlWindow()), 127);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ::IsWindowVisible(zero) != FALSE; }));
    keys();
    struct Step {
        UINT message;
        WPARAM code;
        HRESULT consumed;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"PageUp alone",
         {{WM_KEYDOWN, VK_PRIOR, S_OK}, {WM_KEYUP, VK_PRIOR, S_OK}},
         {"star/hash '*' 1", "key 0x12", "release", "star/hash '*' 0"}},
        {"a digit inside the chord drops it",
         {{WM_KEYDOWN, VK_PRIOR, S_OK},
          {WM_KEYDOWN, '7', S_OK},
          {WM_KEYUP, '7', S_OK},
          {WM_KEYUP, VK_PRIOR, S_FALSE}},
         {"key 0x02", "release"}},
        {"Shift+8 latches *",
         {{WM_KEYDOWN, VK_SHIFT, S_OK},
          {WM_KEYDOWN, '8', S_OK},
          {WM_KEYUP, '8', S_FALSE},
          {WM_KEYDOWN, '8', S_OK},
          {WM_KEYUP, VK_SHIFT, S_OK}},
         {"star/hash '*' 1", "star/hash '*' 0"}},
        {"Shift+3 latches #",
         {{WM_KEYDOWN, VK_SHIFT, S_OK}, {WM_KEYDOWN, '3', S_OK}, {WM_KEYUP, VK_SHIFT, S_OK}},
         {"star/hash '#' 1"}},
        {"the next key lets # go",
         {{WM_KEYDOWN, VK_NUMPAD5, S_OK}, {WM_KEYUP, VK_NUMPAD5, S_OK}},
         {"key 0x05", "release", "star/hash '#' 0"}},
        {"Ctrl refuses 5 and N",
         {{WM_KEYDOWN, VK_CONTROL, S_OK},
          {WM_KEYDOWN, '5', S_FALSE},
          {WM_KEYDOWN, 'N', S_FALSE},
          {WM_KEYUP, VK_CONTROL, S_OK}},
         {}},
        {"Shift+N presses NO",
         {{WM_KEYDOWN, VK_SHIFT, S_OK},
          {WM_KEYDOWN, 'N', S_OK},
          {WM_KEYUP, 'N', S_OK},
          {WM_KEYUP, VK_SHIFT, S_OK}},
         {"key 0x0E", "release"}},
        {"F10 is key 0",
         {{WM_SYSKEYDOWN, VK_F10, S_OK}, {WM_SYSKEYUP, VK_F10, S_OK}},
         {"key 0x15", "release"}},
        {"other keys are the host's", {{WM_KEYDOWN, 'Z', S_FALSE}, {WM_KEYUP, 'Z', S_FALSE}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& s : c.steps)
            EXPECT_EQ(Hr{s.consumed}, Hr{key(s.message, s.code)}) << s.code;
        EXPECT_EQ(c.sent, waitForKeys(c.sent.size()));
    }

    // Suspended, a key changes only its look.
    ASSERT_EQ(Hr{S_OK}, Hr{control->SuspendLiveUpdates()});
    EXPECT_EQ(Hr{S_OK}, Hr{key(WM_KEYDOWN, '0')});
    EXPECT_TRUE(::SendMessageW(::GetDlgItem(viewOf(ControlWindow()), 127), BM_GETSTATE, 0, 0) &
                BST_PUSHED);
    EXPECT_EQ(Hr{S_OK}, Hr{key(WM_KEYUP, '0')});
    kvtest::PumpFor(200);
    EXPECT_TRUE(keys().empty());
}

// The right-click menu as the control tracks it, read and closed by a timer
// of this thread: the menu loop runs inside the click.
struct MenuSeen {
    bool seen = false;
    std::vector<std::pair<UINT, UINT>> states; // command, state
};
MenuSeen* g_menu = nullptr;

void CALLBACK ReadTrackedMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND window = ::FindWindowW(L"#32768", nullptr);
    if (!g_menu || g_menu->seen || !window || !::IsWindowVisible(window))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
    if (!menu)
        return;
    g_menu->seen = true;
    for (UINT id : {ID_MENU_CONNECT, ID_MENU_DISCONNECT, ID_MENU_VCI_SETUP, ID_MENU_HOT_KEYS,
                    ID_MENU_GRAPHICAL, ID_TOOLBAR_HIDE, ID_TOOLBAR_MINIMIZE, ID_TOOLBAR_MAXIMIZE})
        g_menu->states.emplace_back(id, ::GetMenuState(menu, id, MF_BYCOMMAND) &
                                            (MF_GRAYED | MF_CHECKED));
    ::EndMenu();
}

MenuSeen rightClick(HWND window) {
    MenuSeen seen;
    g_menu = &seen;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadTrackedMenu);
    ::SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(12, 12));
    ::SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(12, 12));
    kvtest::PumpUntil([&] { return seen.seen; });
    ::KillTimer(nullptr, timer);
    g_menu = nullptr;
    return seen;
}

TEST_F(Keypad, TheRightClickMenuShowsTheConnectionPaneAndToolbarState) {
    startVci(vcisim::scanVci({}), 154);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(1)});
    using States = std::vector<std::pair<UINT, UINT>>;
    // Not connected, toolbar minimized: only Disconnect and Minimize grey.
    MenuSeen idle = rightClick(ControlWindow());
    ASSERT_TRUE(idle.seen);
    EXPECT_EQ((States{{ID_MENU_CONNECT, 0},
                      {ID_MENU_DISCONNECT, MF_GRAYED},
                      {ID_MENU_VCI_SETUP, 0},
                      {ID_MENU_HOT_KEYS, 0},
                      {ID_MENU_GRAPHICAL, 0},
                      {ID_TOOLBAR_HIDE, 0},
                      {ID_TOOLBAR_MINIMIZE, MF_GRAYED},
                      {ID_TOOLBAR_MAXIMIZE, 0}}),
              idle.states);

    // Connected with the pane shown, from the live view and from a key.
    openAndLaunch();
    HWND view = viewOf(ControlWindow());
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(view, 127)) != FALSE; }));
    Command(ID_MENU_HOT_KEYS);
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(2)});
    const States live{{ID_MENU_CONNECT, MF_GRAYED},   {ID_MENU_DISCONNECT, 0},
                      {ID_MENU_VCI_SETUP, MF_GRAYED}, {ID_MENU_HOT_KEYS, MF_CHECKED},
                      {ID_MENU_GRAPHICAL, 0},         {ID_TOOLBAR_HIDE, 0},
                      {ID_TOOLBAR_MINIMIZE, 0},       {ID_TOOLBAR_MAXIMIZE, MF_GRAYED}};
    for (HWND where : {view, ::GetDlgItem(view, 121)}) {
        SCOPED_TRACE(where == view ? "the view" : "a key");
        MenuSeen seen = rightClick(where);
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(live, seen.states);
    }
}

TEST_F(Keypad, TheMenusToolbarCommandsSetTheStateAndTellTheHost) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    const std::pair<WORD, long> cases[] = {
        {ID_TOOLBAR_MINIMIZE, 1}, {ID_TOOLBAR_HIDE, 0}, {ID_TOOLBAR_MAXIMIZE, 2}};
    for (const auto& [command, state] : cases) {
        toolbarEvents.Clear();
        Command(command);
        long now = -1;
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&now)});
        EXPECT_EQ(state, now);
        ASSERT_EQ(1u, toolbarEvents.Events().size());
    }
    // The current state again changes nothing and tells nothing.
    toolbarEvents.Clear();
    Command(ID_TOOLBAR_MAXIMIZE);
    EXPECT_TRUE(toolbarEvents.Events().empty());
    // The menu's twins of the toolbar's buttons.
    events.Clear();
    Command(ID_MENU_GRAPHICAL);
    Command(ID_MENU_VCI_SETUP);
    Command(ID_MENU_CONNECT);
    EXPECT_EQ(1, count(kOnGraphicalViews));
    EXPECT_EQ(1, count(8));
    EXPECT_EQ(1, count(10));
}

} // namespace
