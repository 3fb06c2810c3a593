// The requests as they go on the wire: keys, time, poll and launch.
#include "scancontrol/VciRequests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scan::Bytes;

TEST(Requests, KeysGoAsCodesOrAsTheStarAndHashRequest) {
    const struct {
        int index;
        bool down;
        Bytes bytes;
    } cases[] = {
        {0, true, {0x01, 0x15}},         {0, false, {0x02}},
        {9, true, {0x01, 0x00}},         {10, true, {0x0F, 0x2A, 0x01}},
        {10, false, {0x0F, 0x2A, 0x00}}, {11, true, {0x0F, 0x23, 0x01}},
        {11, false, {0x0F, 0x23, 0x00}}, {12, true, {0x01, 0x13}},
        {22, true, {0x01, 0x17}},        {22, false, {0x02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.down ? " down" : " up"));
        const auto got = scan::keyRequest(c.index, c.down);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(c.bytes, *got);
    }
    EXPECT_FALSE(scan::keyRequest(-1, true).has_value());
    EXPECT_FALSE(scan::keyRequest(23, true).has_value());
}

TEST(Requests, LaunchPollAndTime) {
    Bytes launch{0x12};
    for (char c : std::string("VCIGLOBALOBDII"))
        launch.push_back(static_cast<std::uint8_t>(c));
    launch.push_back(0);
    EXPECT_EQ(launch, scan::launchRequest(1));
    EXPECT_EQ((Bytes{0x12, 0x00}), scan::launchRequest(0));
    EXPECT_EQ((Bytes{0x12, 0x00}), scan::launchRequest(5));
    EXPECT_EQ(Bytes{0x10}, scan::pollRequest());
    EXPECT_EQ((Bytes{0x08, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0}), scan::timeRequest(0x12345678));
}

TEST(Requests, LocalTimeCountsAsIfItWereUtc) {
    const struct {
        int year, month, day, hour, minute, second;
        std::uint32_t seconds;
    } cases[] = {
        {1970, 0, 1, 0, 0, 0, 0},
        {1970, 0, 1, 0, 0, 1, 1},
        {1969, 11, 31, 23, 59, 59, 0xFFFFFFFFu},
        {2000, 1, 28, 12, 0, 0, 951739200},
        {2000, 1, 29, 0, 0, 0, 951782400},
        {2000, 2, 1, 0, 0, 0, 951868800},
        {1900 + 200, 1, 28, 23, 59, 59, 4107542399u},
        {2100, 2, 1, 0, 0, 0, 4107542400u},
        {2024, 11, 31, 23, 59, 59, 1735689599},
        {2024, 12, 1, 0, 0, 0, 0xFFFFFFFFu},
        {2024, -1, 1, 0, 0, 0, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.seconds,
                  scan::secondsAsIfUtc(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(Requests, AStringThatWouldPass64BytesIsLeftOut) {
    const struct {
        std::size_t length;
        bool kept;
    } cases[] = {{0, true}, {61, true}, {62, true}, {63, false}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes got = scan::VciRequest(18).string(std::string(c.length, 'A')).bytes();
        EXPECT_EQ(c.kept ? c.length + 2 : 1u, got.size());
        EXPECT_LE(got.size(), scan::kMaxRequest);
    }
}

} // namespace
