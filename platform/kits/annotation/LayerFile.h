// The annotation kit's layer file: the marks of one layer, little-endian,
// plain C++ over bytes so that the reader can be fuzzed natively.
//
//   "KVNL" u16 version (1) u16 0
//   u16 n, n UTF-16 units: the layer's name
//   u32 picture width, u32 picture height
//   u32 mark count, then each mark:
//     u16 tool, u16 flags (1 arrowhead, 2 filled)
//     i32 left, top, right, bottom
//     u32 pen colour, u32 fill colour, u16 line width
//     u16 n, n points of i32 x, i32 y (freehand)
//     u16 n, n UTF-16 units (text)
//     u16 n, n UTF-16 units (font name), i32 font size in 1/100 point,
//     u16 weight, u16 italic
//   nothing after the last mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvnotate {

inline constexpr std::uint16_t kLayerFileVersion = 1;
inline constexpr std::size_t kMaxMarks = 10000;
inline constexpr std::size_t kMaxLayerFileBytes = 16u << 20;

enum MarkFlags : std::uint16_t { kFlagArrowhead = 1, kFlagFilled = 2 };

struct MarkPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const MarkPoint&) const = default;
};

struct Mark {
    std::uint16_t tool = 0;
    std::uint16_t flags = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t pen = 0, fill = 0;
    std::uint16_t lineWidth = 1;
    std::vector<MarkPoint> points;
    std::u16string text;
    std::u16string fontName;
    std::int32_t fontSize = 0; // 1/100 point
    std::uint16_t fontWeight = 400;
    std::uint16_t fontItalic = 0;
    bool operator==(const Mark&) const = default;
};

struct LayerContent {
    std::u16string name;
    std::uint32_t width = 0, height = 0;
    std::vector<Mark> marks;
    bool operator==(const LayerContent&) const = default;
};

enum class LayerFileResult { Ok, NotOurs, BadVersion, Truncated, TooLarge, BadValue };

// Reads a whole file; `out` is replaced only on Ok.
LayerFileResult parseLayerFile(std::span<const std::uint8_t> file, LayerContent& out);
std::vector<std::uint8_t> writeLayerFile(const LayerContent& layer);

} // namespace kvnotate
