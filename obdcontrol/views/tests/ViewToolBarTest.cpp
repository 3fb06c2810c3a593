// The view's caption font; the tool bar's caption line-break rule, its
// scrolling when the buttons do not fit, an empty menu button, the ids it
// does not have; and its bookkeeping when memory runs out: a button or
// separator that could not be made or recorded is not reported as added,
// leaves no window behind and takes no room.
#include "ViewFont.h"
#include "ViewToolBar.h"

#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

using namespace obdcontrol;

using namespace viewstest;

namespace {

// Fails the n-th allocation of the test thread from now (0: none).
thread_local int failAfter = 0;
thread_local bool failed = false;

} // namespace

void* operator new(std::size_t size) {
    if (failAfter > 0 && --failAfter == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(CaptionFont, EveryCallGivesTheSameFontUntilItIsDeleted) {
    CCaptionFont font;
    HFONT first = font.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(font.Get(), first);
    EXPECT_EQ(font.Get(), first);
    LOGFONTW lf{};
    ASSERT_EQ(::GetObjectW(first, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, L"Verdana");
    font.Delete();
    EXPECT_NE(font.Get(), nullptr);
}

class ToolBar : public ::testing::Test {
protected:
    void SetUp() override {
        pressed =
            static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(231),
                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        normal =
            static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(232),
                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(pressed, nullptr);
        ASSERT_NE(normal, nullptr);
    }
    void TearDown() override {
        ::DeleteObject(pressed);
        ::DeleteObject(normal);
    }
    static int ChildrenWithId(HWND bar, int id) {
        int n = 0;
        for (HWND w = ::GetWindow(bar, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            n += ::GetDlgCtrlID(w) == id;
        return n;
    }
    static int Children(HWND bar) {
        int n = 0;
        for (HWND w = ::GetWindow(bar, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            ++n;
        return n;
    }

    HostWindow host{300, 400};
    OwnerRecorder owner;
    HBITMAP pressed = nullptr, normal = nullptr;
};

// Every allocation of the second add fails in turn: the add either
// succeeds in full or reports its failure and leaves the bar as it was.
TEST_F(ToolBar, AButtonThatCouldNotBeRecordedIsNotReportedAsAdded) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    {
        // The window classes are registered before any allocation fails.
        CViewToolBar warm(&owner);
        ASSERT_NE(warm.CreateBar(host.get()), nullptr);
        ASSERT_EQ(warm.AddButton(module, pressed, normal, 1, 512, 129, CViewToolBar::kButton),
                  S_OK);
        ASSERT_EQ(warm.AddButton(module, pressed, normal, 2, 512, 129, CViewToolBar::kMenuButton),
                  S_OK);
    }
    for (int kind : {CViewToolBar::kButton, CViewToolBar::kMenuButton, CViewToolBar::kSeparator}) {
        bool reachedTheEnd = false;
        int failures = 0;
        for (int n = 1; n < 400 && !reachedTheEnd; ++n) {
            CViewToolBar bar(&owner);
            ASSERT_NE(bar.CreateBar(host.get()), nullptr);
            ::MoveWindow(bar.m_hWnd, 0, 0, 150, 400, TRUE);
            ASSERT_EQ(bar.AddButton(module, pressed, normal, 108, 512, 129, 0), S_OK);
            const int childrenBefore = Children(bar.m_hWnd);
            failed = false;
            failAfter = n;
            HRESULT hr = kind == CViewToolBar::kSeparator
                             ? bar.AddSeparator()
                             : bar.AddButton(module, pressed, normal, 207, 515, 133, kind);
            failAfter = 0;
            reachedTheEnd = !failed;
            failures += failed ? 1 : 0;
            const bool added = SUCCEEDED(hr);
            if (kind == CViewToolBar::kSeparator) {
                EXPECT_EQ(bar.ContentHeight(), added ? 43 + 8 : 43) << "allocation " << n;
                EXPECT_EQ(Children(bar.m_hWnd), childrenBefore + (added ? 1 : 0))
                    << "allocation " << n;
            } else {
                EXPECT_EQ(bar.HasButton(207) != FALSE, added)
                    << "kind " << kind << " allocation " << n;
                EXPECT_EQ(ChildrenWithId(bar.m_hWnd, 207), added ? 1 : 0)
                    << "kind " << kind << " allocation " << n;
                EXPECT_EQ(bar.ContentHeight(), added ? 86 : 43)
                    << "kind " << kind << " allocation " << n;
            }
            // The next button takes the place right under the first.
            ASSERT_EQ(bar.AddButton(module, pressed, normal, 109, 134, 135, 0), S_OK);
            HWND next = ::GetDlgItem(bar.m_hWnd, 109);
            const int expectedTop = !added                             ? 1 + 43
                                    : kind == CViewToolBar::kSeparator ? 38 + 7
                                                                       : 1 + 86;
            EXPECT_EQ(PlaceOf(next).top, expectedTop) << "kind " << kind << " allocation " << n;
            bar.RemoveAllButtons();
        }
        EXPECT_TRUE(reachedTheEnd) << "kind " << kind;
        EXPECT_GT(failures, 0) << "kind " << kind;
    }
}

// "Vehicle^Info": one line where "Vehicle Info" fits, two where it does
// not; a caret that is the first character never splits.
TEST(ToolBarCaption, SplitsAtTheCaretOnlyWhenOneLineIsTooWide) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT font = CreateCaptionFont();
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE one{};
    ::GetTextExtentPoint32W(dc, L"Vehicle Info", 12, &one);
    struct Case {
        const wchar_t* caption;
        int width;
        int lines;
    };
    const Case cases[] = {
        {L"Vehicle^Info", one.cx + 10, 1},
        {L"Vehicle^Info", one.cx - 10, 2},
        {L"^Vehicle Info", one.cx - 10, 1},
        {L"Back", 10, 1},
    };
    for (const Case& c : cases) {
        const RECT area{40, 0, 40 + c.width, 38};
        EXPECT_EQ(DrawToolBarCaption(dc, CWString(std::wstring(c.caption)), area, 38), c.lines)
            << "width " << c.width;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
}

// Nine buttons and a separator in a client area 300 pixels high: content
// 9 x 43 + 8 = 395, the bar shown with page 300 and a position of at most 96.
TEST_F(ToolBar, ScrollsWhenTheButtonsDoNotFit) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    CViewToolBar bar(&owner);
    ASSERT_NE(bar.CreateBar(host.get()), nullptr);
    ::MoveWindow(bar.m_hWnd, 0, 0, 150, 300, TRUE);
    RECT client{};
    ::GetClientRect(bar.m_hWnd, &client);
    const int h = client.bottom;
    for (UINT id = 300; id < 309; ++id) {
        ASSERT_EQ(bar.AddButton(module, pressed, normal, id, 512, 129, 0), S_OK);
        if (id == 300)
            ASSERT_EQ(bar.AddSeparator(), S_OK);
    }
    EXPECT_EQ(bar.ContentHeight(), 395);
    ::MoveWindow(bar.m_hWnd, 0, 0, 150, 300 + (300 - h), TRUE);
    EXPECT_TRUE(bar.ScrollBarShown());
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(bar.m_hWnd, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 395);
    EXPECT_EQ(si.nPage, 300u);
    ::SendMessageW(bar.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(bar.ScrollPosition(), 96);
    ::SendMessageW(bar.m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(bar.ScrollPosition(), 91);
    ::SendMessageW(bar.m_hWnd, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(bar.ScrollPosition(), 0);
    // Room for all of them: no bar, position 0.
    ::MoveWindow(bar.m_hWnd, 0, 0, 150, 500, TRUE);
    EXPECT_FALSE(bar.ScrollBarShown());
    EXPECT_EQ(bar.ScrollPosition(), 0);
}

TEST_F(ToolBar, EmptyMenuButtonOpensNothingAndUnknownIdsChangeNothing) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    CViewToolBar bar(&owner);
    ASSERT_NE(bar.CreateBar(host.get()), nullptr);
    ::MoveWindow(bar.m_hWnd, 0, 0, 150, 300, TRUE);
    ASSERT_EQ(bar.AddButton(module, pressed, normal, 207, 515, 133, CViewToolBar::kMenuButton),
              S_OK);
    ASSERT_EQ(bar.AddSeparator(), S_OK);
    ASSERT_EQ(bar.AddButton(module, pressed, normal, 108, 512, 129, 7), E_FAIL);
    EXPECT_EQ(bar.ContentHeight(), 43 + 8);
    owner.Clear();
    ::SendMessageW(::GetDlgItem(bar.m_hWnd, 207), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump(100);
    EXPECT_FALSE(bar.IsMenuOpen());
    EXPECT_EQ(owner.Count(kMenuClosedMessage, 9), 0);
    EXPECT_EQ(bar.EnableButton(999, FALSE), S_OK);
    EXPECT_EQ(bar.SetButtonChecked(999, TRUE), S_OK);
    EXPECT_EQ(bar.ShowButton(999, TRUE), S_OK);
    EXPECT_FALSE(bar.HasButton(999));
    // Id 0 names the separator first: refused.
    EXPECT_EQ(bar.EnableButton(0, TRUE), E_FAIL);
    EXPECT_EQ(bar.SetButtonMenu(nullptr, 999, ::CreatePopupMenu()), E_FAIL);
}

} // namespace
