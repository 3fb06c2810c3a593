// The link frame: a payload goes out behind its length byte, and the decoder
// gives whole payloads whatever way the stream cuts the bytes.
#include "vcilink/VciFrame.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Values run 1, 2, 3 and so on, so counting(3) is {1, 2, 3}. The first 255 bytes are distinct,
// which makes a lost or swapped byte show; byte 256 wraps to 0.
Bytes counting(std::size_t n) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), std::uint8_t{1});
    return b;
}

TEST(VciFrame, PayloadsUpTo255BytesGoBehindTheirLength) {
    const struct {
        std::size_t size;
        bool ok;
    } cases[] = {{0, true}, {1, true}, {255, true}, {256, false}, {1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The marker byte proves that appending keeps what the buffer already holds. It is also
        // why an accepted payload leaves size + 2 bytes, with the length at index 1.
        Bytes out{0xAA};
        EXPECT_EQ(c.ok, vcilink::appendVciFrame(counting(c.size), out));
        if (!c.ok) {
            EXPECT_EQ(Bytes{0xAA}, out);
            continue;
        }
        ASSERT_EQ(c.size + 2, out.size());
        EXPECT_EQ(c.size, out[1]);
        EXPECT_EQ(counting(c.size), Bytes(out.begin() + 2, out.end()));
    }
}

// Decodes the stream cut into pieces of `step` bytes.
std::vector<Bytes> decode(const Bytes& stream, std::size_t step, bool* partial = nullptr) {
    vcilink::VciFrameDecoder d;
    std::vector<Bytes> out;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        std::span<const std::uint8_t> in(stream.data() + at, std::min(step, stream.size() - at));
        Bytes payload;
        // One piece can finish several frames, so take runs until it returns false. By then the
        // piece must be used up, since the next one starts at fresh stream bytes.
        while (d.take(in, payload))
            out.push_back(payload);
        EXPECT_TRUE(in.empty());
    }
    if (partial)
        *partial = d.partial();
    return out;
}

TEST(VciFrame, DecoderGivesWholePayloadsHoweverTheStreamIsCut) {
    Bytes stream;
    // Empty payloads stand first and in the middle, where a zero length must still yield a
    // payload. The stream is 1 + 4 + 1 + 256 + 2 = 264 bytes.
    const std::vector<Bytes> payloads = {{}, counting(3), {}, counting(255), {0x10}};
    for (const Bytes& p : payloads)
        vcilink::appendVciFrame(p, stream);
    for (std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{7}, stream.size()}) {
        SCOPED_TRACE(step);
        bool partial = true;
        EXPECT_EQ(payloads, decode(stream, step, &partial));
        EXPECT_FALSE(partial);
    }
}

TEST(VciFrame, AFrameCutShortStaysPending) {
    // {0, 5} is one empty frame, then a length of 5 with nothing behind it.
    const struct {
        Bytes stream;
        std::size_t whole;
    } cases[] = {
        {{5, 1, 2}, 0},
        {{0, 5}, 1},
        {{1, 9, 2, 8}, 1},
    };
    for (const auto& c : cases) {
        bool partial = false;
        EXPECT_EQ(c.whole, decode(c.stream, 1, &partial).size());
        EXPECT_TRUE(partial);
    }
}

} // namespace
