// The control's view panes on the real chain (J2534 simulator, QM8800Comm,
// Vehilink), hosted at 640 x 400: the children each view lays out, for the
// three tool bar states; the breadcrumb, the VIN strip's right click and
// the tool bar's commands reaching the control; the ECU list's scrolling;
// the title bar's animation; the connect dialog's lines. One screenshot
// per view is kept in the build's artifacts folder.
#include "ChainFixture.h"

#include <string>

using namespace obdtest;

namespace {

constexpr int kStartPane = 213;
constexpr int kSelectionPane = 211;
constexpr int kTitleBar = 302;
constexpr int kVinStrip = 358;
constexpr int kNoConnectionBar = 374;
constexpr int kDataView = 230;
constexpr int kHealthStrip = 303;
constexpr int kTitlePicture = 332;
constexpr UINT kNavigate = 1189;
constexpr UINT kVinRightClick = 1186;
constexpr UINT kMainMenuPopup = 1185;
constexpr int kWidth = 640, kHeight = 400;

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

std::wstring TextOf(HWND w) {
    wchar_t text[256] = {};
    ::GetWindowTextW(w, text, 256);
    return text;
}

// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND w) {
    RECT rc{};
    ::GetWindowRect(w, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* cls) {
    std::vector<HWND> out;
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (ClassOf(w) == cls)
            out.push_back(w);
    return out;
}

// Messages posted on this thread, recorded by a message hook.
struct PostedMessages {
    static std::vector<MSG>& Seen() {
        static std::vector<MSG> seen;
        return seen;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code >= 0 && wParam == PM_REMOVE) {
            const MSG& m = *reinterpret_cast<const MSG*>(lParam);
            if (m.message >= WM_USER + 100 && m.message <= WM_USER + 182)
                Seen().push_back(m);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    PostedMessages() {
        Seen().clear();
        hook = ::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PostedMessages() {
        if (hook)
            ::UnhookWindowsHookEx(hook);
    }
    bool Has(HWND to, UINT msg, WPARAM wParam) const {
        for (const MSG& m : Seen())
            if (m.hwnd == to && m.message == msg && m.wParam == wParam)
                return true;
        return false;
    }
    HHOOK hook = nullptr;
};

// Saves the control's window as a bitmap in the build's artifacts folder.
void SaveScreenshot(HWND window, const std::string& name) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The display server shows the last paints a moment later.
    PumpUntil([] { return false; }, 300);
    RECT rc{};
    ::GetWindowRect(window, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    const DWORD bytes = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    std::string path = std::string(KV_ARTIFACTS_DIR) + "/" + name + ".bmp";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    path = "Z:" + path;
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + bytes;
        DWORD n = 0;
        ::WriteFile(f, &fh, sizeof fh, &n, nullptr);
        ::WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr);
        ::WriteFile(f, bits, bytes, &n, nullptr);
        ::CloseHandle(f);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::EndMenu();
}

// Reads the connect dialog's device and status lines while it is open.
struct ConnectProbe {
    std::vector<std::wstring>* lines = nullptr;
    std::wstring* device = nullptr;
    static ConnectProbe& Current() {
        static ConnectProbe probe;
        return probe;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ConnectProbe& p = Current();
        HWND d = ::FindWindowW(nullptr, L"Ruveru DUD AZ - Establishing Communication with Vehicle");
        if (!d || !p.lines)
            return;
        *p.device = TextOf(::GetDlgItem(d, 248));
        for (int i = 0; i < 7; ++i) {
            const std::wstring line = TextOf(::GetDlgItem(d, 249 + i));
            if (!line.empty() &&
                std::find(p.lines->begin(), p.lines->end(), line) == p.lines->end())
                p.lines->push_back(line);
        }
    }
};

class ChainViewPanes : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
        ::SetWindowPos(host, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    void TearDown() override {
        // The control goes with the host, before COM does.
        toolbar.reset();
        Chain::TearDown();
    }
    HWND Pane(int id) const {
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::GetDlgCtrlID(w) == id && ::IsWindowVisible(w))
                return w;
        return nullptr;
    }
    void SetToolBarState(long state) {
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(state)});
        Pump();
    }
    static HWND ToolBarOf(HWND pane) {
        std::vector<HWND> bars = ChildrenOfClass(pane, L"KvObdViewToolBar");
        return bars.size() == 1 ? bars[0] : nullptr;
    }
    void ConnectToStartView() {
        Connect();
        ASSERT_TRUE(PumpUntil([&] { return Pane(kStartPane) != nullptr; }, kLong));
        Pump();
    }

    kvcom::com_ptr<IVerticalToolbar> toolbar;
};

