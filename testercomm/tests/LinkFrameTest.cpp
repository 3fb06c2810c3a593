// The link frame's check sequence, wrapping and receiver, against the
// simulator's own independent framing.
#include "testercomm/LinkFrame.h"
#include "TesterSim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes wrap(std::uint8_t control, const Bytes& info) {
    Bytes out(dnv::worstCaseFrameLength(info.size()));
    out.resize(dnv::wrapFrame(control, info, {}, out));
    return out;
}

TEST(LinkFrame, CheckSequenceOfTheStandardText) {
    const std::string text = "123456789";
    const Bytes b(text.begin(), text.end());
    EXPECT_EQ(0x906E, dnv::frameCheck(b));
    EXPECT_EQ(0x906E, testersim::fcs16(b));
}

TEST(LinkFrame, WrappedFramesMatchTheTestersFraming) {
    const Bytes infos[] = {{}, {0x7E}, {0x7D, 0x7D}, {0x00, 0x11, 0x13, 0x20}, Bytes(300, 0x7E)};
    for (const Bytes& info : infos)
        EXPECT_EQ(testersim::makeFrame(0x00, info), wrap(0x00, info)) << info.size();
    EXPECT_EQ((Bytes{0x7E, 0x2F, 0x29, 0x8D, 0x7E}), wrap(0x2F, {}));
    EXPECT_EQ((Bytes{0x7E, 0x63, 0xA1, 0xE5, 0x7E}), wrap(0x63, {}));
    EXPECT_EQ((Bytes{0x7E, 0x87, 0x00, 0xCF, 0x7E}), wrap(0x87, {}));
}

TEST(LinkFrame, WrappingNeverOverrunsItsBuffer) {
    const Bytes info(250, 0x7E);
    const std::size_t needed = wrap(0x00, info).size();
    ASSERT_EQ(1 + 1 + 500 + 2 + 1, needed);
    Bytes out(needed - 1, 0xCC);
    out.push_back(0xAB); // guard
    EXPECT_EQ(0u,
              dnv::wrapFrame(0x00, info, {}, std::span<std::uint8_t>(out.data(), out.size() - 1)));
    EXPECT_EQ(0xAB, out.back());
}

TEST(LinkFrame, ReceiverCollectsChecksAndLimits) {
    dnv::FrameReceiver rx(512);
    auto feedAll = [&](const Bytes& line) {
        std::vector<dnv::ReceiveEvent::Kind> kinds;
        for (std::uint8_t b : line) {
            const auto ev = rx.feed(b);
            if (ev.kind != dnv::ReceiveEvent::None)
                kinds.push_back(ev.kind);
        }
        return kinds;
    };
    using K = dnv::ReceiveEvent::Kind;
    EXPECT_EQ(std::vector<K>{K::Frame}, feedAll(testersim::makeFrame(0, {1, 2})));
    EXPECT_EQ(std::vector<K>{K::BadCheck}, feedAll(testersim::makeFrame(0, {1, 2}, true)));
    Bytes flood{0x7E};
    flood.insert(flood.end(), 513, 0x01);
    flood.push_back(0x7E);
    EXPECT_EQ(std::vector<K>{K::TooBig}, feedAll(flood));
    // A pending escape ends at the flag.
    Bytes line{0x7E, 0x7D, 0x7E};
    const Bytes next = testersim::makeFrame(0, {0x41});
    line.insert(line.end(), next.begin(), next.end());
    EXPECT_EQ(std::vector<K>{K::Frame}, feedAll(line));
}

TEST(LinkFrame, ControlBytes) {
    using C = dnv::ControlKind;
    const std::pair<std::uint8_t, C> cases[] = {
        {0x00, C::Information}, {0x22, C::Information}, {0x01, C::Supervisory},
        {0x15, C::Supervisory}, {0x09, C::Supervisory}, {0x0D, C::Invalid},
        {0x2F, C::Sabm},        {0x3F, C::Sabm},        {0x6F, C::Sabme},
        {0x7F, C::Sabme},       {0x0F, C::Dm},          {0x1F, C::Dm},
        {0x87, C::Frmr},        {0x97, C::Frmr},        {0x43, C::Disc},
        {0x53, C::Disc},        {0x63, C::Ua},          {0x73, C::Ua},
        {0x03, C::Invalid},     {0xFF, C::Invalid}};
    for (const auto& [byte, kind] : cases)
        EXPECT_EQ(kind, dnv::classifyControl(byte)) << int(byte);
}

} // namespace
