// The tick clock's elapsed time across the first sample, a wrap of the
// system tick count, and a new connection.
#include "TickClock.h"

#include <gtest/gtest.h>

using vehilink::TickClock;

TEST(TickClock, CountsFromTheFirstSampleAndAcrossAWrap) {
    TickClock clock;
    EXPECT_EQ(0u, clock.Elapsed());
    clock.Sample(0xFFFFFF00u);
    EXPECT_EQ(0u, clock.Elapsed());
    clock.Sample(0xFFFFFF80u);
    EXPECT_EQ(0x80u, clock.Elapsed());
    clock.Sample(0x20u); // wrapped: 0xFF to the top, then 0x20
    EXPECT_EQ(0xFFu + 0x20u, clock.Elapsed());
    clock.Sample(0x120u);
    EXPECT_EQ(0xFFu + 0x120u, clock.Elapsed());
}

TEST(TickClock, ANewConnectionRestartsAtTheNextSample) {
    TickClock clock;
    clock.Sample(1000);
    clock.Sample(1500);
    EXPECT_EQ(500u, clock.Elapsed());
    clock.ResetForConnection();
    EXPECT_EQ(500u, clock.Elapsed()) << "kept until the next sample";
    clock.Sample(9000);
    EXPECT_EQ(0u, clock.Elapsed());
    clock.Sample(9250);
    EXPECT_EQ(250u, clock.Elapsed());
}
