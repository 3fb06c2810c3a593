// The animation in a bitmap static of a test window, with the views' own
// GIF resources: its thread draws frames until Stop, which returns only once
// the thread has ended (nothing is drawn after it, also when the canvas goes
// at once); destroying the window ends the thread; other pictures are still.
#include "GifAnimation.h"
#include "ViewIds.h"

#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace obdcontrol;

using namespace viewstest;

namespace {

class GifAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 5, 5, 10,
                                    10, host.get(), nullptr, nullptr, nullptr);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(animation.SubclassWindow(picture));
    }
    void TearDown() override {
        if (::IsWindow(picture))
            ::DestroyWindow(picture);
    }
    SIZE SizeOf(HWND w) const {
        RECT rc{};
        ::GetWindowRect(w, &rc);
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }

    HostWindow host{200, 100};
    HWND picture = nullptr;
    CGifAnimation animation;
};

TEST_F(GifAnimationTest, StopEndsTheThreadBeforeItReturnsAndPlayGoesOnFromTheSameFrame) {
    ASSERT_TRUE(animation.LoadResource(MAKEINTRESOURCEW(IDR_GIF_LIVE), L"GIF"));
    EXPECT_EQ(SizeOf(picture).cx, 25);
    EXPECT_EQ(SizeOf(picture).cy, 20);
    EXPECT_EQ(animation.FrameCount(), 8u);
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(animation.Play());
        EXPECT_TRUE(animation.HasThread());
        const std::uint32_t before = animation.FramesDrawn();
        ASSERT_TRUE(PumpUntil([&] { return animation.FramesDrawn() >= before + 2; }, 10000))
            << "round " << round;
        animation.Stop();
        EXPECT_FALSE(animation.HasThread());
        EXPECT_FALSE(animation.IsRunning());
        const std::uint32_t stopped = animation.FramesDrawn();
        const std::size_t frame = animation.CurrentFrame();
        Pump(500);
        EXPECT_EQ(animation.FramesDrawn(), stopped) << "drawn after Stop, round " << round;
        EXPECT_EQ(animation.CurrentFrame(), frame);
    }
    // Stop and the canvas going at once, many times in a row.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(animation.LoadResource(MAKEINTRESOURCEW(IDR_GIF_PROGRESS), L"GIF"));
        animation.Play();
        animation.Unload();
        EXPECT_FALSE(animation.HasThread());
        EXPECT_FALSE(animation.IsRunning());
    }
    // Stop without a thread only resets.
    animation.Stop();
    EXPECT_FALSE(animation.HasThread());
}

TEST_F(GifAnimationTest, DestroyingThePictureWhilePlayingEndsTheThread) {
    ASSERT_TRUE(animation.LoadResource(MAKEINTRESOURCEW(IDR_GIF_PROGRESS), L"GIF"));
    EXPECT_EQ(SizeOf(picture).cx, 400);
    EXPECT_EQ(SizeOf(picture).cy, 6);
    animation.Play();
    ASSERT_TRUE(PumpUntil([&] { return animation.FramesDrawn() >= 1; }, 10000));
    ::DestroyWindow(picture);
    EXPECT_FALSE(animation.HasThread());
    EXPECT_FALSE(animation.IsRunning());
}

// A 4 x 3 bitmap file in memory: not a GIF, shown still at its own size.
TEST_F(GifAnimationTest, OtherPicturesAreShownStillWithoutAThread) {
    std::vector<BYTE> file(54 + 12 * 3);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(file.size());
    fh.bfOffBits = 54;
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof bh;
    bh.biWidth = 4;
    bh.biHeight = 3;
    bh.biPlanes = 1;
    bh.biBitCount = 24;
    std::memcpy(file.data(), &fh, sizeof fh);
    std::memcpy(file.data() + sizeof fh, &bh, sizeof bh);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, file.size());
    ASSERT_NE(block, nullptr);
    std::memcpy(::GlobalLock(block), file.data(), file.size());
    ::GlobalUnlock(block);
    const BOOL loaded = animation.Load(block, static_cast<DWORD>(file.size()));
    ::GlobalFree(block);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(SizeOf(picture).cx, 4);
    EXPECT_EQ(SizeOf(picture).cy, 3);
    EXPECT_TRUE(animation.Play());
    EXPECT_FALSE(animation.HasThread());
}

} // namespace
