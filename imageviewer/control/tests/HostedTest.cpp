// The viewer hosted under Xvfb: its toolbar and the imaging window beside
// it, the zoom strip and its text, the three toolbar states with the menu
// commands that fire them, the context menu on a right click into the
// picture, both hosts, and two controls sharing their class resources.
#include "HostedViewer.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/SystemAtl.h"
#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace viewertest;

namespace {

// Handles what is queued now and returns as soon as the queue is empty. It does not wait for
// messages still to come; kvtest::PumpUntil is for that.
void PumpQueued() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Gives the child's rectangle in the parent's client coordinates. The 2 makes MapWindowPoints
// treat the RECT as two points, top left and bottom right.
RECT ChildRect(HWND parent, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The toolbar's items from the top down: command ids, 0 for a separator.
std::vector<int> ToolbarItems(HWND control) {
    // Child windows are enumerated in z-order, which need not be the order on screen. Each one is
    // therefore paired with its top edge and sorted by it; equal tops would fall back to the
    // smaller id.
    HWND bar = ToolbarOf(control);
    std::vector<std::pair<LONG, int>> items;
    for (HWND child = ::GetWindow(bar, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        items.emplace_back(ChildRect(bar, child).top, ::GetDlgCtrlID(child));
    std::sort(items.begin(), items.end());
    std::vector<int> ids;
    for (const auto& item : items)
        ids.push_back(item.second);
    return ids;
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class HostedImageViewer : public HostedViewer {};

TEST_F(HostedImageViewer, ShowsItsToolbarButtonsInOrderWithTheImagingWindowBesideThem) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(320, 240)});
    const HWND window = ControlWindow();
    ASSERT_NE(window, nullptr);
    // The ids do not rise evenly (112 stands before 111, and 110 before 108), so this checks the
    // places on screen and not the numbering. The list has 13 entries, counting the one separator.
    EXPECT_EQ(ToolbarItems(window),
              (std::vector<int>{105, 106, 112, 111, 0, 107, 110, 108, 109, 113, 114, 115, 116}));
    RECT client{};
    ::GetClientRect(window, &client);
    const HWND image = ImageWindowOf(window);
    ASSERT_NE(image, nullptr);
    const RECT bar = ChildRect(window, ToolbarOf(window));
    const RECT picture = ChildRect(window, image);
    const RECT zoom = ChildRect(window, ::GetDlgItem(window, IDC_ZOOM_TEXT));
    // The left column is 150 wide and split in two: the toolbar ends 15 above the bottom and the
    // zoom text fills those 15. The picture takes the rest of the width over the full height.
    EXPECT_EQ(bar.right - bar.left, 150);
    EXPECT_EQ(bar.bottom, client.bottom - 15);
    EXPECT_EQ(picture.left, 150);
    EXPECT_EQ(picture.right, client.right);
    EXPECT_EQ(picture.bottom, client.bottom);
    EXPECT_EQ(zoom.top, client.bottom - 15);
    EXPECT_EQ(zoom.right - zoom.left, 150);
    EXPECT_EQ(ZoomText(), L"  Zoom factor: 100%");
    kvtest::SaveCapture(kvtest::CaptureWindow(frame), "imageviewer-hosted");
}

TEST_F(HostedImageViewer, TheToolbarStatesSetTheWidthsAndTheZoomTextAndOnlyMenuCommandsFire) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(320, 240)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ZoomFactor(2.0f)});
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    const HWND window = ControlWindow();
    // The control starts in state 2, so the order 1, 0, 2 makes each row a real change. State 0
    // leaves a column 1 wide instead of removing it, and both narrow states use the short text.
    const struct {
        long state;
        int width;
        const wchar_t* text;
    } states[] = {{1, 68, L"  200%"}, {0, 1, L"  200%"}, {2, 150, L"  Zoom factor: 200%"}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        toolbarEvents.Clear();
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(s.state)});
        const RECT bar = ChildRect(window, ToolbarOf(window));
        EXPECT_EQ(bar.right - bar.left, s.width);
        // The picture must move along with the toolbar, so its left edge equals the toolbar's
        // width in every state.
        EXPECT_EQ(ChildRect(window, ImageWindowOf(window)).left, s.width);
        EXPECT_EQ(ZoomText(), s.text);
        EXPECT_TRUE(toolbarEvents.Events().empty()) << "SetState fires nothing";
        // Setting the same state again must be accepted and stay as silent as the first call.
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(s.state)});
        EXPECT_TRUE(toolbarEvents.Events().empty());
        if (s.state == 1)
            kvtest::SaveCapture(kvtest::CaptureWindow(frame), "imageviewer-minimized");
    }
    const struct {
        WORD command;
        long state;
    } commands[] = {
        {ID_MENU_TOOLBAR_MINIMIZE, 1}, {ID_MENU_TOOLBAR_HIDE, 0}, {ID_MENU_TOOLBAR_MAXIMIZE, 2}};
    // The loop above ended in state 2, so the first command has to be a different one; a command
    // for the current state fires nothing. Each row then starts from the state of the row before
    // it.
    for (const auto& c : commands) {
        toolbarEvents.Clear();
        Command(c.command);
        const std::vector<kvtest::Event> fired = toolbarEvents.Events();
        ASSERT_EQ(fired.size(), 1u) << c.command;
        // The toolbar's event carries the new state as VT_I4, unlike the viewer's events in camera
        // mode, which carry VT_I2.
        EXPECT_EQ(fired[0].id, 1);
        EXPECT_EQ(fired[0].vt, VT_I4);
        EXPECT_EQ(fired[0].value, c.state);
        long state = -1;
        toolbar->GetState(&state);
        EXPECT_EQ(state, c.state);
        Command(c.command); // the current state again: nothing
        // The sink was not cleared before the repeated command, so a count still at 1 means that
        // nothing was added.
        EXPECT_EQ(toolbarEvents.Events().size(), 1u);
    }
    EXPECT_TRUE(events.Events().empty()) << "zooming and the toolbar fire no viewer event";
}

