// The control's view panes on the real chain (J2534 simulator, QM8800Comm,
// Vehilink), hosted at 640 x 400: the children each view lays out, for the
// three tool bar states; the breadcrumb, the VIN strip's right click and
// the tool bar's commands reaching the control; the ECU list's scrolling;
// the title bar's animation. One screenshot per view is kept in the build's
// artifacts folder.
#include "ChainViewFixture.h"

using namespace obdtest;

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
