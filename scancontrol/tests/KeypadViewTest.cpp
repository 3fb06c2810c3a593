// The live screen view on its own in a test owner window under Xvfb: the
// clock's invalidation by the second and the fast path of a changed screen
// cell, which only the live layout draws.
#include "VciKeypadView.h"

#include "scancontrol/ScanMessages.h"

#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TestOwner : public scan::KeypadOwner {
public:
    int KeypadOption() const override { return 0; }
    int ToolbarState() const override { return 0; }
    SYSTEMTIME RecordTime() const override { return SYSTEMTIME{2024, 3, 0, 5, 14, 30, 15, 0}; }
    HCURSOR KeyCursor() const override { return nullptr; }
    void KeyDown(int key) override { downs.push_back(key); }
    void KeyUp(int) override {}
    void ViewContextMenu(POINT) override {}
    std::vector<int> downs;
};

class KeypadView : public ::testing::Test {
protected:
    void SetUp() override {
        frame = ::CreateWindowExW(0, L"STATIC", L"view owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                  0, 1240, 860, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, frame);
        shared = std::make_shared<scan::ScanShared>();
        view = std::make_unique<scan::CVciKeypadView>(owner, shared);
        ASSERT_TRUE(view->Create(frame, RECT{0, 0, 1200, 800}, 100));
        ASSERT_TRUE(view->Initialize());
        kvtest::PumpFor(50);
    }
    void TearDown() override {
        view.reset();
        if (frame)
            ::DestroyWindow(frame);
    }
    void goLive() {
        view->SetLive();
        view->SetConnected(true);
        view->ShowLiveLayout(true);
        ::UpdateWindow(view->Window());
    }
    // What the window shows now, read from the screen without repainting.
    COLORREF shown(int x, int y) {
        HDC dc = ::GetDC(view->Window());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(view->Window(), dc);
        return c;
    }
    bool pendingUpdate(RECT* where = nullptr) {
        RECT r{};
        const bool pending = ::GetUpdateRect(view->Window(), &r, FALSE) != FALSE;
        if (where)
            *where = r;
        return pending;
    }

    HWND frame = nullptr;
    TestOwner owner;
    std::shared_ptr<scan::ScanShared> shared;
    std::unique_ptr<scan::CVciKeypadView> view;
};

TEST_F(KeypadView, RefreshingTheClockTwiceInOneSecondInvalidatesTheClockOnce) {
    goLive();
    view->RefreshClock();
    auto second = [] {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        return now.wSecond;
    };
    bool checked = false;
    for (int attempt = 0; attempt < 5 && !checked; ++attempt) {
        // Just after a second turns, both calls fall in the next one.
        const WORD last = second();
        ASSERT_TRUE(kvtest::PumpUntil([&] { return second() != last; }));
        ::ValidateRect(view->Window(), nullptr);
        const WORD before = second();
        view->RefreshClock();
        RECT box{};
        const bool first = pendingUpdate(&box);
        ::ValidateRect(view->Window(), nullptr);
        view->RefreshClock();
        const bool again = pendingUpdate();
        if (second() != before)
            continue;
        checked = true;
        EXPECT_TRUE(first);
        EXPECT_FALSE(again);
        // The right-most 112 pixels of the 20-pixel strip under the screen.
        EXPECT_EQ(112, box.right - box.left);
        EXPECT_EQ(20, box.bottom - box.top);
    }
    ASSERT_TRUE(checked);

    // Idle, the clock is not the view's business.
    view->SetConnected(false);
    ::UpdateWindow(view->Window());
    const WORD last = second();
    ASSERT_TRUE(kvtest::PumpUntil([&] { return second() != last; }));
    ::ValidateRect(view->Window(), nullptr);
    view->RefreshClock();
    EXPECT_FALSE(pendingUpdate());
}

TEST_F(KeypadView, AChangedCellIsDrawnAtOnceOnlyWhileLive) {
    // LW 728 at 1200 x 800: the screen at zoom 4 from (50, 50).
    constexpr int kX = 50, kY = 50, kZoom = 4;
    {
        std::lock_guard<scan::CVciScreenStore> guard(shared->screen);
        shared->screen.writeCell(0, 0, 0x00);
    }
    ::UpdateWindow(view->Window());
    const COLORREF idle = shown(kX + 2, kY + 2);
    EXPECT_EQ(scan::CVciKeypadView::kIdleBackground, idle);
    {
        std::lock_guard<scan::CVciScreenStore> guard(shared->screen);
        shared->screen.writeCell(0, 0, 0xFF);
    }
    ::SendMessageW(view->Window(), scan::kMsgScreenCell, 0 << 16 | 0 << 8 | 0xFF, 0);
    EXPECT_EQ(idle, shown(kX + 2, kY + 2)) << "the idle picture stays";

    goLive();
    ASSERT_EQ(RGB(0, 0, 0), shown(kX + 2, kY + 2)) << "the paint renders the store";
    EXPECT_EQ(RGB(255, 255, 255), shown(kX + 2, kY + kZoom + 2));
    // Line 3, column 2 written with no repaint asked: only 1127 shows it.
    {
        std::lock_guard<scan::CVciScreenStore> guard(shared->screen);
        shared->screen.writeCell(3, 2, 0x80);
    }
    const int cellX = kX + 2 * 8 * kZoom, cellY = kY + 3 * kZoom;
    EXPECT_EQ(RGB(255, 255, 255), shown(cellX + 1, cellY + 1));
    ::SendMessageW(view->Window(), scan::kMsgScreenCell, 3 << 16 | 2 << 8 | 0x80, 0);
    EXPECT_FALSE(pendingUpdate());
    EXPECT_EQ(RGB(0, 0, 0), shown(cellX + 1, cellY + 1));
    EXPECT_EQ(RGB(255, 255, 255), shown(cellX + kZoom + 1, cellY + 1));
    // A cell outside the screen is ignored.
    ::SendMessageW(view->Window(), scan::kMsgScreenCell, 160 << 16 | 0 << 8 | 0xFF, 0);
    ::SendMessageW(view->Window(), scan::kMsgScreenCell, 0 << 16 | 20 << 8 | 0xFF, 0);
    EXPECT_EQ(RGB(255, 255, 255), shown(kX + 2, kY + 160 * kZoom - 2));
}

} // namespace