TEST_F(HostedImageViewer, ZoomCommandsStayInsideAQuarterToEightTimes) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(320, 240)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ZoomFactor(8.0f)});
    // Each click halves the factor: 8 goes to 4, 2, 1, 0.5 and 0.25. The sixth click would give
    // 0.125, below the limit, so the factor stays at 0.25.
    const float expected[] = {4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.25f};
    for (float e : expected) {
        ::SendMessageW(ButtonOf(ControlWindow(), ID_TB_ZOOM_OUT), BM_CLICK, 0, 0);
        PumpPending();
        float zoom = 0;
        control->get_ZoomFactor(&zoom);
        EXPECT_EQ(zoom, e);
    }
    EXPECT_EQ(ZoomText(), L"  Zoom factor: 25%");
    // This command sets the factor directly, from 0.25 to 1 in one step.
    Command(ID_MENU_ZOOM_100);
    float zoom = 0;
    control->get_ZoomFactor(&zoom);
    EXPECT_EQ(zoom, 1.0f);
}

// Records the popup menu the control tracks, then closes it: the menu loop
// runs inside the control's call, so a timer of this thread looks.
struct PopupSeen {
    // Set by the first popup found; later ticks of the timer then return without touching the
    // record.
    bool seen = false;
    POINT at{};
    RECT rect{};
    std::vector<UINT> ids;
    UINT annotateState = 0;
};
// A timer procedure gets no pointer of the caller's, so the record is reached through this global.
// It is null whenever no test is watching, and a late tick then does nothing.
PopupSeen* g_popup = nullptr;

void CALLBACK LookForPopup(HWND, UINT, UINT_PTR, DWORD) {
    // #32768 is the system's window class for popup menus.
    HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
    if (!menuWindow || !g_popup || g_popup->seen || !::IsWindowVisible(menuWindow))
        return;
    // Asks the menu window for its menu handle, through which the items can be read from outside
    // the control.
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    if (!menu)
        return;
    // Everything is copied before EndMenu, since the control may destroy its menu as soon as the
    // menu loop has ended.
    g_popup->seen = true;
    ::GetWindowRect(menuWindow, &g_popup->rect);
    // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; both turn up
    // in the expected list.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        g_popup->ids.push_back(::GetMenuItemID(menu, i));
    g_popup->annotateState = ::GetMenuState(menu, ID_MENU_ANNOTATE, MF_BYCOMMAND);
    ::EndMenu();
}

TEST_F(HostedImageViewer, ARightClickIntoThePictureShowsTheNormalMenuAtTheCursor) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(320, 240)});
    const HWND image = ImageWindowOf(ControlWindow());
    // The click needs a visible target, and the picture window may be shown only after some
    // messages have been handled.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ::IsWindowVisible(image) != FALSE; }));
    PopupSeen seen;
    g_popup = &seen;
    // Without a window the requested timer id is ignored, so the returned one must be kept for
    // KillTimer. The timer has to run before the click, because the menu loop dispatches its
    // messages while the test itself is blocked.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &LookForPopup);
    Click(image, 120, 90, true);
    // The result is kept and not asserted at once. A failed ASSERT would leave the test with the
    // timer running and g_popup pointing at a dead local variable.
    const bool shown = kvtest::PumpUntil([&] { return seen.seen; });
    ::KillTimer(nullptr, timer);
    g_popup = nullptr;
    ASSERT_TRUE(shown);
    // The click was given in the picture's client coordinates and the menu's rectangle is in
    // screen coordinates, so the point is converted before comparing.
    POINT cursor{120, 90};
    ::ClientToScreen(image, &cursor);
    EXPECT_EQ(seen.rect.left, cursor.x);
    EXPECT_EQ(seen.rect.top, cursor.y);
    // The two zeros are separators, and the -1 at the end is an item with a submenu.
    const std::vector<UINT> expected = {32769, 32770, 32771, 32772, 0,     32773, 32782,   32775,
                                        32776, 32777, 32778, 32779, 32780, 0,     UINT(-1)};
    EXPECT_EQ(seen.ids, expected);
    EXPECT_TRUE(seen.annotateState & MF_CHECKED);
}

