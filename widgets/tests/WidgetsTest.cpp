// The widget library in a test window under Xvfb: the toolbar's layout,
// compact mode, scrolling, separators, enabling, tooltips, the owner's map,
// the caption's colours and line break, and the round button's images.
#include "WidgetsTestIds.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"
#include "kvtesting/TestSupport.h"
#include "kvwidgets/RoundButton.h"
#include "kvwidgets/ToolbarButton.h"
#include "kvwidgets/VerticalToolbar.h"
#include "kvwidgets/WidgetStyle.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <memory>
#include <functional>
#include <vector>

namespace {

using kvwidgets::CVerticalToolbar;

// What reaches the owner's alternate map 1; onCommand runs inside it.
struct Owner : kvatl::CMessageMap {
    // Takes only commands and one private message. For everything else it returns FALSE, which
    // lets the toolbar go on to handle WM_VSCROLL itself.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult,
                              DWORD mapId) override {
        if (mapId == 1 && (msg == WM_COMMAND || msg == WM_APP + 7)) {
            // Recorded before onCommand runs, so a handler that causes further messages leaves
            // them in order of arrival. The low word is the control's id for WM_COMMAND and simply
            // the low half of wParam for the private message.
            seen.push_back({msg, LOWORD(wParam)});
            if (msg == WM_COMMAND && onCommand)
                onCommand(LOWORD(wParam));
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    // May be empty, in which case commands are only recorded.
    std::function<void(WORD)> onCommand;
    struct Seen {
        UINT msg;
        WORD id;
    };
    std::vector<Seen> seen;
};

// A top-level window that reflects draw requests to the child they name.
class Frame : public kvatl::CWindowImpl<Frame> {
public:
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        if (mapId == 0 && msg == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The round button is a direct child of the frame, so its draw requests arrive here
            // and go back to it shifted by OCM__BASE. The toolbar receives those of its own
            // buttons and passes them on unshifted.
            lResult = ::SendMessageW(item->hwndItem, OCM__BASE + WM_DRAWITEM, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    }
};

// Gives the child's rectangle in the parent's client coordinates, so that expected positions do
// not depend on where the frame stands on the screen.
RECT ChildRect(HWND parent, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Gives each test a visible frame, a recording owner, a 24 by 24 icon and a toolbar object that
// has no window yet. A test calls MakeToolbar first, because AddButton fails without a window.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the common control classes, the tooltip's among them, before a button tries to
        // create one.
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
        const RECT rc{50, 50, 650, 550};
        // The frame has to be visible: IsWindowVisible is false for a child whose parent is
        // hidden, whatever the child's own state.
        ASSERT_TRUE(frame.Create(nullptr, rc, "Widgets",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN));
        HDC screen = ::GetDC(nullptr);
        icon.reset(::CreateCompatibleBitmap(screen, 24, 24));
        ::ReleaseDC(nullptr, screen);
        ASSERT_TRUE(icon);
        toolbar = std::make_unique<CVerticalToolbar>(&owner);
    }
    // The windows go first, while the toolbar object that handles their messages is still alive;
    // the frame comes last because it is the parent. A test that failed early may have left either
    // window uncreated.
    void TearDown() override {
        if (toolbar && toolbar->m_hWnd)
            ::DestroyWindow(toolbar->m_hWnd);
        toolbar.reset();
        if (frame.m_hWnd)
            ::DestroyWindow(frame.m_hWnd);
    }
    // A failed ASSERT in here returns from this helper only; the test that called it carries on.
    void MakeToolbar(int width, int height) {
        const RECT rc{0, 0, width, height};
        ASSERT_TRUE(
            toolbar->Create(frame.m_hWnd, rc, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    }
    // The same icon serves as size, normal and pressed image, so a test that has to tell the
    // images apart calls AddButton itself.
    HRESULT Add(UINT id, UINT caption = IDS_TEST_SHORT) {
        return toolbar->AddButton(kvatl::ModuleInstance(), icon.get(), icon.get(), icon.get(), id,
                                  caption, IDS_TEST_TIP, CVerticalToolbar::kButton);
    }
    // SetWindowPos delivers WM_SIZE before it returns, so Layout and UpdateScrollBars have already
    // run when a test looks at the result.
    void Resize(int width, int height) {
        ::SetWindowPos(toolbar->m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    RECT Button(UINT id) { return ChildRect(toolbar->m_hWnd, toolbar->ButtonWindow(id)); }

    Frame frame;
    // Declared before toolbar and so destroyed after it; the toolbar keeps a plain pointer to it.
    Owner owner;
    kvcom::unique_hbitmap icon;
    std::unique_ptr<CVerticalToolbar> toolbar;
};

// Walks one toolbar through filling, scrolling to both ends, growing and emptying; each step
// starts from the state the previous one left.
TEST_F(Widgets, ButtonsStackAtTheirPitchAndScrollWhenTheyDoNotFit) {
    MakeToolbar(200, 200);
    for (UINT id = 1; id <= 8; ++id)
        ASSERT_EQ(Add(id), S_OK);
    // Eight buttons at a pitch of 45, which does not fit into 200.
    EXPECT_EQ(toolbar->ContentHeight(), 360);
    EXPECT_TRUE(toolbar->VerticalBarShown());
    EXPECT_TRUE(::GetWindowLongW(toolbar->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    const RECT first = Button(1), second = Button(2);
    EXPECT_EQ(first.top, 1);
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.bottom - first.top, 39) << "from top + 1 to top + 40";
    EXPECT_EQ(second.top - first.top, 45);

    ::SendMessageW(toolbar->m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(toolbar->ScrollPosition(), 5);
    EXPECT_EQ(Button(1).top, 1 - 5) << "the buttons move with the content";
    ::SendMessageW(toolbar->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM asks for nMax, 360, and OnVScroll cuts that down to the last position.
    EXPECT_EQ(toolbar->ScrollPosition(), 161);
    ::SendMessageW(toolbar->m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(toolbar->ScrollPosition(), 161) << "360 - 200 + 1 is the last";
    ::SendMessageW(toolbar->m_hWnd, WM_VSCROLL, 9, 0);
    EXPECT_EQ(toolbar->ScrollPosition(), 161) << "codes above 7 are ignored";
    ::SendMessageW(toolbar->m_hWnd, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(toolbar->ScrollPosition(), 0);

    // Tall enough: no bar, back at the top.
    Resize(200, 400);
    // The content of 360 fits into 400, so UpdateScrollBars hides the bar and scrolls back to 0.
    EXPECT_FALSE(toolbar->VerticalBarShown());
    EXPECT_EQ(toolbar->ScrollPosition(), 0);

    toolbar->RemoveAllButtons();
    EXPECT_EQ(toolbar->ContentHeight(), 0);
    // An id that is no longer in the list gives a null window.
    EXPECT_EQ(toolbar->ButtonWindow(1), nullptr);
    ASSERT_EQ(Add(9), S_OK);
    EXPECT_EQ(Button(9).top, 1) << "adding starts at the top again";
}

TEST_F(Widgets, ANarrowToolbarHidesCaptionsAndCentresTheIconSquares) {
    MakeToolbar(150, 400);
    ASSERT_EQ(Add(1), S_OK);
    ASSERT_EQ(Add(2), S_OK);
    const struct {
        int width;
        bool compact;
        // 100 is the widest compact toolbar and 101 the first with captions. The expected left
        // edges are 31, 1 and 11.
        int left;
    } widths[] = {{100, true, 1 + (100 - 40) / 2}, {101, false, 1}, {60, true, 1 + 10}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        Resize(w.width, 400);
        for (UINT id : {1u, 2u}) {
            HWND button = toolbar->ButtonWindow(id);
            const RECT r = Button(id);
            EXPECT_EQ(r.left, w.left);
            // Centring moves only the left edge, so the right one stays 1 pixel inside the client
            // in both modes.
            EXPECT_EQ(r.right, w.width - 1);
            EXPECT_EQ(r.bottom - r.top, 39);
            // The caption's white is there exactly when not compact.
            const kvtest::Capture shot = kvtest::CaptureWindow(button);
            bool white = false;
            // Starting at x = 40 skips the icon's square. Even at a toolbar width of 60 the button
            // is 48 pixels wide, from 11 to 59, so there are still columns to scan.
            for (int y = 0; y < shot.height && !white; ++y)
                for (int x = 40; x < shot.width && !white; ++x)
                    white = shot.At(x, y) == kvwidgets::kCaptionColor;
            EXPECT_EQ(white, !w.compact);
        }
    }
    // A button added to a compact toolbar is compact and centred at once.
    Resize(100, 400);
    ASSERT_EQ(Add(3), S_OK);
    // It would be 61 if Layout had left the centred edge in m_next, since AddButton adds the 30
    // once more.
    EXPECT_EQ(Button(3).left, 1 + 30);
}

TEST_F(Widgets, ASeparatorSitsBelowTheLastButtonAndCannotBeEnabled) {
    MakeToolbar(150, 400);
    ASSERT_EQ(Add(1), S_OK);
    ASSERT_EQ(Add(2), S_OK);
    ASSERT_EQ(toolbar->AddSeparator(), S_OK);
    ASSERT_EQ(Add(3), S_OK);
    const RECT two = Button(2), three = Button(3);
    // The usual 45 plus the 4 that a separator adds.
    EXPECT_EQ(three.top - two.top, 49);
    // The toolbar offers no access to a separator's window, so it is found as the sibling that
    // follows button 2 in the Z-order.
    HWND line = ::GetWindow(toolbar->ButtonWindow(2), GW_HWNDNEXT);
    ASSERT_TRUE(line);
    const RECT sep = ChildRect(toolbar->m_hWnd, line);
    EXPECT_EQ(sep.bottom - sep.top, 3);
    EXPECT_EQ(sep.top, two.bottom + 3);
    EXPECT_FALSE(::IsWindowEnabled(line));

    const struct {
        UINT id;
        BOOL enable;
        // 77 belongs to no item, so the call succeeds without effect. The separator answers to id
        // 0 and is refused. 2 is a real button and is disabled.
        HRESULT hr;
    } calls[] = {{77, FALSE, S_OK}, {0, TRUE, E_FAIL}, {2, FALSE, S_OK}};
    for (const auto& c : calls)
        EXPECT_EQ(toolbar->EnableButton(c.id, c.enable), c.hr) << c.id;
    EXPECT_FALSE(::IsWindowEnabled(toolbar->ButtonWindow(2)));
    EXPECT_TRUE(::IsWindowEnabled(toolbar->ButtonWindow(1)));
    EXPECT_EQ(toolbar->HideButton(0, TRUE), E_FAIL);
    EXPECT_EQ(toolbar->HideButton(1, TRUE), S_OK);
    EXPECT_FALSE(::IsWindowVisible(toolbar->ButtonWindow(1)));

    // The fill between buttons; a disabled caption is light grey.
    const kvtest::Capture bar = kvtest::CaptureWindow(toolbar->m_hWnd);
    // One pixel below button 2 lies in the 3-pixel gap above the line, where only the toolbar's
    // own background shows.
    EXPECT_EQ(bar.At(75, two.bottom + 1), kvwidgets::kToolbarColor);
    const kvtest::Capture disabled = kvtest::CaptureWindow(toolbar->ButtonWindow(2));
    // Both colours are looked for: grey shows that the caption was drawn at all, the absence of
    // white that it was not drawn as enabled.
    bool grey = false, white = false;
    for (int y = 0; y < disabled.height; ++y)
        for (int x = 40; x < disabled.width; ++x) {
            grey = grey || disabled.At(x, y) == kvwidgets::kDisabledCaptionColor;
            white = white || disabled.At(x, y) == kvwidgets::kCaptionColor;
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(white);
    kvtest::SaveCapture(bar, "widgets-toolbar-separator");
}

// Hiding a button leaves a gap: the toolbar does not close up, and the rectangles of 1 and 3 are
// compared after each call.
TEST_F(Widgets, ShowButtonHidesOneButtonWhileTheOthersKeepTheirPlaces) {
    MakeToolbar(150, 400);
    for (UINT id : {1u, 2u})
        ASSERT_EQ(Add(id), S_OK);
    ASSERT_EQ(toolbar->AddSeparator(), S_OK);
    ASSERT_EQ(Add(3), S_OK);
    const RECT one = Button(1), three = Button(3);
    // The rows build on each other. Button 2 stays hidden through the unknown id and the refused
    // separator until the last row shows it again; hide is TRUE for hiding.
    const struct {
        UINT id;
        BOOL hide;
        HRESULT hr;
        bool twoVisible;
    } calls[] = {{2, TRUE, S_OK, false},
                 {77, TRUE, S_OK, false},
                 {0, TRUE, E_FAIL, false},
                 {2, FALSE, S_OK, true}};
    for (const auto& c : calls) {
        EXPECT_EQ(toolbar->ShowButton(c.id, c.hide), c.hr) << c.id;
        EXPECT_EQ(::IsWindowVisible(toolbar->ButtonWindow(2)) != 0, c.twoVisible) << c.id;
        EXPECT_TRUE(::IsWindowVisible(toolbar->ButtonWindow(1)));
        const RECT nowOne = Button(1), nowThree = Button(3);
        EXPECT_TRUE(::EqualRect(&one, &nowOne) && ::EqualRect(&three, &nowThree)) << c.id;
    }
}

// Passed through the enumeration's LPARAM: button is what to look for, and found stays null if no
// tooltip matches.
struct FindTip {
    HWND button;
    HWND found;
};

// Asks each tooltip window that has exactly one tool for that tool and compares its uId with the
// button's handle. Returning TRUE keeps the enumeration going, even after a match.
BOOL CALLBACK FindTooltip(HWND w, LPARAM l) {
    auto* f = reinterpret_cast<FindTip*>(l);
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && ::SendMessageW(w, TTM_GETTOOLCOUNT, 0, 0) == 1) {
        TOOLINFOW tool{};
        // The control checks cbSize before it fills the structure, so it must be set for each
        // query.
        tool.cbSize = kvwidgets::kToolInfoSize;
        if (::SendMessageW(w, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) &&
            tool.uId == reinterpret_cast<UINT_PTR>(f->button))
            f->found = w;
    }
    return TRUE;
}

// BM_CLICK and the private message are sent, not posted, so the owner has recorded both by the
// time the calls return and no message loop is needed.
TEST_F(Widgets, CommandsAndUnhandledMessagesReachTheOwnersMapAndTooltipsAreRegistered) {
    MakeToolbar(150, 400);
    ASSERT_EQ(Add(41), S_OK);
    ::SendMessageW(toolbar->ButtonWindow(41), BM_CLICK, 0, 0);
    ::SendMessageW(toolbar->m_hWnd, WM_APP + 7, 5, 0);
    ASSERT_EQ(owner.seen.size(), 2u);
    EXPECT_EQ(owner.seen[0].msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(owner.seen[0].id, 41);
    EXPECT_EQ(owner.seen[1].msg, static_cast<UINT>(WM_APP + 7));

    // A null bitmap creates nothing.
    EXPECT_EQ(toolbar->AddButton(kvatl::ModuleInstance(), nullptr, icon.get(), icon.get(), 42,
                                 IDS_TEST_SHORT, IDS_TEST_TIP, CVerticalToolbar::kButton),
              E_FAIL);
    // 5 is neither of the two button kinds, so AddButton refuses it before creating a window.
    EXPECT_EQ(toolbar->AddButton(kvatl::ModuleInstance(), icon.get(), icon.get(), icon.get(), 43,
                                 IDS_TEST_SHORT, IDS_TEST_TIP, 5),
              E_FAIL);
    EXPECT_EQ(toolbar->ButtonWindow(42), nullptr);

    // The button's tooltip: one tool, the button in its parent, by id.
    HWND button = toolbar->ButtonWindow(41);
    HWND tip = nullptr;
    FindTip find{button, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&find));
    tip = find.found;
    ASSERT_TRUE(tip);
    TOOLINFOW tool{};
    tool.cbSize = kvwidgets::kToolInfoSize;
    ASSERT_TRUE(::SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), UINT(TTF_IDISHWND | TTF_SUBCLASS));
    // The tool's hwnd is the button's parent; the button itself is identified by uId.
    EXPECT_EQ(tool.hwnd, toolbar->m_hWnd);
}

// The same eight buttons in a taller client, this time checking the numbers handed to the scroll
// bar as well as the toolbar's own position.
TEST_F(Widgets, EightButtonsInA300HighClientScrollOverTheirWholeHeight) {
    MakeToolbar(200, 300);
    for (UINT id = 1; id <= 8; ++id)
        ASSERT_EQ(Add(id), S_OK);
    SCROLLINFO info{sizeof info, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(toolbar->m_hWnd, SB_VERT, &info));
    EXPECT_EQ(info.nMin, 0);
    // Without a horizontal bar nothing is added to the content height of 8 * 45.
    EXPECT_EQ(info.nMax, 360);
    EXPECT_EQ(info.nPage, 300u);
    ::SendMessageW(toolbar->m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(toolbar->ScrollPosition(), 61) << "360 - 300 + 1";
    ASSERT_TRUE(::GetScrollInfo(toolbar->m_hWnd, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 61) << "the bar shows the content's position";

    // A separator is not a button kind: nothing is added and nothing moves.
    EXPECT_EQ(toolbar->AddButton(kvatl::ModuleInstance(), icon.get(), icon.get(), icon.get(), 9,
                                 IDS_TEST_SHORT, IDS_TEST_TIP, CVerticalToolbar::kSeparator),
              E_FAIL);
    EXPECT_EQ(toolbar->ButtonWindow(9), nullptr);
    EXPECT_EQ(toolbar->ContentHeight(), 360);
}

// A bitmap of one colour, of the icons' size.
kvcom::unique_hbitmap SolidBitmap(COLORREF color) {
    HDC screen = ::GetDC(nullptr);
    // Made compatible with the screen, not with mem: a new memory DC holds a monochrome bitmap and
    // would yield one without colour.
    kvcom::unique_hbitmap bitmap(::CreateCompatibleBitmap(screen, 24, 24));
    HDC mem = ::CreateCompatibleDC(screen);
    // The bitmap has to be deselected again before it is returned, because a bitmap can be
    // selected into only one DC at a time.
    HGDIOBJ old = ::SelectObject(mem, bitmap.get());
    const RECT all{0, 0, 24, 24};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(mem, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

// Red and blue images show which one is drawn, and pixels on the diagonal show where.
TEST_F(Widgets, ACheckedButtonDrawsItsPressedImageOnePixelDownAndRight) {
    MakeToolbar(150, 400);
    const kvcom::unique_hbitmap normal = SolidBitmap(RGB(200, 0, 0));
    const kvcom::unique_hbitmap pressed = SolidBitmap(RGB(0, 0, 200));
    // The red bitmap is both the size and the normal image; only the pressed one differs.
    ASSERT_EQ(toolbar->AddButton(kvatl::ModuleInstance(), normal.get(), normal.get(), pressed.get(),
                                 21, IDS_TEST_SHORT, IDS_TEST_TIP, CVerticalToolbar::kButton),
              S_OK);
    // The icon is centred in the button's 39-pixel square: 7 .. 30 when up.
    const struct {
        BOOL down;
        COLORREF image;
        // From (39 - 24) / 2 = 7 the 24 pixels reach 30; pressed, both ends move by one. The third
        // row checks that releasing undoes the shift.
        int first, last; // the image's first and last pixel on the diagonal
    } states[] = {{FALSE, RGB(200, 0, 0), 7, 30},
                  {TRUE, RGB(0, 0, 200), 8, 31},
                  {FALSE, RGB(200, 0, 0), 7, 30}};
    for (const auto& st : states) {
        SCOPED_TRACE(st.down ? "checked" : "not checked");
        ASSERT_EQ(toolbar->SetButtonDown(21, st.down), S_OK);
        const kvtest::Capture shot = kvtest::CaptureWindow(toolbar->ButtonWindow(21));
        // The pixels just outside both ends must show the background, which fixes the image's size
        // as well as its position.
        EXPECT_EQ(shot.At(st.first - 1, st.first - 1), kvwidgets::kToolbarColor);
        EXPECT_EQ(shot.At(st.first, st.first), st.image);
        EXPECT_EQ(shot.At(st.last, st.last), st.image);
        EXPECT_EQ(shot.At(st.last + 1, st.last + 1), kvwidgets::kToolbarColor);
    }
}

// The second press of a double click arrives as WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN, and it
// has to count as a full click too.
TEST_F(Widgets, ADoubleClickGivesTwoCommands) {
    MakeToolbar(150, 400);
    ASSERT_EQ(Add(31), S_OK);
    HWND button = toolbar->ButtonWindow(31);
    // A point inside the button for all four messages. They are posted, so nothing happens until
    // PumpUntil dispatches them in this order.
    const LPARAM at = MAKELPARAM(10, 10);
    ::PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(button, WM_LBUTTONUP, 0, at);
    ::PostMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageW(button, WM_LBUTTONUP, 0, at);
    auto commands = [&] {
        int n = 0;
        for (const Owner::Seen& seen : owner.seen)
            n += seen.msg == WM_COMMAND && seen.id == 31;
        return n;
    };
    EXPECT_TRUE(kvtest::PumpUntil([&] { return commands() >= 2; }, 5000));
    // The wait above ends at two or more, so the exact count is checked separately.
    EXPECT_EQ(commands(), 2);
}

// A command whose handler lays the toolbar out again (a view switch in the
// clicked button's own sequence): the clicked button goes while its click is
// still being handled, and the click returns into a live object; the new
// buttons work, and a later removal frees what was kept.
TEST_F(Widgets, AButtonRemovedByItsOwnClickOutlivesTheClick) {
    MakeToolbar(150, 400);
    ASSERT_EQ(Add(41), S_OK);
    ASSERT_EQ(Add(42), S_OK);
    HWND clicked = toolbar->ButtonWindow(41);
    bool removedInside = false;
    // Runs inside the click on button 41, with the button's message handler still on the call
    // stack. Other ids return at once.
    owner.onCommand = [&](WORD id) {
        if (id != 41)
            return;
        toolbar->RemoveAllButtons();
        // The handle is tested inside the handler, since only here does it show that the window
        // went before the click had finished.
        removedInside = !::IsWindow(clicked);
        // New buttons take the memory the old ones would have given back.
        for (UINT k = 0; k < 8; ++k)
            Add(60 + k);
    };
    ::SendMessageW(clicked, BM_CLICK, 0, 0);
    EXPECT_TRUE(removedInside) << "the clicked button's window went inside its click";
    // The old object may still sit in m_retired, but lookups search the live list only.
    EXPECT_EQ(toolbar->ButtonWindow(41), nullptr);
    ASSERT_NE(toolbar->ButtonWindow(60), nullptr);
    // The handler refers to this test's local variables, while owner belongs to the fixture and
    // lives on through TearDown.
    owner.onCommand = nullptr;
    ::SendMessageW(toolbar->ButtonWindow(60), BM_CLICK, 0, 0);
    ASSERT_FALSE(owner.seen.empty());
    EXPECT_EQ(owner.seen.back().id, 60);
    // No click is in progress now, so DestroyItems finds nothing that still has to be kept.
    toolbar->RemoveAllButtons();
    EXPECT_EQ(toolbar->ButtonWindow(60), nullptr);
}

// Rows of a button's capture with caption ink (the caption's white).
std::vector<bool> InkRows(const kvtest::Capture& shot) {
    // One flag per pixel row, all false at first; a single white pixel right of the icon sets its
    // row.
    std::vector<bool> rows(static_cast<std::size_t>(shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 42; x < shot.width; ++x)
            if (shot.At(x, y) == kvwidgets::kCaptionColor)
                rows[static_cast<std::size_t>(y)] = true;
    return rows;
}

// Both buttons are equally wide, so the difference in rows comes from the captions alone.
TEST_F(Widgets, ACaretBreaksTheCaptionOnlyWhenOneLineIsTooWide) {
    MakeToolbar(150, 400);
    ASSERT_EQ(Add(1, IDS_TEST_TWO_WORDS), S_OK);
    ASSERT_EQ(Add(2, IDS_TEST_FITS), S_OK);
    const std::vector<bool> two = InkRows(kvtest::CaptureWindow(toolbar->ButtonWindow(1)));
    const std::vector<bool> one = InkRows(kvtest::CaptureWindow(toolbar->ButtonWindow(2)));
    // Looks at rows from up to but not including to, and stops at the capture's end if that comes
    // first.
    auto any = [](const std::vector<bool>& rows, int from, int to) {
        for (int y = from; y < to && y < static_cast<int>(rows.size()); ++y)
            if (rows[static_cast<std::size_t>(y)])
                return true;
        return false;
    };
    // In a button 39 pixels high these are the top 12 and the bottom 13 rows; a single centred
    // line would leave both empty.
    EXPECT_TRUE(any(two, 0, 12) && any(two, 26, 39)) << "two lines, above and below the middle";
    // Together with the check below this leaves rows 10, 11, 28 and 29 open, so the line may sit
    // slightly higher or lower.
    EXPECT_TRUE(any(one, 12, 28));
    EXPECT_FALSE(any(one, 0, 10) || any(one, 30, 39)) << "one centred line";
}

// Watches the menu button's menu from a timer the menu's own loop serves:
// where it opens, then how soon it closes once the pointer has left.
struct MenuWatch {
    HWND button = nullptr;
    RECT opened{};
    // The flags are set in this order: the menu was seen, the pointer was moved away, the menu was
    // gone.
    bool seen = false, left = false, closed = false;
    std::chrono::steady_clock::time_point leftAt{};
    // Stays -1 until the menu has closed.
    long closedAfterMs = -1;
};
// A timer callback gets no pointer of the caller's, so the watch is reached through this global.
// It must be set for as long as the timer runs.
MenuWatch* g_watch = nullptr;

// #32768 is the window class of popup menus. A menu window that exists but is hidden counts as not
// open.
HWND OpenMenuWindow() {
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

void CALLBACK WatchMenu(HWND, UINT, UINT_PTR, DWORD) {
    MenuWatch& w = *g_watch;
    HWND menu = OpenMenuWindow();
    // Only the first sighting records the place and moves the pointer. The closing is looked for
    // in the other branch, so it is noticed on a later tick at the earliest.
    if (!w.seen && menu) {
        w.seen = true;
        ::GetWindowRect(menu, &w.opened);
        // Away from both the button and the menu.
        ::SetCursorPos(w.opened.right + 200, w.opened.bottom + 100);
        w.left = true;
        w.leftAt = std::chrono::steady_clock::now();
    } else if (w.left && !w.closed && !menu) {
        w.closed = true;
        // Measured at a timer tick, so it can exceed the real closing time by about one timer
        // period.
        w.closedAfterMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - w.leftAt)
                                                .count());
    }
}

TEST_F(Widgets, AMenuButtonOpensAtItsRightEdgeAndClosesOnceThePointerLeaves) {
    MakeToolbar(150, 400);
    ASSERT_EQ(toolbar->AddButton(kvatl::ModuleInstance(), icon.get(), icon.get(), icon.get(), 51,
                                 IDS_TEST_SHORT, IDS_TEST_TIP, CVerticalToolbar::kMenuButton),
              S_OK);
    HMENU menu = toolbar->ButtonMenu(51);
    // The menu exists before it is ever opened, so the test can fill it here.
    ASSERT_TRUE(menu);
    ::AppendMenuW(menu, MF_STRING, 901, L"First");
    ::AppendMenuW(menu, MF_STRING, 902, L"Second");
    HWND button = toolbar->ButtonWindow(51);
    // Screen coordinates, which SetCursorPos takes and which the menu's rectangle is compared in.
    RECT r{};
    ::GetWindowRect(button, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    MenuWatch watch;
    watch.button = button;
    g_watch = &watch;
    // Without a window the id passed in is ignored; KillTimer needs the one returned here.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, WatchMenu);
    ::PostMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The posted mouse move is dispatched in here, and the timer goes on ticking while the menu is
    // open.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return watch.closed; }, 5000));
    ::KillTimer(nullptr, timer);
    // Cleared only after the timer is stopped, because WatchMenu uses the pointer without a check.
    g_watch = nullptr;
    ASSERT_TRUE(watch.seen) << "the menu opened on the pointer's arrival";
    // The menu's top left corner sits on the button's top right corner.
    EXPECT_EQ(watch.opened.left, r.right);
    EXPECT_EQ(watch.opened.top, r.top);
    EXPECT_TRUE(watch.closed);
    // One period of the check, with room for a loaded machine's dispatch.
    EXPECT_LE(watch.closedAfterMs, 250 + 150) << watch.closedAfterMs << " ms";
}

// Needs no toolbar: the button is a child of the frame, which reflects its draw requests.
TEST_F(Widgets, ARoundButtonDrawsItsDisabledImageEvenWhileHeld) {
    kvwidgets::CRoundButton round;
    ASSERT_EQ(round.Create(frame.m_hWnd, 300), S_OK);
    ASSERT_EQ(round.SetBitmaps(IDB_TEST_NORMAL, IDB_TEST_PRESSED, IDB_TEST_DISABLED), S_OK);
    RECT r{};
    ::GetWindowRect(round.m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 24);
    EXPECT_EQ(r.bottom - r.top, 20);
    round.SetPosition(300, 200);
    EXPECT_EQ(ChildRect(frame.m_hWnd, round.m_hWnd).left, 300);
    // 300 plus the width of 24 measured above.
    EXPECT_EQ(ChildRect(frame.m_hWnd, round.m_hWnd).right, 324) << "moved, not resized";

    // Each image has its own colour: green for normal, blue for pressed, red for disabled. The
    // third row sets both conditions at once, and red has to win over blue.
    const struct {
        const char* what;
        BOOL held, enabled;
        COLORREF color;
    } states[] = {{"normal", FALSE, TRUE, RGB(0, 200, 0)},
                  {"held", TRUE, TRUE, RGB(0, 0, 200)},
                  {"disabled and held", TRUE, FALSE, RGB(200, 0, 0)},
                  {"disabled", FALSE, FALSE, RGB(200, 0, 0)}};
    // BM_SETSTATE only switches the pressed look on or off and causes no click. Each row sets both
    // states, so none depends on the row before it.
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        ::EnableWindow(round.m_hWnd, s.enabled);
        ::SendMessageW(round.m_hWnd, BM_SETSTATE, s.held, 0);
        const kvtest::Capture shot = kvtest::CaptureWindow(round.m_hWnd);
        // A point well inside the 24 by 20 button, away from its edges.
        EXPECT_EQ(shot.At(10, 10), s.color);
    }
    ::DestroyWindow(round.m_hWnd);
}

} // namespace