struct Layout {
    long state;
    int width;
};
constexpr Layout kLayouts[] = {{0, 0}, {1, 68}, {2, 150}};

void ExpectPlace(HWND w, int x, int y, int cx, int cy, const char* what, long state) {
    ASSERT_NE(w, nullptr) << what;
    const RECT rc = PlaceOf(w);
    EXPECT_EQ(rc.left, x) << what << " state " << state;
    EXPECT_EQ(rc.top, y) << what << " state " << state;
    EXPECT_EQ(rc.right - rc.left, cx) << what << " state " << state;
    EXPECT_EQ(rc.bottom - rc.top, cy) << what << " state " << state;
}

} // namespace

// The vehicle selection view: title bar on top, tool bar on the left, the
// no-connection bar along the bottom, for each tool bar state.
TEST_F(ChainViewPanes, VehicleSelectionViewLaysOutItsBarsForEachToolBarState) {
    HWND pane = Pane(kSelectionPane);
    ASSERT_NE(pane, nullptr);
    RECT client{};
    ::GetClientRect(pane, &client);
    ASSERT_EQ(client.right, kWidth);
    ASSERT_EQ(client.bottom, kHeight);
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        ExpectPlace(::GetDlgItem(pane, kTitleBar), l.width, 0, kWidth - l.width, 30, "title bar",
                    l.state);
        ExpectPlace(ToolBarOf(pane), 0, 0, l.width, kHeight, "tool bar", l.state);
        ExpectPlace(::GetDlgItem(pane, kNoConnectionBar), l.width, kHeight - 46, kWidth - l.width,
                    46, "no-connection bar", l.state);
    }
    HWND bar = ::GetDlgItem(pane, kNoConnectionBar);
    HWND text = ::GetWindow(bar, GW_CHILD);
    EXPECT_EQ(TextOf(text), L"No Vehicle Connection");
    // The text sits at the bar's right edge, 3 pixels in.
    EXPECT_EQ(PlaceOf(text).right, kWidth - 150 - 3);
    // One breadcrumb entry, not a link: no separator.
    std::vector<HWND> links = ChildrenOfClass(::GetDlgItem(pane, kTitleBar), L"KvObdLinkLabel");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(TextOf(links[0]), L"Vehicle Selection");
    EXPECT_TRUE(ChildrenOfClass(::GetDlgItem(pane, kTitleBar), L"Static").size() <= 2u);
    Pump();
    ::RedrawWindow(ControlWindow(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SaveScreenshot(ControlWindow(), "obdcontrol-vehicle-selection");
}

// The tool bar's buttons: captions at 150 pixels, pictures only at 68
// (centred), and New Scan's click reaching the control as its command.
TEST_F(ChainViewPanes, ToolBarButtonsGoCompactWhenNarrowAndPostTheirCommands) {
    HWND pane = Pane(kSelectionPane);
    ASSERT_NE(pane, nullptr);
    HWND bar = ToolBarOf(pane);
    ASSERT_NE(bar, nullptr);
    HWND scan = ::GetDlgItem(bar, 105), recent = ::GetDlgItem(bar, 218);
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(TextOf(scan), L"New^Scan");
    EXPECT_EQ(TextOf(recent), L"Recent^Vehicles");
    RECT client{};
    for (const Layout& l : {kLayouts[1], kLayouts[2]}) {
        SetToolBarState(l.state);
        ::GetClientRect(bar, &client);
        const int w = client.right;
        const int x = 1 + (w <= 100 ? (w - 38) / 2 : 0);
        ExpectPlace(scan, x, 1, (w - 1) - x, 38, "New Scan", l.state);
        ExpectPlace(recent, x, 44, (w - 1) - x, 38, "Recent Vehicles", l.state);
    }
    // The history gives the Recent Vehicles menu its entries: a click on a
    // recent vehicle's item reaches the control as 1182 with its index.
    kvcom::unique_bstr vin(L"1FTEX1EM5EFA00001"), vehicle(L"Truck"), customer(L"");
    ASSERT_EQ(Hr{S_OK}, Hr{control->AddVehicleHistory(vin.get(), vehicle.get(), customer.get(), 6,
                                                      0, 500000, FALSE, 0)});
    PostedMessages posted;
    ::SendMessageW(bar, WM_COMMAND, 219, 0);
    Pump();
    EXPECT_TRUE(posted.Has(ControlWindow(), 1182, 0));
}

// The start view at 640 x 400: ECU list pane and VIN strip where the layout
// puts them for each tool bar state, the VIN strip showing the VIN.
TEST_F(ChainViewPanes, StartViewPlacesEcuListAndVinStripForEachToolBarState) {
    ConnectToStartView();
    HWND pane = Pane(kStartPane);
    ASSERT_NE(pane, nullptr);
    std::vector<HWND> lists = ChildrenOfClass(pane, L"KvObdEcuListPane");
    ASSERT_EQ(lists.size(), 1u);
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        ExpectPlace(lists[0], l.width, 30, kWidth - l.width, kHeight - 76, "ECU list", l.state);
        ExpectPlace(::GetDlgItem(pane, kVinStrip), l.width, kHeight - 46, kWidth - l.width, 46,
                    "VIN strip", l.state);
        ExpectPlace(::GetDlgItem(pane, kTitleBar), l.width, 0, kWidth - l.width, 30, "title bar",
                    l.state);
        ExpectPlace(ToolBarOf(pane), 0, 0, l.width, kHeight, "tool bar", l.state);
    }
    HWND strip = ::GetDlgItem(pane, kVinStrip);
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 335)), L"VIN:");
    EXPECT_NE(TextOf(::GetDlgItem(strip, 216)), L"<goes here>");
    EXPECT_NE(TextOf(::GetDlgItem(strip, 337)), L"<goes here>");
    // The start view's tool bar, top to bottom.
    HWND bar = ToolBarOf(pane);
    std::vector<int> ids;
    for (HWND w = ::GetWindow(bar, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (::GetDlgCtrlID(w) != 0)
            ids.push_back(::GetDlgCtrlID(w));
    EXPECT_EQ(ids, (std::vector<int>{108, 207, 229, 109, 206, 111, 233, 106}));
    Pump();
    ::RedrawWindow(ControlWindow(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SaveScreenshot(ControlWindow(), "obdcontrol-start-view");
}

// The ECU list's content is 650 wide: in a 490 pixel pane it scrolls
// sideways (to 650 - 490 + 1 at the end) and not vertically; in a narrow,
// low control both ways.
TEST_F(ChainViewPanes, EcuListScrollsExactlyWhenItsContentExceedsThePane) {
    ConnectToStartView();
    HWND pane = Pane(kStartPane);
    ASSERT_NE(pane, nullptr);
    std::vector<HWND> lists = ChildrenOfClass(pane, L"KvObdEcuListPane");
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists[0];
    SetToolBarState(2);
    const LONG style = ::GetWindowLongW(list, GWL_STYLE);
    EXPECT_TRUE(style & WS_HSCROLL);
    EXPECT_FALSE(style & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(list, SB_HORZ, &si));
    EXPECT_EQ(si.nMax, 650);
    ::SendMessageW(list, WM_HSCROLL, SB_BOTTOM, 0);
    ::GetScrollInfo(list, SB_HORZ, &si);
    RECT client{};
    ::GetClientRect(list, &client);
    EXPECT_EQ(si.nPos, 650 - client.right + 1)
        << "page " << si.nPage << " client " << client.right << "x" << client.bottom << " style "
        << std::hex << ::GetWindowLongW(list, GWL_STYLE);
    ::SendMessageW(list, WM_HSCROLL, SB_TOP, 0);
    ::GetScrollInfo(list, SB_HORZ, &si);
    EXPECT_EQ(si.nPos, 0);
    // A low control: the vertical bar comes too, its range widened by the
    // horizontal bar.
    ::SetWindowPos(ControlWindow(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(::GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO sv{sizeof sv, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(list, SB_VERT, &sv));
    EXPECT_GT(sv.nMax, 138);
    for (int i = 0; i < 5; ++i)
        ::SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
    ::GetScrollInfo(list, SB_VERT, &sv);
    EXPECT_EQ(sv.nPos, std::min(25, sv.nMax - static_cast<int>(sv.nPage) + 1));
    // A wide, tall control: no bars.
    ::SetWindowPos(ControlWindow(), nullptr, 0, 0, 900, 800, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_FALSE(::GetWindowLongW(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

// The breadcrumb of the start view: "Vehicle Selection" >> "Main Menu", the
// first a link that posts 1189 with its view kind, which takes the control
// back to the vehicle selection view. The VIN strip's right click posts
// 1186 and the start view asks the control for its popup (1185).
TEST_F(ChainViewPanes, BreadcrumbLinkAndVinStripRightClickReachTheControl) {
    ConnectToStartView();
    HWND pane = Pane(kStartPane);
    ASSERT_NE(pane, nullptr);
    HWND title = ::GetDlgItem(pane, kTitleBar);
    std::vector<HWND> links = ChildrenOfClass(title, L"KvObdLinkLabel");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(TextOf(links[0]), L"Vehicle Selection");
    EXPECT_EQ(TextOf(links[1]), L"Main Menu");
    std::vector<HWND> statics = ChildrenOfClass(title, L"Static");
    EXPECT_TRUE(
        std::any_of(statics.begin(), statics.end(), [](HWND w) { return TextOf(w) == L">>"; }));
    // The live picture is the animation at the GIF's own size.
    RECT picture = PlaceOf(::GetDlgItem(title, kTitlePicture));
    EXPECT_EQ(picture.right - picture.left, 25);
    EXPECT_EQ(picture.bottom - picture.top, 20);
    {
        PostedMessages posted;
        HWND strip = ::GetDlgItem(pane, kVinStrip);
        // The popup the control opens is ended as soon as it shows.
        ::SetTimer(nullptr, 0, 300, &EndMenuSoon);
        ::PostMessageW(strip, WM_RBUTTONUP, 0, 0);
        PumpUntil([&] { return posted.Has(ControlWindow(), kMainMenuPopup, 0); }, 5000);
        EXPECT_TRUE(posted.Has(pane, kVinRightClick, 0));
        EXPECT_TRUE(posted.Has(ControlWindow(), kMainMenuPopup, 0));
        ::EndMenu();
        Pump();
    }
    PostedMessages posted;
    // The last entry is not a link.
    ::SendMessageW(links[1], WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    Pump();
    EXPECT_FALSE(posted.Has(links[1], kNavigate, 2));
    ::SendMessageW(links[0], WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    ASSERT_TRUE(PumpUntil([&] { return Pane(kSelectionPane) != nullptr; }, kLong));
    EXPECT_TRUE(posted.Has(links[0], kNavigate, 1));
    EXPECT_TRUE(posted.Has(ControlWindow(), kNavigate, 1));
}

// The title bar's animation changes its picture while the view is shown.
TEST_F(ChainViewPanes, LiveTitleBarPictureAnimates) {
    HWND pane = Pane(kSelectionPane);
    ASSERT_NE(pane, nullptr);
    HWND picture = ::GetDlgItem(::GetDlgItem(pane, kTitleBar), kTitlePicture);
    ASSERT_NE(picture, nullptr);
    auto snapshot = [picture] {
        std::vector<COLORREF> pixels;
        HDC dc = ::GetDC(picture);
        for (int y = 0; y < 20; y += 2)
            for (int x = 0; x < 25; ++x)
                pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(picture, dc);
        return pixels;
    };
    PumpUntil([] { return false; }, 100);
    const std::vector<COLORREF> first = snapshot();
    bool changed = PumpUntil([&] { return snapshot() != first; }, 5000);
    EXPECT_TRUE(changed);
}

// Back (108) on the start view's tool bar reaches the control: the vehicle
// selection view follows. Disabled commands come back with the connection.
TEST_F(ChainViewPanes, StartViewToolBarBackReturnsToVehicleSelection) {
    ConnectToStartView();
    HWND pane = Pane(kStartPane);
    ASSERT_NE(pane, nullptr);
    HWND bar = ToolBarOf(pane);
    ASSERT_NE(bar, nullptr);
    HWND back = ::GetDlgItem(bar, 108);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(back));
    ::SendMessageW(back, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kSelectionPane) != nullptr; }, kLong));
    EXPECT_FALSE(Connected());
}

// The vehicle health view carries the status strip along its bottom, 46
// pixels high beside the tool bar's width, with the vehicle's VIN and
// protocol; its right click asks the control for the frame's menu.
TEST_F(ChainViewPanes, HealthViewCarriesTheStatusStripAlongItsBottom) {
    ConnectToStartView();
    HWND start = Pane(kStartPane);
    ASSERT_NE(start, nullptr);
    const std::wstring vin = TextOf(::GetDlgItem(::GetDlgItem(start, kVinStrip), 216));
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND view = Pane(kDataView);
    HWND strip = ::GetDlgItem(view, kHealthStrip);
    ASSERT_NE(strip, nullptr);
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        // The frame has no tool bar of its own yet: its next layout follows
        // the state.
        ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
        Pump();
        ExpectPlace(strip, l.width, kHeight - 46, kWidth - l.width, 46, "status strip", l.state);
    }
    EXPECT_TRUE(::IsWindowVisible(strip));
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 312)), vin);
    EXPECT_NE(TextOf(::GetDlgItem(strip, 323)), L"");
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 344)), L"MIL");
    // Right-aligned: the VIN value ends 3 pixels from the bar's right edge.
    EXPECT_EQ(PlaceOf(::GetDlgItem(strip, 312)).right, kWidth - 150 - 3);
    {
        PostedMessages posted;
        ::SetTimer(nullptr, 0, 300, &EndMenuSoon);
        ::PostMessageW(strip, WM_RBUTTONUP, 0, 0);
        PumpUntil([&] { return posted.Has(ControlWindow(), 1187, 0); }, 5000);
        EXPECT_TRUE(posted.Has(view, 1187, 0));
        EXPECT_TRUE(posted.Has(ControlWindow(), 1187, 0));
        ::EndMenu();
        Pump();
    }
    // The record saved and loaded again: the recorded health view's strip
    // shows the lamp's state of its frame.
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    StreamBytes(record.get()); // back to its start
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    Pump();
    view = Pane(kDataView);
    ASSERT_NE(view, nullptr);
    strip = ::GetDlgItem(view, kHealthStrip);
    ASSERT_NE(strip, nullptr);
    HWND mil = ::GetDlgItem(strip, 343);
    EXPECT_TRUE(::IsWindowVisible(mil));
    EXPECT_TRUE(TextOf(mil) == L"ON" || TextOf(mil) == L"OFF") << "MIL: " << TextOf(mil);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(strip, 344)));
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 312)), vin);
    SaveScreenshot(ControlWindow(), "obdcontrol-health-view");
}

