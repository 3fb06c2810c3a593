/*
 * Turns a layer into the bytes of a layer file and back. Reader and Writer hold the byte order and
 * the counted strings, so parseLayerFile and writeLayerFile list the fields in the same order and
 * must be changed together. The parser goes from the fixed header to the mark count and then
 * through readMark for each mark, stopping at the first fault with a result that names its kind.
 * It fills a local layer and hands it over at the very end.
 */
#include "LayerFile.h"

namespace kvnotate {

namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'V', 'N', 'L'};
constexpr std::uint16_t kKnownFlags = kFlagArrowhead | kFlagFilled;
// The smallest mark: everything but the points and texts.
constexpr std::size_t kMinMarkBytes = 2 + 2 + 16 + 4 + 4 + 2 + 2 + 2 + 2 + 4 + 2 + 2;

// Every read is checked against what is left; nothing is sized from a count
// before the bytes behind it are known to be there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // A failed read leaves both the position and v as they were.
    bool u16(std::uint16_t& v) {
        if (left() < 2)
            return false;
        v = std::uint16_t(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (left() < 4)
            return false;
        // Each byte is widened before its shift, since a plain byte would become a signed int and
        // shifting it by 24 could reach the sign bit.
        v = std::uint32_t(m_bytes[m_at]) | (std::uint32_t(m_bytes[m_at + 1]) << 8) |
            (std::uint32_t(m_bytes[m_at + 2]) << 16) | (std::uint32_t(m_bytes[m_at + 3]) << 24);
        m_at += 4;
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!u32(u))
            return false;
        // The bits are kept as they are, so 0xFFFFFFFF reads as -1.
        v = std::int32_t(u);
        return true;
    }
    bool text(std::u16string& s) {
        std::uint16_t n = 0;
        // The length is compared in bytes, two per unit, before the string is resized. That is why
        // the result of u16 in the loop needs no test.
        if (!u16(n) || left() < std::size_t(n) * 2)
            return false;
        s.resize(n);
        for (std::uint16_t i = 0; i < n; ++i) {
            std::uint16_t unit = 0;
            u16(unit);
            s[i] = char16_t(unit);
        }
        return true;
    }
    bool bytes(const std::uint8_t* expected, std::size_t n) {
        if (left() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (m_bytes[m_at + i] != expected[i])
                return false;
        m_at += n;
        return true;
    }
    // Cannot wrap below zero, because m_at moves on only after a check against this value.
    std::size_t left() const { return m_bytes.size() - m_at; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

class Writer {
public:
    void u16(std::uint16_t v) {
        m_out.push_back(std::uint8_t(v));
        m_out.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(std::uint8_t(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void text(const std::u16string& s) {
        // The count field has 16 bits, so a longer string is cut to 65535 units and count and data
        // still agree.
        const std::size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
        u16(std::uint16_t(n));
        for (std::size_t i = 0; i < n; ++i)
            u16(std::uint16_t(s[i]));
    }
    void raw(const std::uint8_t* p, std::size_t n) { m_out.insert(m_out.end(), p, p + n); }
    // Empties the writer, so it is the last call on it.
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    std::vector<std::uint8_t> m_out;
};

// The same five numbers have a case in paintMark; a new tool needs both places.
bool knownTool(std::uint16_t tool) {
    return tool == 4097 || tool == 4098 || tool == 4099 || tool == 4102 || tool == 4103;
}

LayerFileResult readMark(Reader& in, Mark& m) {
    std::uint16_t pointCount = 0;
    if (!in.u16(m.tool) || !in.u16(m.flags) || !in.i32(m.left) || !in.i32(m.top) ||
        !in.i32(m.right) || !in.i32(m.bottom) || !in.u32(m.pen) || !in.u32(m.fill) ||
        !in.u16(m.lineWidth) || !in.u16(pointCount))
        return LayerFileResult::Truncated;
    // Unknown flag bits are refused rather than dropped: flags of 4 give BadValue. Colours are
    // limited to 24 bits because the top byte of a COLORREF changes how GDI reads it.
    if (!knownTool(m.tool) || (m.flags & ~kKnownFlags) || m.lineWidth == 0 || m.lineWidth > 64 ||
        m.pen > 0xFFFFFF || m.fill > 0xFFFFFF)
        return LayerFileResult::BadValue;
    // A point takes 8 bytes. With this check passed, the reads in the loop cannot run short.
    if (in.left() < std::size_t(pointCount) * 8)
        return LayerFileResult::Truncated;
    m.points.resize(pointCount);
    for (MarkPoint& p : m.points) {
        in.i32(p.x);
        in.i32(p.y);
    }
    if (!in.text(m.text) || !in.text(m.fontName) || !in.i32(m.fontSize) || !in.u16(m.fontWeight) ||
        !in.u16(m.fontItalic))
        return LayerFileResult::Truncated;
    // Zero has to pass as a font size, since marks other than text are saved with it. The upper
    // limit is 1000 points.
    if (m.fontSize < 0 || m.fontSize > 100000 || m.fontWeight > 1000 || m.fontItalic > 1)
        return LayerFileResult::BadValue;
    return LayerFileResult::Ok;
}

} // namespace

LayerFileResult parseLayerFile(std::span<const std::uint8_t> file, LayerContent& out) {
    if (file.size() > kMaxLayerFileBytes)
        return LayerFileResult::TooLarge;
    Reader in(file);
    // A file under 4 bytes, an empty one included, counts as Truncated; with 4 or more wrong bytes
    // it is NotOurs.
    if (!in.bytes(kMagic, 4))
        return file.size() < 4 ? LayerFileResult::Truncated : LayerFileResult::NotOurs;
    std::uint16_t version = 0, reserved = 0;
    if (!in.u16(version) || !in.u16(reserved))
        return LayerFileResult::Truncated;
    if (version != kLayerFileVersion)
        return LayerFileResult::BadVersion;
    if (reserved != 0)
        return LayerFileResult::BadValue;
    LayerContent layer;
    std::uint32_t count = 0;
    if (!in.text(layer.name) || !in.u32(layer.width) || !in.u32(layer.height) || !in.u32(count))
        return LayerFileResult::Truncated;
    if (count > kMaxMarks)
        return LayerFileResult::TooLarge;
    // A mark takes at least 44 bytes, so 100 marks need 4400 bytes left. This ties the memory for
    // the marks to the real file size before the resize.
    if (in.left() < std::size_t(count) * kMinMarkBytes)
        return LayerFileResult::Truncated;
    layer.marks.resize(count);
    for (Mark& m : layer.marks)
        if (LayerFileResult r = readMark(in, m); r != LayerFileResult::Ok)
            return r;
    if (in.left() != 0)
        return LayerFileResult::BadValue;
    out = std::move(layer);
    return LayerFileResult::Ok;
}

// A layer with no name and no marks gives 22 bytes: 8 for the magic, version and reserved word, 2
// for the name's count, 12 for the sizes and the mark count.
std::vector<std::uint8_t> writeLayerFile(const LayerContent& layer) {
    Writer w;
    w.raw(kMagic, 4);
    w.u16(kLayerFileVersion);
    w.u16(0);
    w.text(layer.name);
    w.u32(layer.width);
    w.u32(layer.height);
    w.u32(std::uint32_t(layer.marks.size()));
    for (const Mark& m : layer.marks) {
        w.u16(m.tool);
        w.u16(m.flags);
        w.i32(m.left);
        w.i32(m.top);
        w.i32(m.right);
        w.i32(m.bottom);
        w.u32(m.pen);
        w.u32(m.fill);
        w.u16(m.lineWidth);
        // Cut to what the 16-bit count can hold; the loop has to use the same n, or the reader
        // would lose its place.
        const std::size_t n = m.points.size() > 0xFFFF ? 0xFFFF : m.points.size();
        w.u16(std::uint16_t(n));
        for (std::size_t i = 0; i < n; ++i) {
            w.i32(m.points[i].x);
            w.i32(m.points[i].y);
        }
        w.text(m.text);
        w.text(m.fontName);
        w.i32(m.fontSize);
        w.u16(m.fontWeight);
        w.u16(m.fontItalic);
    }
    return w.take();
}

} // namespace kvnotate
