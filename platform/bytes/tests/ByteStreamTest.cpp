// The shared byte layer: little-endian fields, the sticky first error, and
// counts bounded by what the stream has left.
#include "kvbytes/ByteStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kvbytes;
using ByteList = std::vector<std::uint8_t>;

namespace {

// A stream that cannot tell its size.
class UnsizedStream : public CMemoryStream {
public:
    explicit UnsizedStream(ByteList bytes) : CMemoryStream(std::move(bytes)) {}
    // Sends CountFits down its kUnknownRemaining branch while the bytes still read normally.
    std::uint64_t Remaining() const override { return kUnknownRemaining; }
};

TEST(ByteStream, FieldsAreLittleEndianBothWays) {
    CMemoryStream out;
    std::uint8_t b = 0xAB;
    std::uint16_t w = 0x1234;
    std::uint32_t d = 0x89ABCDEF;
    std::int32_t i = -2;
    double f = 1.0;
    IoU8(out, false, b);
    IoU16(out, false, w);
    IoU32(out, false, d);
    IoI32(out, false, i);
    IoF64(out, false, f);
    // The int32 -2 is stored as FE FF FF FF, and 1.0 is the IEEE 754 pattern 0x3FF0000000000000,
    // so its two nonzero bytes come last.
    EXPECT_EQ(out.Bytes(), (ByteList{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF,
                                     0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    CMemoryStream in(out.Bytes());
    std::uint8_t b2 = 0;
    std::uint16_t w2 = 0;
    std::uint32_t d2 = 0;
    std::int32_t i2 = 0;
    double f2 = 0;
    IoU8(in, true, b2);
    IoU16(in, true, w2);
    IoU32(in, true, d2);
    IoI32(in, true, i2);
    IoF64(in, true, f2);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(b2, b);
    EXPECT_EQ(w2, w);
    EXPECT_EQ(d2, d);
    EXPECT_EQ(i2, i);
    EXPECT_EQ(f2, f);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteStream, AShortReadFailsTheStreamAndLeavesEveryLaterFieldAlone) {
    CMemoryStream in(ByteList{1, 2, 3});
    std::uint32_t d = 7;
    IoU32(in, true, d);
    EXPECT_EQ(in.Error(), kStreamFail);
    EXPECT_EQ(d, 7u) << "a field that was not read whole keeps its value";
    // The three bytes are readable again after this, so only the recorded error can keep IoU8 from
    // changing b.
    in.Rewind();
    std::uint8_t b = 9;
    IoU8(in, true, b);
    EXPECT_EQ(b, 9) << "the first error sticks";
}

TEST(ByteStream, CountsAreBoundedByWhatTheStreamHolds) {
    // The first four bytes are the count and the rest is what may back it. Two elements of 4 bytes
    // fill the remaining 8 exactly, while three would need 12. A minimum of 0 is taken as 1 byte,
    // so 0xFFFFFFFF fails with nothing left. The unsized cases sit on either side of the fixed
    // limit: 2^24 passes and 2^24 + 1 fails.
    struct Case {
        ByteList bytes;
        std::uint32_t minBytes;
        bool sized;
        bool fits;
        std::uint32_t count;
    } cases[] = {
        {{2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, true, true, 2},
        {{3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, true, false, 0},
        {{0, 0, 0, 0}, 48, true, true, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0, true, false, 0}, // even of empty items
        {{0, 0, 0, 1}, 1, false, true, 1u << 24},
        {{1, 0, 0, 1}, 1, false, false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CByteStream> in;
        if (c.sized)
            in = std::make_unique<CMemoryStream>(c.bytes);
        else
            in = std::make_unique<UnsizedStream>(c.bytes);
        // Starts at a value that no case expects, so a count left untouched shows up, also where
        // the expected result is 0.
        std::uint32_t count = 5;
        EXPECT_EQ(IoCount(*in, true, count, c.minBytes), c.fits) << int(c.bytes[0]);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(in->Failed(), !c.fits);
    }
}

} // namespace