// A live snaplist view carries the live recording bar, ready for its first
// data with only Trigger Setup usable; the same record loaded again is a
// recorded snaplist view with the playback bar.
TEST_F(ChainViewPanes, SnaplistViewsCarryTheRecordingOrThePlaybackBar) {
    constexpr UINT kRunSnaplist = WM_USER + 106;
    constexpr int kLiveBar = 281, kPlaybackBar = 283;
    ConnectToStartView();
    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    auto dataValid = [&] {
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(dataValid, kLong)) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND view = Pane(kDataView);
    HWND live = ::GetDlgItem(view, kLiveBar);
    ASSERT_NE(live, nullptr);
    ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
    Pump();
    ExpectPlace(live, 150, kHeight - 46, kWidth - 150, 46, "live recording bar", 2);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(live, 293)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(live, 296)));
    EXPECT_NE(TextOf(::GetDlgItem(live, 312)), L"");
    // The strip fits beside the bar's own texts: right-aligned, not pushed.
    EXPECT_EQ(PlaceOf(::GetDlgItem(live, 312)).right, kWidth - 150 - 3);
    SaveScreenshot(ControlWindow(), "obdcontrol-live-snaplist-view");
    // A few more frames, as a recording that is saved holds.
    PumpUntil([] { return false; }, 1500);

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    StreamBytes(record.get()); // back to its start
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    Pump();
    view = Pane(kDataView);
    ASSERT_NE(view, nullptr);
    HWND playback = ::GetDlgItem(view, kPlaybackBar);
    ASSERT_NE(playback, nullptr);
    ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
    Pump();
    ExpectPlace(playback, 150, kHeight - 46, kWidth - 150, 46, "playback bar", 2);
    EXPECT_NE(::SendMessageW(::GetDlgItem(playback, 294), BM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_EQ(PlaceOf(::GetDlgItem(playback, 325)).right, kWidth - 150 - 3);
    SaveScreenshot(ControlWindow(), "obdcontrol-recorded-snaplist-view");
}

// A vehicle that answers nothing: the connect dialog ends with the
// troubleshooting list and "Close", the reason still readable above it.
TEST_F(ChainViewPanes, ConnectDialogFailureKeepsItsReasonBesideTheTroubleshootingList) {
    UseScenario("fault-bus-silent.txt");
    ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    Pump();
    EXPECT_FALSE(Connected());
    const wchar_t reason[] = L"Failure: There is no connection with the vehicle.";
    bool seen = false;
    for (const SeenWindow& s : watcher.Seen()) {
        if (s.caption.find(L"Establishing") == std::wstring::npos || s.lines.size() != 7)
            continue;
        seen = true;
        EXPECT_NE(s.text.find(reason), std::wstring::npos) << "upper text: " << SeenSummary();
        EXPECT_EQ(s.lines[0],
                  L"Connection could not be established with the vehicle. Try the following:");
        EXPECT_EQ(s.lines[6], L"6. Verify setup of vehicle interface device in Plenmoor Pro is "
                              L"same as actual device in use.");
    }
    EXPECT_TRUE(seen) << SeenSummary();
    UseScenario("typical-can.txt");
}

// Cancel while connecting ends the connect: no connection, the vehicle
// selection view stays, and the next connect works.
TEST_F(ChainViewPanes, CancelInTheConnectDialogEndsTheConnect) {
    watcher.CancelWhenOpen(L"Establishing Communication");
    ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    Pump();
    EXPECT_FALSE(Connected()) << SeenSummary();
    EXPECT_NE(Pane(kSelectionPane), nullptr);
    EXPECT_TRUE(ConnectionEvents().empty() || ConnectionEvents().back() != -1);
    EXPECT_FALSE(
        ::FindWindowW(nullptr, L"Ruveru DUD AZ - Establishing Communication with Vehicle"));
    Connect();
    EXPECT_TRUE(Connected());
}

// The connect dialog of a connection that succeeds: its status lines, the
// device, and its end by itself after the pause.
TEST_F(ChainViewPanes, ConnectDialogShowsStatusLinesAndClosesWhenConnected) {
    watcher.Hold(true);
    std::vector<std::wstring> lines;
    std::wstring device;
    ConnectProbe::Current() = ConnectProbe{&lines, &device};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ConnectProbe::Tick);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    ::KillTimer(nullptr, timer);
    watcher.Hold(false);
    EXPECT_TRUE(Connected());
    EXPECT_NE(device.find(L"Kelvarin Vehicle Simulator"), std::wstring::npos) << device;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), L"Connection completed.") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), L"Scanning for emissions ECUs...") !=
                lines.end());
}
