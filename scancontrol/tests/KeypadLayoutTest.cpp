// The live screen view's layout from its page size: which scroll bars it
// needs, the canvas and where the panels go.
#include "scancontrol/KeypadLayout.h"

#include <gtest/gtest.h>

namespace {

using scan::ComputeKeypadLayout;
using scan::KeypadLayout;

constexpr int V = 17;
constexpr int B = 17;

struct Case {
    int width, height;
    bool vertical, horizontal;
    int canvasWidth, canvasHeight, layoutHeight;
};

TEST(KeypadLayout, ChoosesTheScrollBarsAndCanvasFromThePage) {
    const Case cases[] = {
        {1200, 800, false, false, 1200, 800, 800},
        // At least 592 high and its height plus 269 wide: no bars.
        {900, 600, false, false, 900, 600, 600},
        {1000, 500, true, false, 1000, 592, 592},
        // One pixel of vertical travel; the panels laid out above the bar.
        {800, 600, true, true, 601 - B + 269, 601, 601 - B},
        {800, 700, false, true, (700 - B) + 269, 700, 700 - B},
    };
    for (const Case& c : cases) {
        const KeypadLayout k = ComputeKeypadLayout(c.width, c.height, false, false, V, B);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ASSERT_TRUE(k.valid);
        EXPECT_EQ(c.vertical, k.vertical);
        EXPECT_EQ(c.horizontal, k.horizontal);
        EXPECT_EQ(c.canvasWidth, k.canvasWidth);
        EXPECT_EQ(c.canvasHeight, k.canvasHeight);
        EXPECT_EQ(c.layoutHeight, k.layoutHeight);
        EXPECT_EQ(0, k.screenSize % 160);
        EXPECT_LE(k.screenSize, k.screenWidth);
    }
}

TEST(KeypadLayout, AWidePageShowsTheScreenAtZoomFourBesideACentredFace) {
    const KeypadLayout k = ComputeKeypadLayout(1200, 800, false, false, V, B);
    EXPECT_EQ(728, k.screenWidth);
    EXPECT_EQ(640, k.screenSize);
    EXPECT_EQ(460, k.keypadPanel.width());
    EXPECT_EQ(k.keypadPanel.left + (460 - 329) / 2, k.faceX);
    EXPECT_EQ((800 - 592) / 2, k.faceY);
    // The caption strip under the screen, its clock the right-most 112 pixels.
    EXPECT_EQ(316, k.strip.width());
    EXPECT_EQ(k.strip.right, k.clock.right);
    EXPECT_EQ(112, k.clock.width());
    EXPECT_EQ(6, k.lamps.left);
    EXPECT_EQ(800 - 34, k.lamps.top);
    EXPECT_EQ(728 + 6, k.lamps.right);
    EXPECT_EQ(800 - 6, k.lamps.bottom);
}

TEST(KeypadLayout, DoesNotDependOnTheBarsShownBefore) {
    // The page is the client area plus the bars it shows now.
    const KeypadLayout fresh = ComputeKeypadLayout(1000, 500, false, false, V, B);
    const KeypadLayout again = ComputeKeypadLayout(1000 - V, 500, true, false, V, B);
    const KeypadLayout both = ComputeKeypadLayout(1000 - V, 500 - B, true, true, V, B);
    for (const KeypadLayout* k : {&again, &both}) {
        EXPECT_EQ(fresh.canvasHeight, k->canvasHeight);
        EXPECT_EQ(fresh.vertical, k->vertical);
        EXPECT_EQ(fresh.faceX, k->faceX);
    }
}

TEST(KeypadLayout, APageWithoutRoomIsNotLaidOut) {
    EXPECT_FALSE(ComputeKeypadLayout(V, 400, false, false, V, B).valid);
    EXPECT_FALSE(ComputeKeypadLayout(400, B, false, false, V, B).valid);
}

TEST(KeypadLayout, KeepsTheScrollPositionWithinTheTravel) {
    EXPECT_EQ(0, scan::KeepScrollPosition(50, false, 592, 500));
    EXPECT_EQ(50, scan::KeepScrollPosition(50, true, 592, 500));
    EXPECT_EQ(93, scan::KeepScrollPosition(400, true, 592, 500));
}

} // namespace
