// The hosted control's display windows: the toolbar's width by its state, the
// face centred in the area or at its left, the instruction strip beside it,
// the shown image over the face's display and the connect picture's column.
#include "ScreenControlHost.h"

#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using wbitstest::HostedScreen;

// A snapshot taken when the windows were enumerated. A later move, resize or show does not reach
// it, so the tests enumerate again after each change of layout.
struct Child {
    HWND window;
    std::wstring className;
    RECT rect; // in its parent's client coordinates
    bool visible;
};

// Callback for EnumChildWindows, with the list to fill passed through the LPARAM. Returning TRUE
// keeps the enumeration going to the last window.
BOOL CALLBACK Collect(HWND w, LPARAM l) {
    auto* list = reinterpret_cast<std::vector<Child>*>(l);
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    // GetWindowRect gives screen coordinates; mapping the two corners from the null window to the
    // parent makes them relative to the parent's client area. IsWindowVisible also needs the
    // ancestors to be visible, so a shown child of a hidden parent counts as hidden.
    list->push_back({w, name, r, ::IsWindowVisible(w) != 0});
    return TRUE;
}

// EnumChildWindows walks all descendants, not just the first level. Without the parent filter the
// toolbar's buttons and the scroll view's views would turn up among the control's own children,
// and Toolbar could pick one of them.
std::vector<Child> ChildrenOf(HWND parent) {
    std::vector<Child> all, direct;
    ::EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&all));
    for (const Child& c : all)
        if (::GetParent(c.window) == parent)
            direct.push_back(c);
    return direct;
}

// Unlike the rect in Child, this one is relative to the parent that the caller names.
RECT ChildRect(HWND parent, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

class ScreenDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE must be up on this thread before the host creates the control. A failed assertion in
        // SetUp skips the test body, so the tests can rely on a live control window.
        ASSERT_HRESULT_SUCCEEDED(::OleInitialize(nullptr));
        screen = std::make_unique<HostedScreen>();
        ASSERT_TRUE(screen->ok());
        control = screen->ControlWindow();
        ASSERT_TRUE(control);
    }
    void TearDown() override {
        // The host lets go of its COM objects before OLE is shut down; left to the fixture's
        // destructor, their release would come after OleUninitialize.
        screen.reset();
        ::OleUninitialize();
    }
    void SizeTo(int width, int height) {
        ::SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        // Waits for the client area, not the window rectangle, to have the size asked for, as the
        // expected positions are all computed from client sizes.
        kvtest::PumpUntil([&] {
            RECT r{};
            ::GetClientRect(control, &r);
            return r.right == width && r.bottom == height;
        });
    }
    void SetType(DNV_WBITS_TESTER_TYPE type) {
        ASSERT_HRESULT_SUCCEEDED(screen->control->put_TesterType(type));
        // The layout follows through a posted WM_SIZE.
        MSG msg;
        // PM_NOREMOVE only looks: the message stays queued for the pump to dispatch. The wait ends
        // once no WM_SIZE for the control is pending, and rectangles read before that could still
        // belong to the previous type.
        kvtest::PumpUntil(
            [&] { return !::PeekMessageW(&msg, control, WM_SIZE, WM_SIZE, PM_NOREMOVE); });
    }
    HWND ScrollView() {
        for (const Child& c : ChildrenOf(control))
            if (c.className == L"DnvWBitsScrollView")
                return c.window;
        return nullptr;
    }
    // The toolbar: the control's child that is not the scroll view.
    const Child* Toolbar(const std::vector<Child>& children) {
        for (const Child& c : children)
            if (c.className != L"DnvWBitsScrollView")
                return &c;
        return nullptr;
    }
    // The scroll view's child of this size (the face, the shown image, the connect picture).
    const Child* Sized(const std::vector<Child>& children, int w, int h) {
        // Views are told apart by their exact size, and hidden ones match too. The instruction
        // view is left out because its size follows from the layout and could happen to equal the
        // one sought. Null means that no view has this size.
        for (const Child& c : children)
            if (Width(c.rect) == w && Height(c.rect) == h && c.className != L"DnvWBitsInfoView")
                return &c;
        return nullptr;
    }
    const Child* Info(const std::vector<Child>& children) {
        for (const Child& c : children)
            if (c.className == L"DnvWBitsInfoView")
                return &c;
        return nullptr;
    }
    kvcom::com_ptr<IVerticalToolbar> Bar() {
        kvcom::com_ptr<IVerticalToolbar> bar;
        screen->control->QueryInterface(IID_IVerticalToolbar, bar.put_void());
        return bar;
    }

    std::unique_ptr<HostedScreen> screen;
    // Belongs to the hosted control and is dead once screen has been reset.
    HWND control = nullptr;
};

