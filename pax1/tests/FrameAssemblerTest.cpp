// The frame assembler over byte tables, with the tick count in the table.
#include "pax1/FrameAssembler.h"

#include <gtest/gtest.h>

using pax1::FrameAssembler;
using R = FrameAssembler::Result;

namespace {

// One byte with the tick count, in milliseconds, at which it arrives, and the result that feeding
// it must give.
struct Step {
    std::uint8_t byte;
    std::uint32_t at;
    R expected;
};

void Feed(const char* name, const std::vector<Step>& steps) {
    // One assembler serves the whole table, so a step after an error also shows that the next
    // message can start at once.
    FrameAssembler a;
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(a.feed(steps[i].byte, steps[i].at), steps[i].expected) << name << " byte " << i;
}

} // namespace

TEST(Pax1Frame, MessagesAreCutAndCheckedByteByByte) {
    Feed("E0 57 09 00 C0 sums to 0x200", {{0xE0, 0, R::Pending},
                                          {0x57, 1, R::Pending},
                                          {0x09, 2, R::Pending},
                                          {0x00, 3, R::Pending},
                                          {0xC0, 4, R::Complete}});
    Feed("C1 last is a bad checksum", {{0xE0, 0, R::Pending},
                                       {0x57, 1, R::Pending},
                                       {0x09, 2, R::Pending},
                                       {0x00, 3, R::Pending},
                                       {0xC1, 4, R::BadChecksum},
                                       {0xE0, 5, R::Pending}});
    // 0xEE would announce 154 bytes, one more than the longest message, so it is refused at the
    // length code without waiting for data.
    Feed("0xEE is a bad length at once", {{0xE0, 0, R::Pending}, {0xEE, 1, R::BadLength}});
    Feed("0x54 announces no checksum: a bad length",
         {{0xE0, 0, R::Pending}, {0x54, 1, R::BadLength}, {0xE0, 2, R::Pending}});
    Feed("below 0x54", {{0xE0, 0, R::Pending}, {0x10, 1, R::BadLength}});
    Feed("a gap over 2000 ms before the length", {{0xE0, 0, R::Pending}, {0x57, 2001, R::Late}});
    Feed("2000 ms exactly is in time", {{0xE0, 0, R::Pending}, {0x57, 2000, R::Pending}});
    // The limit runs from the length code at 1000, not from the byte before: 3001 is only 1001 ms
    // after the last byte but 2001 ms after the length code.
    Feed("the rest is due within 2000 ms of the length code", {{0xE0, 0, R::Pending},
                                                               {0x57, 1000, R::Pending},
                                                               {0x09, 2000, R::Pending},
                                                               {0x00, 3001, R::Late}});
    // From 0xFFFFFF00 to 0x10 is 0x110, or 272 ms, when the ticks are subtracted as unsigned
    // 32-bit numbers. Comparing the ticks directly would break here.
    Feed("across the tick count's wrap", {{0xE0, 0xFFFFFF00u, R::Pending},
                                          {0x57, 0x00000010u, R::Pending},
                                          {0x09, 0x20, R::Pending},
                                          {0x00, 0x30, R::Pending},
                                          {0xC0, 0x40, R::Complete}});
}

TEST(Pax1Frame, TheLongestMessageWaitsForAll153BytesAfterItsLength) {
    FrameAssembler a;
    EXPECT_EQ(a.feed(0xE1, 0), R::Pending);
    EXPECT_EQ(a.feed(0xED, 0), R::Pending);
    // Summed alongside the feeding, since the checksum must bring the whole message, identifier
    // and length code included, to a multiple of 0x100.
    unsigned sum = 0xE1 + 0xED;
    for (int i = 0; i < 152; ++i) {
        EXPECT_EQ(a.feed(static_cast<std::uint8_t>(i), 0), R::Pending) << i;
        sum += static_cast<unsigned>(i);
    }
    EXPECT_EQ(a.state(), 3);
    EXPECT_EQ(a.feed(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)), 0), R::Complete);
    // 0xED - 0x54 = 153 bytes after the length code, plus the two leading bytes, makes 155. The
    // message stays readable after Complete although the state is already back at 1.
    EXPECT_EQ(a.message().size(), 155u);
    EXPECT_EQ(a.state(), 1);
}

TEST(Pax1Frame, AResetDropsAHalfMessageAndTheNextIsWhole) {
    FrameAssembler a;
    a.feed(0xE0, 0);
    a.feed(0x57, 0);
    a.reset();
    EXPECT_EQ(a.state(), 1);
    for (std::uint8_t b : {0xE0, 0x57, 0x09, 0x00})
        EXPECT_EQ(a.feed(b, 0), R::Pending);
    EXPECT_EQ(a.feed(0xC0, 0), R::Complete);
    // Comparing the whole message shows that the two bytes fed before the reset are gone, not
    // merely that the checksum came out right.
    EXPECT_EQ(a.message(), (std::vector<std::uint8_t>{0xE0, 0x57, 0x09, 0x00, 0xC0}));
}
