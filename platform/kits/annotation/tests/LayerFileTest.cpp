// The layer file reader over bytes: what it writes it reads back whole, and
// whatever else it is given it refuses without keeping anything.
#include "LayerFile.h"

#include <gtest/gtest.h>

using namespace kvnotate;

namespace {

LayerContent Sample() {
    LayerContent layer;
    layer.name = u"Layer 1";
    layer.width = 800;
    layer.height = 600;
    Mark rect;
    rect.tool = 4098;
    rect.flags = kFlagFilled;
    rect.left = 10, rect.top = 20, rect.right = 110, rect.bottom = 80;
    rect.pen = 0x0000FF, rect.fill = 0xFFFFFF, rect.lineWidth = 3;
    Mark line = rect;
    line.tool = 4102;
    line.flags = kFlagArrowhead;
    Mark free;
    free.tool = 4103;
    free.points = {{1, 2}, {3, 4}, {-5, 6}};
    Mark text;
    text.tool = 4097;
    text.text = u"Leak \u00e9";
    text.fontName = u"Arial";
    text.fontSize = 1100;
    text.fontWeight = 700;
    layer.marks = {rect, line, free, text};
    return layer;
}

TEST(LayerFile, WhatIsWrittenReadsBackWhole) {
    const LayerContent layer = Sample();
    const std::vector<std::uint8_t> bytes = writeLayerFile(layer);
    LayerContent back;
    ASSERT_EQ(parseLayerFile(bytes, back), LayerFileResult::Ok);
    EXPECT_EQ(back, layer);
    LayerContent empty;
    ASSERT_EQ(parseLayerFile(writeLayerFile(LayerContent{}), back), LayerFileResult::Ok);
    EXPECT_EQ(back, empty);
}

TEST(LayerFile, EveryCutOfAFileIsRefusedAndLeavesTheTargetAlone) {
    const std::vector<std::uint8_t> bytes = writeLayerFile(Sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        LayerContent target;
        target.name = u"untouched";
        const LayerFileResult r =
            parseLayerFile(std::span<const std::uint8_t>(bytes.data(), n), target);
        EXPECT_NE(r, LayerFileResult::Ok) << n;
        EXPECT_EQ(target.name, u"untouched") << n;
    }
}

// Little-endian patches at an offset of a valid file.
std::vector<std::uint8_t> Patched(std::size_t at, std::vector<std::uint8_t> with) {
    std::vector<std::uint8_t> bytes = writeLayerFile(Sample());
    for (std::size_t i = 0; i < with.size(); ++i)
        bytes[at + i] = with[i];
    return bytes;
}

TEST(LayerFile, RefusesForeignOversizedAndBadValues) {
    // Offsets: magic 0, version 4, name count 8, name 10 (14 bytes),
    // width 24, height 28, mark count 32, first mark 36 (tool 36, flags 38,
    // rectangle 40, pen 56, fill 60, width 64, point count 66).
    std::vector<std::uint8_t> trailing = writeLayerFile(Sample());
    trailing.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        LayerFileResult result;
    } cases[] = {
        {"another file", Patched(0, {'B', 'M'}), LayerFileResult::NotOurs},
        {"version 2", Patched(4, {2, 0}), LayerFileResult::BadVersion},
        {"reserved word", Patched(6, {1, 0}), LayerFileResult::BadValue},
        {"name past the end", Patched(8, {0xFF, 0xFF}), LayerFileResult::Truncated},
        {"huge mark count", Patched(32, {0xFF, 0xFF, 0xFF, 0x7F}), LayerFileResult::TooLarge},
        {"more marks than bytes", Patched(32, {0x10, 0x27, 0, 0}), LayerFileResult::Truncated},
        {"unknown tool", Patched(36, {0x00, 0x10}), LayerFileResult::BadValue},
        {"unknown flag", Patched(38, {0x80, 0}), LayerFileResult::BadValue},
        {"no colour", Patched(56, {0, 0, 0, 1}), LayerFileResult::BadValue},
        {"zero line width", Patched(64, {0, 0}), LayerFileResult::BadValue},
        {"points past the end", Patched(66, {0xFF, 0xFF}), LayerFileResult::Truncated},
        {"bytes after the marks", trailing, LayerFileResult::BadValue},
        {"too large a file", std::vector<std::uint8_t>(kMaxLayerFileBytes + 1, 0),
         LayerFileResult::TooLarge},
    };
    for (const auto& c : cases) {
        LayerContent target;
        target.width = 7;
        EXPECT_EQ(parseLayerFile(c.bytes, target), c.result) << c.what;
        EXPECT_EQ(target.width, 7u) << c.what;
    }
}

} // namespace