TEST_F(ScreenDisplay, TheToolbarTakesItsStatesWidthAndTheFaceStartsAtTheLeftWhenTooWide) {
    SizeTo(400, 600);
    SetType(DNV_WBITS_TESTER_TYPE_FENNICK);
    // State 2 comes first and again last: it shows that the width comes back after hiding, and it
    // leaves the 150-pixel toolbar in place for the checks after the loop.
    const struct {
        long state;
        int width;
    } states[] = {{2, 150}, {1, 68}, {0, 0}, {2, 150}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        ASSERT_HRESULT_SUCCEEDED(Bar()->SetState(s.state));
        const auto children = ChildrenOf(control);
        const Child* bar = Toolbar(children);
        ASSERT_TRUE(bar);
        // State 0 hides the toolbar window instead of destroying it, so it is still found among
        // the children. Its rectangle is not checked then, just that the area takes the full
        // width.
        EXPECT_EQ(bar->visible, s.width > 0);
        if (s.width) {
            EXPECT_EQ(Width(bar->rect), s.width);
        }
        RECT area{};
        ::GetWindowRect(ScrollView(), &area);
        ::MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&area), 2);
        // The area begins where the toolbar ends and takes the rest: in state 1 it starts at 68
        // and is 400 - 68 = 332 wide.
        EXPECT_EQ(area.left, s.width);
        EXPECT_EQ(Width(area), 400 - s.width);
    }
    EXPECT_EQ(screen->toolbar.Events().size(), 0u) << "SetState fires nothing";
    // 250 pixels left of 400: the 542-pixel face at x = 0, no instruction strip.
    const auto views = ChildrenOf(ScrollView());
    const Child* face = Sized(views, 542, 600);
    ASSERT_TRUE(face);
    // Centring would give 250 / 2 - 542 / 2 = -146 and cut off the face's left side, so the
    // position stops at 0.
    EXPECT_EQ(face->rect.left, 0);
    ASSERT_TRUE(Info(views));
    // The instruction view still exists without room for it; its width is 0.
    EXPECT_EQ(Width(Info(views)->rect), 0);
    const Child* shown = Sized(views, 320, 360);
    ASSERT_TRUE(shown);
    // With the face at 0, 0 the image's position is the plain offset of the display within the
    // face. The next test checks the same offset with the face centred.
    EXPECT_EQ(shown->rect.left, 110);
    EXPECT_EQ(shown->rect.top, 163);
}

TEST_F(ScreenDisplay, AWideControlCentresTheFaceWithTheImageOverItsDisplayAndTextBesideIt) {
    SizeTo(1000, 700);
    ASSERT_HRESULT_SUCCEEDED(Bar()->SetState(2));
    // For each type: the size of its face, the display's offset inside that face and the size at
    // which the image is shown there.
    const struct {
        DNV_WBITS_TESTER_TYPE type;
        SIZE face;
        POINT origin;
        SIZE shown;
    } types[] = {{DNV_WBITS_TESTER_TYPE_FENNICK, {542, 600}, {110, 163}, {320, 360}},
                 {DNV_WBITS_TESTER_TYPE_GASANALYZER, {548, 420}, {114, 63}, {320, 280}},
                 {DNV_WBITS_TESTER_TYPE_NVH_N6, {534, 480}, {107, 116}, {320, 280}}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        SetType(t.type);
        const auto views = ChildrenOf(ScrollView());
        const Child* face = Sized(views, t.face.cx, t.face.cy);
        ASSERT_TRUE(face);
        // The area right of the 150-pixel toolbar. For the first type the face lands at 850 / 2 -
        // 542 / 2 = 154 from the left and 700 / 2 - 600 / 2 = 50 from the top.
        const int w = 1000 - 150, h = 700;
        EXPECT_EQ(face->rect.left, w / 2 - t.face.cx / 2);
        EXPECT_EQ(face->rect.top, h / 2 - t.face.cy / 2);
        const Child* shown = Sized(views, t.shown.cx, t.shown.cy);
        ASSERT_TRUE(shown);
        // Measured from the face and not from the area, so that the offset holds wherever centring
        // puts the face.
        EXPECT_EQ(shown->rect.left - face->rect.left, t.origin.x);
        EXPECT_EQ(shown->rect.top - face->rect.top, t.origin.y);
        const Child* info = Info(views);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->rect.left, 0);
        // The strip fills the space from the area's left edge to the face, 154 pixels for the
        // first type, over the full height.
        EXPECT_EQ(info->rect.right, face->rect.left) << "the strip left of the face";
        EXPECT_EQ(Height(info->rect), h);
    }
}