// Which container window class holds the control: the project's own or that of the system's ATL
// library.
enum class Host { Ours, SystemAtl };

// Puts two viewers into one frame, so that the tests can see what the controls share and what
// outlives one of them.
class BothHosts : public ::testing::TestWithParam<Host> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_real = std::make_unique<RealClassObject>();
        ASSERT_EQ(Hr{S_OK}, Hr{m_real->Result()});
        const bool ours = GetParam() == Host::Ours;
        // A missing system ATL fails the test here; it does not skip it.
        ASSERT_TRUE(ours ? kvatl::AxWinInit() : kvatl::SystemAtl::Available());
        frame = ::CreateWindowExA(0, "STATIC", "viewer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30,
                                  30, 700, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < 2; ++i) {
            // The window text is the ProgID, and the host window creates the control it names. The
            // hosts are stacked without overlap: the first covers 0 to 225, the second 230 to 455.
            hosts[i] =
                ::CreateWindowExA(0, ours ? kvatl::kAxHostClassName : kvatl::kSystemAxHostClassName,
                                  kProgIdA, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, i * 230,
                                  680, 225, frame, nullptr, ::GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(hosts[i], nullptr);
            kvcom::com_ptr<IUnknown> unknown;
            ASSERT_EQ(Hr{S_OK}, Hr{ours ? kvatl::AxGetControl(hosts[i], unknown.put())
                                        : kvatl::SystemAtl::AxGetControl(hosts[i], unknown.put())});
            ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(controls[i])});
        }
    }
    // References are dropped before the frame goes. Destroying the frame takes both host windows
    // with it, and what that leaves in the queue is handled while the class object and OLE are
    // still there.
    void TearDown() override {
        for (auto& c : controls)
            c.reset();
        if (frame)
            ::DestroyWindow(frame);
        PumpQueued();
        m_real.reset();
        ::OleUninitialize();
    }
    // Returns null both for a control that was released and for one without a window, so callers
    // can check for a single value.
    HWND WindowOf(int i) {
        kvcom::com_ptr<IOleWindow> w;
        HWND hwnd = nullptr;
        if (controls[i] && SUCCEEDED(controls[i].query(w)))
            w->GetWindow(&hwnd);
        return hwnd;
    }

    HWND frame = nullptr;
    HWND hosts[2] = {};
    kvcom::com_ptr<IImageViewerCtrl2> controls[2];

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_P(BothHosts, TwoControlsShareTheirButtonFacesAndTheSecondKeepsItsToolbarWhole) {
    const HWND second = WindowOf(1);
    ASSERT_NE(WindowOf(0), nullptr);
    ASSERT_NE(second, nullptr);
    // As many items as a control hosted alone has, so the second lost nothing to the first.
    EXPECT_EQ(ToolbarItems(second).size(), 13u);
    const std::wstring path = WriteTempFile(L"viewer-two.bmp", FixtureBmp(200, 150));
    kvcom::unique_bstr file(path.c_str());
    ASSERT_EQ(Hr{S_OK}, Hr{controls[1]->LoadImageFile(file.get())});
    kvtest::SaveCapture(kvtest::CaptureWindow(frame), GetParam() == Host::Ours
                                                          ? "imageviewer-two-kvaxwin"
                                                          : "imageviewer-two-atlaxwin");
    // The first goes; the second's buttons still draw their faces.
    ::DestroyWindow(hosts[0]);
    // The window alone does not end the control, since this fixture holds a reference too. Both
    // have to go before the test can show that the shared button faces survive.
    controls[0].reset();
    PumpQueued();
    HWND zoomIn = ButtonOf(second, ID_TB_ZOOM_IN);
    ASSERT_NE(zoomIn, nullptr);
    // This capture already follows the end of the first control. The button is then made to paint
    // again, and both pictures must agree in every pixel.
    const kvtest::Capture before = kvtest::CaptureWindow(zoomIn);
    ::InvalidateRect(zoomIn, nullptr, TRUE);
    const kvtest::Capture after = kvtest::CaptureWindow(zoomIn);
    EXPECT_EQ(before.bits, after.bits);
    // Button 105's face (bitmap 268) carries its mark colour.
    const COLORREF mark = RGB((268 * 53) % 200, (268 * 29) % 200, (268 * 17) % 200);
    // Two blank buttons would also be equal to each other, so the mark colour has to be found in
    // the picture as well.
    bool found = false;
    for (int y = 0; y < after.height && !found; ++y)
        for (int x = 0; x < after.width && !found; ++x)
            found = after.At(x, y) == mark;
    EXPECT_TRUE(found);
    EXPECT_EQ(ToolbarItems(second).size(), 13u);
}

INSTANTIATE_TEST_SUITE_P(Hosts, BothHosts, ::testing::Values(Host::Ours, Host::SystemAtl),
                         [](const auto& info) {
                             // These become part of the test names, where gtest accepts only
                             // letters, digits and underscores.
                             return info.param == Host::Ours ? "KvAxWin" : "AtlAxWin";
                         });

} // namespace
