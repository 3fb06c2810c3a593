#include "ElapsedTimer.h"

#include <gtest/gtest.h>

namespace {

std::uint32_t g_tick = 0;
std::uint32_t FakeTicks() {
    return g_tick;
}

TEST(ElapsedTimer, CountsFromRestart) {
    g_tick = 5000;
    qm8800::CElapsedTimer clock(&FakeTicks);
    clock.Restart();
    g_tick = 5250;
    EXPECT_EQ(clock.Elapsed(), 250u);
}

TEST(ElapsedTimer, KeepsCountingAcrossSeveralWraps) {
    g_tick = 0xFFFFFF00u;
    qm8800::CElapsedTimer clock(&FakeTicks);
    clock.Restart();
    std::uint64_t expected = 0;
    // Three wraps of the 32-bit counter in steps of a quarter of its range.
    for (int step = 0; step < 12; ++step) {
        g_tick += 0x40000000u;
        expected += 0x40000000u;
        ASSERT_EQ(clock.Elapsed(), expected) << "step " << step;
    }
    // The exact wrap instant: one millisecond after 0xFFFFFFFF is 0.
    g_tick = 0xFFFFFFFFu;
    const std::uint64_t before = clock.Elapsed();
    g_tick = 0;
    EXPECT_EQ(clock.Elapsed(), before + 1);
}

} // namespace
