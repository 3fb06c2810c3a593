// The view's caption font and the tool bar's bookkeeping when memory runs
// out: a button or separator that could not be made or recorded is not
// reported as added, leaves no window behind and takes no room.
#include "ViewFont.h"
#include "ViewToolBar.h"

#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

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
    obdviews::CCaptionFont font;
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

class ToolBarOutOfMemory : public ::testing::Test {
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
TEST_F(ToolBarOutOfMemory, AButtonThatCouldNotBeRecordedIsNotReportedAsAdded) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    for (int kind : {CViewToolBar::kButton, CViewToolBar::kMenuButton, CViewToolBar::kSeparator}) {
        bool reachedTheEnd = false;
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
    }
}

} // namespace
