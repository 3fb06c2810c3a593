// The live screen: whole screens then line updates as fast as the analyzer
// answers, at 4 and 2 bits per pixel, and every bad screen reply.
#include "LinkFixture.h"

#include "ScreenFixtures.h"

using namespace analyzertest;
using namespace kvanalyzer;

namespace {

class LinkScreen : public LinkTest, public ::testing::WithParamInterface<int> {};

TEST_P(LinkScreen, TheStoreHoldsTheAnalyzersPicturePixelForPixel) {
    const int depth = GetParam();
    analyzer.setDepth(depth);
    analyzer.setPicture(Pattern(depth, 0));
    startAnalyzer();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitFor(CM_SCREEN));
    EXPECT_EQ(1u, control.of(CM_SCREEN)[0].w); // a whole screen
    EXPECT_EQ(kScreenImage, control.of(CM_SCREEN)[0].l);
    EXPECT_EQ(depth, bitmap->Depth());
    EXPECT_TRUE(storedPicture() == Pattern(depth, 0));

    // The picture changes; the line updates bring it over.
    analyzer.setPicture(Pattern(depth, 3));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return storedPicture() == Pattern(depth, 3); }));
    analyzer.setPicture(Pattern(depth, 5));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return storedPicture() == Pattern(depth, 5); }));
    const auto requests = ids();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(63, requests[0]);
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(64, requests[i]) << i;
    for (std::size_t i = 1; i < control.of(CM_SCREEN).size(); ++i)
        EXPECT_EQ(0u, control.of(CM_SCREEN)[i].w);

    // Live off: the current request completes, no more go out.
    post(LM_LIVE_OFF);
    kvtest::PumpFor(300);
    const std::size_t n = ids().size();
    kvtest::PumpFor(300);
    EXPECT_EQ(n, ids().size());
}

INSTANTIATE_TEST_SUITE_P(Depths, LinkScreen, ::testing::Values(4, 2));

Bytes screenReply(const Bytes& file, std::uint16_t status = 0) {
    Bytes b{0, 63};
    Put16(b, status);
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 4});
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

TEST_F(LinkTest, ABadWholeScreenIsReportedAndStopsTheLinkUntilTheNextConnect) {
    const Bytes good = ScreenFile({5, 9, 0, 1});
    const struct {
        const char* name;
        Bytes reply;
        WPARAM w;
        LPARAM l;
    } cases[] = {
        {"uncompressed", screenReply(ScreenFile({5, 9, 0, 1}, 8, 0)), 0, kScreenBad},
        {"309 bytes", screenReply(Bytes(good.begin(), good.begin() + 309)), 0, kScreenBad},
        {"an absolute run", screenReply(ScreenFile({0, 3, 1, 2, 3, 0})), 0, kScreenBad},
        {"a run past column 640", screenReply(ScreenFile({255, 1, 255, 1, 131, 1})), 0, kScreenBad},
        {"end of bitmap before the end", screenReply(ScreenFile({0, 1, 5, 9})), 0, kScreenBad},
        {"4 bits per pixel", screenReply(ScreenFile({5, 9, 0, 1}, 4, 1)), 0, kScreenBad},
        {"no bitmap", Bytes{0, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 0, kScreenBad},
        {"an analyzer error", Bytes{0, 63, 0, 7}, 7, kScreenAnalyzerError},
        {"three bytes", Bytes{0, 63, 0}, 0, kScreenShort},
    };
    startAnalyzer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analyzer.replaceNext(63, c.reply);
        analyzer.clearRequests();
        control.clear();
        connect();
        post(LM_LIVE_ON);
        ASSERT_TRUE(waitFor(CM_SCREEN));
        EXPECT_EQ(c.w, control.of(CM_SCREEN)[0].w);
        EXPECT_EQ(c.l, control.of(CM_SCREEN)[0].l);
        EXPECT_TRUE(storedPicture().empty());
        // Failed: nothing more goes out.
        post(LM_TESTER_INFO);
        ASSERT_TRUE(waitFor(CM_TESTER_INFO));
        EXPECT_EQ(kInfoNotSent, control.of(CM_TESTER_INFO)[0].l);
        EXPECT_EQ(std::vector<std::uint16_t>{63}, ids());
        post(LM_CLOSE);
        ASSERT_TRUE(waitFor(CM_CLOSED));
    }
    // The next connect works again.
    analyzer.setPicture(Pattern(2, 1));
    control.clear();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitFor(CM_SCREEN));
    EXPECT_EQ(kScreenImage, control.of(CM_SCREEN)[0].l);
    EXPECT_TRUE(storedPicture() == Pattern(2, 1));
}

TEST_F(LinkTest, ABadLineUpdateFailsTheWholeReply) {
    analyzer.setPicture(Pattern(2, 0));
    startAnalyzer();
    Bytes row480{0, 64, 0, 0};
    Put16(row480, 1);
    Put16(row480, 480);
    row480.insert(row480.end(), {160, 0, 0});
    Bytes short159{0, 64, 0, 0};
    Put16(short159, 1);
    Put16(short159, 3);
    short159.insert(short159.end(), {159, 0, 0});
    for (const Bytes& bad : {row480, short159}) {
        analyzer.clearRequests();
        control.clear();
        analyzer.replaceNext(64, bad);
        connect();
        post(LM_LIVE_ON);
        ASSERT_TRUE(waitFor(CM_SCREEN, 2));
        EXPECT_EQ(kScreenImage, control.of(CM_SCREEN)[0].l);
        EXPECT_EQ(kScreenBad, control.of(CM_SCREEN)[1].l);
        EXPECT_EQ((std::vector<std::uint16_t>{63, 64}), ids());
        post(LM_CLOSE);
        ASSERT_TRUE(waitFor(CM_CLOSED));
    }
}

TEST_F(LinkTest, AnUpdateBeforeAnyWholeScreenIsNotShownAndAWholeScreenFollows) {
    analyzer.setPicture(Pattern(2, 0));
    Bytes none{0, 64, 0, 0, 0, 0};
    analyzer.replaceNext(63, none); // answers the whole screen with no lines
    startAnalyzer();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitFor(CM_SCREEN));
    EXPECT_EQ(1u, control.of(CM_SCREEN)[0].w); // the first shown is a whole screen
    const auto seen = ids();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ((std::vector<std::uint16_t>{63, 63}),
              std::vector<std::uint16_t>(seen.begin(), seen.begin() + 2));
}

TEST_F(LinkTest, NoReplyToAScreenRequestReportsItAfterItsTimeOut) {
    analyzer.setSilent(63, true);
    startAnalyzer();
    connect();
    post(LM_LIVE_ON);
    ASSERT_TRUE(waitFor(CM_SCREEN, 1, 8000));
    EXPECT_EQ(kScreenNoReply, control.of(CM_SCREEN)[0].l);
}

} // namespace
