// The GIF block walk of the views' animation: which data is a GIF, how its
// images are counted and cut out one by one with their place, delay and
// disposal, where a broken block stops the walk, and how long a frame rests.
#include "GifBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using obdcontrol::CGifBlocks;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Word(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// GIF89a with a two-colour global table and the given blocks after it.
Bytes Header(int w, int h) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Word(b, w);
    Word(b, h);
    b.insert(b.end(), {0x80, 0, 0});             // global table of 2 colours
    b.insert(b.end(), {0, 0, 0, 255, 255, 255}); // the table
    return b;
}

void Control(Bytes& b, int delay, int disposal) {
    b.insert(b.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(disposal << 2)});
    Word(b, delay);
    b.insert(b.end(), {0, 0});
}

void Image(Bytes& b, int left, int top, int w, int h) {
    b.push_back(0x2C);
    Word(b, left);
    Word(b, top);
    Word(b, w);
    Word(b, h);
    b.push_back(0);
    b.insert(b.end(), {2, 2, 0x4C, 0x01, 0}); // code size, one sub-block, end
}

void Comment(Bytes& b) {
    b.insert(b.end(), {0x21, 0xFE, 3, 'a', 'b', 'c', 0});
}

} // namespace

TEST(GifBlocks, OnlyTheGifSignatureWithAKnownVersionIsAGif) {
    const struct {
        Bytes data;
        bool gif;
    } cases[] = {
        {Header(4, 4), true},
        {{'G', 'I', 'F', '8', '7', 'a', 4, 0, 4, 0, 0, 0, 0}, true},
        {{'G', 'I', 'F', '9', '0', 'a', 4, 0, 4, 0, 0, 0, 0}, false},
        {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {{'G', 'I', 'F'}, false},
    };
    for (const auto& c : cases) {
        CGifBlocks gif(c.data.data(), c.data.size());
        EXPECT_EQ(gif.IsGif(), c.gif);
    }
}

TEST(GifBlocks, FramesAreCutOutWithPlaceDelayAndDisposal) {
    Bytes b = Header(25, 20);
    Comment(b);
    Control(b, 35, 0);
    Comment(b); // blocks between the control extension and its image belong to the frame
    Image(b, 0, 0, 25, 20);
    Control(b, 20, 1);
    Image(b, 3, 4, 10, 6);
    Image(b, 1, 2, 3, 4); // no control extension
    b.push_back(0x3B);
    CGifBlocks gif(b.data(), b.size());
    EXPECT_EQ(gif.ScreenWidth(), 25);
    EXPECT_EQ(gif.ScreenHeight(), 20);
    EXPECT_EQ(gif.CountImages(), 3);
    const auto frames = gif.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].delay, 35);
    EXPECT_EQ(frames[0].disposal, 0);
    EXPECT_EQ(frames[1].delay, 20);
    EXPECT_EQ(frames[1].disposal, 1);
    EXPECT_EQ(frames[1].left, 3);
    EXPECT_EQ(frames[1].top, 4);
    EXPECT_EQ(frames[1].width, 10);
    EXPECT_EQ(frames[1].height, 6);
    EXPECT_EQ(frames[2].delay, -1);
    // Each frame is a GIF of its own: header and table, its blocks, trailer.
    const std::size_t head = 13 + 6;
    EXPECT_EQ(frames[0].gif.size(), head + 8 + 7 + 15 + 1);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + head, frames[0].gif.begin()));
    EXPECT_EQ(frames[0].gif.back(), 0x3B);
}

TEST(GifBlocks, ABrokenOrTruncatedBlockEndsTheWalk) {
    Bytes b = Header(4, 4);
    Control(b, 10, 0);
    Image(b, 0, 0, 4, 4);
    Bytes truncated = b;
    Image(truncated, 0, 0, 4, 4);
    truncated.resize(truncated.size() - 3);
    CGifBlocks cut(truncated.data(), truncated.size());
    EXPECT_EQ(cut.CountImages(), 1);
    EXPECT_EQ(cut.Frames().size(), 1u);
    Bytes other = b;
    other.insert(other.end(), {0x21, 0x55, 0});
    Image(other, 0, 0, 4, 4);
    CGifBlocks unknown(other.data(), other.size());
    EXPECT_EQ(unknown.CountImages(), 1);
}

TEST(GifBlocks, FramesRestTheirDelayButAtLeastATenthOfASecond) {
    const struct {
        std::int32_t delay;
        std::uint32_t ms;
    } cases[] = {{0, 100}, {4, 100}, {5, 50}, {35, 350}, {-1, 4294967286u}};
    for (const auto& c : cases)
        EXPECT_EQ(CGifBlocks::FrameWaitMs(c.delay), c.ms) << c.delay;
}