TEST_F(ScreenDisplay, TheInstructionsAreWrappedInTheirColourAndTheConnectPictureKeepsItsPlace) {
    SizeTo(1000, 600);
    SetType(DNV_WBITS_TESTER_TYPE_NVH_N6);
    ASSERT_HRESULT_SUCCEEDED(Bar()->SetState(1));
    // Activated without a connection: the N6 shows the connect picture.
    ASSERT_HRESULT_SUCCEEDED(screen->control->Activate());
    // Enumerated after Activate, because the visible flag checked below is the one at the time of
    // the enumeration.
    const auto views = ChildrenOf(ScrollView());
    // The picture fills the whole area beside the 68-pixel toolbar: 932 by 600.
    const Child* picture = Sized(views, 1000 - 68, 600);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->visible);
    const kvtest::Capture shot = kvtest::CaptureWindow(picture->window);
    kvtest::SaveCapture(shot, "wbits-connect-picture");
    // The picture's column 400 (where its pattern starts) is at 400 - 68.
    EXPECT_EQ(shot.At(400 - 68, 300), RGB(58, 92, 128));
    // The neighbouring pixel still has the other colour, so the two checks together pin the edge
    // to one exact column, 332 of the picture window.
    EXPECT_EQ(shot.At(400 - 68 - 1, 300), RGB(160, 182, 207));

    // The instruction view as the trio shows it: the text wraps inside its
    // 5-pixel inset.
    const Child* info = Info(ChildrenOf(ScrollView()));
    ASSERT_TRUE(info);
    ::ShowWindow(info->window, SW_SHOWNA);
    const kvtest::Capture text = kvtest::CaptureWindow(info->window);
    kvtest::SaveCapture(text, "wbits-instructions");
    int ink = 0, inset = 0, rows = 0;
    // One flag for each pixel row, so that a row counts once however many text pixels it has.
    std::vector<bool> inkRows(static_cast<std::size_t>(text.height));
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.At(x, y) == RGB(58, 92, 128)) {
                ++ink;
                inkRows[static_cast<std::size_t>(y)] = true;
                // A text pixel within 5 pixels of any edge lies in the border that has to stay
                // empty.
                if (x < 5 || y < 5 || x >= text.width - 5 || y >= text.height - 5)
                    ++inset;
            }
    for (bool r : inkRows)
        rows += r;
    // Without this check an empty view would pass the inset check below, as it has no text pixels
    // at all.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(inset, 0);
    // Only rows with text in them count, so a tall view does not help: at least 29 rows must hold
    // some.
    EXPECT_GT(rows, 2 * 14) << "more than one line: the text wraps";
}

TEST_F(ScreenDisplay, TheToolbarsClearButtonReturnsAndARightClickOnAViewOpensTheMenu) {
    SizeTo(1000, 700);
    SetType(DNV_WBITS_TESTER_TYPE_FENNICK);
    const Child* bar = Toolbar(ChildrenOf(control));
    ASSERT_TRUE(bar);
    // The toolbar holds the Clear button (the return button shows by default).
    const auto buttons = ChildrenOf(bar->window);
    HWND clear = nullptr;
    // The button is found by its control ID among the toolbar's direct children, whatever its
    // caption.
    for (const Child& c : buttons)
        if (::GetDlgCtrlID(c.window) == 116)
            clear = c.window;
    ASSERT_TRUE(clear);
    EXPECT_EQ(Height(ChildRect(bar->window, clear)), 39);
    // Drops earlier events, so that the single return event counted below must come from the
    // click.
    screen->events.Clear();
    ::SendMessageW(clear, BM_CLICK, 0, 0);
    // SendMessage returns after the click has been handled, so the event is already there and
    // nothing has to be pumped.
    EXPECT_EQ(screen->events.Count(wbitstest::kReturnEvent), 1) << "through the owner's map";

    const auto views = ChildrenOf(ScrollView());
    const Child* face = Sized(views, 542, 600);
    ASSERT_TRUE(face);
    // The menu is asked for on the face's own window and not on the control, which shows that a
    // click on a child view reaches the control's menu.
    const wbitstest::MenuItems menu = wbitstest::ContextMenuOf(*screen, face->window);
    EXPECT_TRUE(wbitstest::Has(menu, L"Clear"));
}

} // namespace
