// The whole-screen RLE8 decoder and the XOR line updates, by tables of
// replies built byte by byte.
#include "ScreenFixtures.h"
#include "core/AnalyzerScreenCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace analyzertest;
using namespace kvanalyzer;

namespace {

struct Decoded {
    bool ok;
    std::vector<std::uint8_t> colours, pixels;
};

Decoded decode(const Bytes& file) {
    Decoded d{false, std::vector<std::uint8_t>(1024, 0xEE),
              std::vector<std::uint8_t>(kPixelBytes, 0xEE)};
    d.ok = DecodeScreenBitmap(file.data(), file.size(), d.colours.data(), d.pixels.data());
    return d;
}

std::uint8_t at(const Decoded& d, int row, int col) {
    return d.pixels[static_cast<std::size_t>(row) * 640 + static_cast<std::size_t>(col)];
}

TEST(ScreenBitmap, RunsEndOfLineDeltaAndEndOfBitmapDecodeOrFailAsTheCodeSays) {
    const struct {
        const char* name;
        Bytes code;
        bool ok;
    } cases[] = {
        {"a run ending at column 640", {255, 1, 255, 1, 130, 1, 0, 1}, true},
        {"a run ending at column 641", {255, 1, 255, 1, 131, 1, 0, 1}, false},
        {"end of bitmap as the last pair", {5, 9, 0, 1}, true},
        {"end of bitmap with data after it", {5, 9, 0, 1, 5, 9}, false},
        {"an absolute run", {0, 3, 1, 2, 3, 0}, false},
        {"an absolute run of 255", {0, 255, 1}, false},
        {"a count without its value", {5, 9, 7}, false},
        {"running out of data", {5, 9, 0, 0, 3, 4}, true},
        {"a delta right and up", {0, 2, 5, 1, 2, 7, 0, 1}, true},
        {"a delta to row 480", {0, 2, 0, 255, 0, 2, 0, 225}, false},
        {"a delta to row 479", {0, 2, 0, 255, 0, 2, 0, 224, 0, 1}, true},
        {"a delta to column 640", {0, 2, 255, 0, 0, 2, 255, 0, 0, 2, 130, 0}, false},
        {"a delta without its offsets", {0, 2, 5}, false},
        {"no pixel code at all", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ok, decode(ScreenFile(c.code)).ok);
    }
}

TEST(ScreenBitmap, PixelsAndColoursComeOutWhereTheCodePutsThem) {
    const Decoded d = decode(ScreenFile({3, 7, 0, 0, 0, 2, 4, 2, 2, 9, 0, 1}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(7, at(d, 0, 0));
    EXPECT_EQ(7, at(d, 0, 2));
    EXPECT_EQ(0, at(d, 0, 3)); // everything else is index 0
    EXPECT_EQ(0, at(d, 1, 3));
    EXPECT_EQ(9, at(d, 3, 4)); // row 1 + 2 up, column 0 + 4 right
    EXPECT_EQ(9, at(d, 3, 5));
    EXPECT_EQ(0, at(d, 3, 6));
    // Blue, green, red; the fourth byte becomes 0.
    EXPECT_EQ(200, d.colours[4 * 200]);
    EXPECT_EQ(55, d.colours[4 * 200 + 1]);
    EXPECT_EQ(100, d.colours[4 * 200 + 2]);
    EXPECT_EQ(0, d.colours[4 * 200 + 3]);
}

TEST(ScreenBitmap, AFileThatIsNotARunLengthCodedEightBitScreenIsRefused) {
    const Bytes code{5, 9, 0, 1};
    const Bytes whole = ScreenFile(code);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"uncompressed", ScreenFile(code, 8, 0)},
        {"RLE4", ScreenFile(code, 4, 2)},
        {"4 bits per pixel", ScreenFile(code, 4, 1)},
        {"24 bits per pixel", ScreenFile(code, 24, 1)},
        {"not BM", ScreenFile(code, 8, 1, 'X')},
        {"309 bytes", Bytes(whole.begin(), whole.begin() + 309)},
        {"a colour table cut short", Bytes(whole.begin(), whole.begin() + 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(c.file).ok);
    }
}

TEST(ScreenBitmap, TheEndOfTheLastRowEndsDecodingWhateverFollows) {
    Bytes code;
    for (int row = 0; row < 480; ++row) {
        code.push_back(1);
        code.push_back(static_cast<std::uint8_t>(row));
        code.push_back(0);
        code.push_back(0);
    }
    code.push_back(0);
    code.push_back(3); // never read
    const Decoded d = decode(ScreenFile(code));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(static_cast<std::uint8_t>(479), at(d, 479, 0));
}

// A 2-bit and a 4-bit line update over a row of known pixels.
struct LineCase {
    const char* name;
    int depth;
    Bytes reply; // from the line count on
    bool ok;
};

std::vector<std::uint8_t> rowOf(std::uint8_t v) {
    return std::vector<std::uint8_t>(kPixelBytes, v);
}

Bytes oneLine(unsigned row, std::initializer_list<std::uint8_t> runs) {
    Bytes b;
    Put16(b, 1);
    Put16(b, row);
    b.insert(b.end(), runs);
    return b;
}

TEST(ScreenLines, ALineIsRefusedUnlessItsRunsCoverThePackedLineExactly) {
    const LineCase cases[] = {
        {"160 bytes at depth 2", 2, oneLine(5, {160, 0, 0}), true},
        {"159 bytes at depth 2", 2, oneLine(5, {159, 0, 0}), false},
        {"161 bytes at depth 2", 2, oneLine(5, {100, 0, 61, 0, 0}), false},
        {"320 bytes at depth 4", 4, oneLine(5, {255, 0, 65, 0, 0}), true},
        {"160 bytes at depth 4", 4, oneLine(5, {160, 0, 0}), false},
        {"the line ends with the data", 2, oneLine(5, {80, 0, 80, 0}), true},
        {"a trailing single count", 2, oneLine(5, {160, 0, 7}), false},
        {"row 480", 2, oneLine(480, {160, 0, 0}), false},
        {"row 479", 2, oneLine(479, {160, 0, 0}), true},
        {"a row number cut short", 2, Bytes{0, 1, 0}, false},
        {"two lines announced, one sent", 2, Bytes{0, 2, 0, 1, 160, 0, 0}, false},
        {"one byte", 2, Bytes{0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pixels = rowOf(0);
        const LineUpdate r =
            ApplyScreenLines(c.reply.data(), c.reply.size(), c.depth, pixels.data());
        EXPECT_EQ(c.ok, r.ok);
    }
}

TEST(ScreenLines, TwoBitPixelsComeBackAsMultiplesOf64) {
    std::vector<std::uint8_t> pixels = rowOf(0);
    std::uint8_t* row = pixels.data() + 7 * 640;
    row[0] = 100;
    row[1] = 200;
    row[2] = 63;
    row[3] = 255;
    row[4] = 128;
    const Bytes reply = oneLine(7, {160, 0, 0});
    ASSERT_TRUE(ApplyScreenLines(reply.data(), reply.size(), 2, pixels.data()).ok);
    EXPECT_EQ(64, row[0]);
    EXPECT_EQ(192, row[1]);
    EXPECT_EQ(0, row[2]);
    EXPECT_EQ(192, row[3]);
    EXPECT_EQ(128, row[4]);
    EXPECT_EQ(0, row[5]);
    EXPECT_EQ(0, pixels[6 * 640]); // an untouched row keeps its index
}

TEST(ScreenLines, RunsXorThePackedLine) {
    // Depth 2: 0 packs to code 3 (binary 11 11 11 11); XOR 0xE4 gives codes
    // 0, 1, 2, 3 -> 192, 128, 64, 0 over the first four pixels only.
    std::vector<std::uint8_t> pixels = rowOf(0);
    const Bytes two = oneLine(0, {1, 0xE4, 159, 0, 0});
    ASSERT_TRUE(ApplyScreenLines(two.data(), two.size(), 2, pixels.data()).ok);
    EXPECT_EQ((std::vector<std::uint8_t>{192, 128, 64, 0, 0}),
              std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 5));
    // Depth 4: the low nibble is kept; XOR 0x5A over the second byte.
    pixels = rowOf(0x1F);
    const Bytes four = oneLine(9, {1, 0, 1, 0x5A, 255, 0, 63, 0, 0});
    ASSERT_TRUE(ApplyScreenLines(four.data(), four.size(), 4, pixels.data()).ok);
    const std::uint8_t* row = pixels.data() + 9 * 640;
    EXPECT_EQ((std::vector<std::uint8_t>{15, 15, 15 ^ 5, 15 ^ 10, 15}),
              std::vector<std::uint8_t>(row, row + 5));
}

TEST(ScreenLines, AReplyThatFailsOnALaterLineChangesNoRow) {
    std::vector<std::uint8_t> pixels = rowOf(100);
    Bytes reply;
    Put16(reply, 2);
    Put16(reply, 3);
    reply.insert(reply.end(), {160, 0, 0});
    Put16(reply, 480);
    reply.insert(reply.end(), {160, 0, 0});
    EXPECT_FALSE(ApplyScreenLines(reply.data(), reply.size(), 2, pixels.data()).ok);
    EXPECT_EQ(100, pixels[3 * 640]);
}

TEST(ScreenLines, ManyLinesReportTheBandTheyTouchedAndNoLinesChangeNothing) {
    std::vector<std::uint8_t> pixels = rowOf(0);
    Bytes reply;
    Put16(reply, 3);
    for (unsigned row : {40u, 7u, 300u}) {
        Put16(reply, row);
        reply.insert(reply.end(), {160, 0x55, 0});
    }
    const LineUpdate r = ApplyScreenLines(reply.data(), reply.size(), 2, pixels.data());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(3, r.lines);
    EXPECT_EQ(7, r.lowRow);
    EXPECT_EQ(300, r.highRow);
    EXPECT_EQ(64, pixels[40 * 640]); // code 3 XOR 1 is 2, index 64
}

} // namespace
