/*
 * Checks a packed DIB's header against the size of its block, then turns the DIB into a BMP file
 * image or into plain 32-bit pixels. Both conversions start with ReadPackedDibLayout and stop if
 * it refuses, so the code after it takes offsets, row sizes and masks from the layout without
 * testing them again. Expansion goes through a PixelWriter, which clips positions and colour
 * indexes. ExpandRows handles rows of fixed size and ExpandRuns the run-length streams, whose
 * contents the header check does not look into.
 */
#include "PackedDib.h"

#include <climits>
#include <cstring>

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::int32_t kMaxSide = 32768;
constexpr unsigned long long kMaxDibBytes = 256ull * 1024 * 1024;

// The compression field's values.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// Copies the bytes because fields in a packed block need not be aligned for T; the caller makes
// sure that offset + sizeof(T) lies inside the block.
template <typename T> T ReadAt(const void* base, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(base) + offset, sizeof(value));
    return value;
}

template <typename T> void PutAt(std::vector<std::uint8_t>& out, std::size_t offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof(value));
}

bool IsKnownHeaderSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One run of set bits, inside the pixel's bits.
bool IsMask(std::uint32_t mask, std::uint16_t bitCount) {
    if (mask == 0)
        return false;
    // The test for 32 is needed because shifting a 32-bit value by 32 is undefined; for 16 bits, a
    // mask with a bit from 16 up is refused.
    if (bitCount < 32 && (mask >> bitCount) != 0)
        return false;
    // Adding the lowest bit to a solid run carries out of it: 0x7C00 + 0x0400 = 0x8000 shares no
    // bit with the mask. With a gap, 0x5 + 0x1 = 0x6 still shares bit 2, so the mask is refused. A
    // run up to bit 31 wraps to 0 and passes.
    const std::uint32_t low = mask & (~mask + 1); // lowest set bit
    const std::uint32_t run = mask + low;         // carries through the run
    return (run & mask) == 0;
}

// One colour component of a bit-field pixel, scaled to 0..255.
std::uint8_t Component(std::uint32_t pixel, std::uint32_t mask) {
    // The mask must not be 0, or this loop would find no set bit to stop at; IsMask and the fixed
    // masks of ExpandRows see to that.
    std::uint32_t shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // 64 bits keep value * 255 from overflowing with wide masks. A 5-bit component of 16 gives 16
    // * 255 / 31 = 131, and the full 31 gives 255.
    const std::uint64_t top = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(value * 255 / top);
}

// Writes the expanded pixels of one picture: bottom-up rows of blue, green,
// red, 0.
class PixelWriter {
public:
    // out must already have its final size: Put writes into it and does not grow it.
    PixelWriter(const std::uint8_t* dib, const PackedDibLayout& layout,
                std::vector<std::uint8_t>& out)
        : m_table(dib + layout.headerBytes + layout.maskBytes), m_colours(layout.colours),
          m_width(static_cast<std::uint32_t>(layout.width)),
          m_rows(static_cast<std::uint32_t>(layout.height)), m_out(out) {}

    std::uint32_t Width() const { return m_width; }
    std::uint32_t Rows() const { return m_rows; }

    void Put(std::uint64_t x, std::uint64_t y, std::uint8_t blue, std::uint8_t green,
             std::uint8_t red) {
        // Run-length jumps can lead outside the picture, so such pixels are dropped here.
        if (x >= m_width || y >= m_rows)
            return;
        std::uint8_t* p = m_out.data() + kInfoHeaderBytes + (y * m_width + x) * 4;
        p[0] = blue;
        p[1] = green;
        p[2] = red;
        p[3] = 0;
    }

    // An index past the table uses entry 0, which exists for every indexed picture because the
    // layout gives those at least one colour.
    void PutIndex(std::uint64_t x, std::uint64_t y, std::uint32_t index) {
        const std::uint8_t* entry = m_table + (index < m_colours ? index : 0) * 4;
        Put(x, y, entry[0], entry[1], entry[2]);
    }

    void FillWithFirstColour() {
        for (std::uint32_t y = 0; y < m_rows; ++y)
            for (std::uint32_t x = 0; x < m_width; ++x)
                PutIndex(x, y, 0);
    }

private:
    const std::uint8_t* m_table;
    std::uint32_t m_colours;
    std::uint32_t m_width;
    std::uint32_t m_rows;
    std::vector<std::uint8_t>& m_out;
};

void ExpandRows(const std::uint8_t* dib, const PackedDibLayout& layout, PixelWriter& writer) {
    const std::uint16_t bits = layout.bitCount;
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits use 9 bytes but take (72 + 31) /
    // 32 * 4 = 12.
    const std::size_t rowBytes = ((static_cast<std::size_t>(layout.width) * bits + 31) / 32) * 4;
    std::uint32_t masks[3] = {layout.masks[0], layout.masks[1], layout.masks[2]};
    if (layout.compression == kRgb && bits == 16) {
        masks[0] = 0x7C00; // 5-5-5
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (layout.compression == kRgb && bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    const std::uint8_t* pixels = dib + layout.BitsOffset();
    for (std::uint32_t r = 0; r < writer.Rows(); ++r) {
        const std::uint8_t* row = pixels + r * rowBytes;
        // y counts from the bottom, as the output does; in a top-down picture of 4 rows, stored
        // row 0 becomes y 3.
        const std::uint32_t y = layout.topDown ? writer.Rows() - 1 - r : r;
        for (std::uint32_t x = 0; x < writer.Width(); ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
                writer.PutIndex(x, y, (row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                writer.PutIndex(x, y, (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
                break;
            case 8:
                writer.PutIndex(x, y, row[x]);
                break;
            case 24:
                writer.Put(x, y, row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
                break;
            default: {
                const std::uint32_t v = bits == 16 ? ReadAt<std::uint16_t>(row, x * 2)
                                                   : ReadAt<std::uint32_t>(row, x * 4);
                writer.Put(x, y, Component(v, masks[2]), Component(v, masks[1]),
                           Component(v, masks[0]));
                break;
            }
            }
        }
    }
}

// Runs of 8- or 4-bit indexes, rows from the bottom: (count, index) pairs,
// (0, 0) end of line, (0, 1) end of picture, (0, 2, dx, dy) a jump, (0, n)
// n indexes as they are, padded to whole words. A stream cut short ends the
// picture where it stops.
void ExpandRuns(const std::uint8_t* dib, const PackedDibLayout& layout, PixelWriter& writer) {
    const bool four = layout.compression == kRle4;
    const std::uint8_t* p = dib + layout.BitsOffset();
    const std::size_t end = layout.bitsBytes;
    std::size_t at = 0;
    std::uint64_t x = 0, y = 0;
    while (at + 2 <= end && y < writer.Rows()) {
        const std::uint8_t count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) {
            // In 4-bit streams the two halves of value alternate: count 5 with 0x12 gives 1, 2, 1,
            // 2, 1. Pixels past the right edge are dropped, not carried to the next row.
            for (std::uint32_t i = 0; i < count && x < writer.Width(); ++i, ++x)
                writer.PutIndex(x, y, four ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > end)
                break;
            // The jump is relative to the current position and may land outside the picture; the
            // loop conditions and Put allow for that.
            x += p[at];
            y += p[at + 1];
            at += 2;
        } else {
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            for (std::uint32_t i = 0; i < value && x < writer.Width(); ++i, ++x) {
                const std::size_t byte = at + (four ? i / 2 : i);
                if (byte >= end)
                    return;
                writer.PutIndex(x, y, four ? (i % 2 ? p[byte] & 0xF : p[byte] >> 4) : p[byte]);
            }
            // The whole run is skipped even when clipped at the right edge, so that the next code
            // is read from its proper place. Five 4-bit indexes take 3 bytes plus 1 of padding.
            at += bytes + (bytes & 1);
        }
    }
}

} // namespace

bool ReadPackedDibLayout(const void* dib, std::size_t bytes, PackedDibLayout& layout) {
    layout = PackedDibLayout{};
    // The smallest known header is 40 bytes, so this test covers the reads at fixed offsets just
    // below.
    if (!dib || bytes < kInfoHeaderBytes)
        return false;
    const auto headerSize = ReadAt<std::uint32_t>(dib, 0);
    const auto width = ReadAt<std::int32_t>(dib, 4);
    const auto height = ReadAt<std::int32_t>(dib, 8);
    const auto planes = ReadAt<std::uint16_t>(dib, 12);
    const auto bits = ReadAt<std::uint16_t>(dib, 14);
    const auto compression = ReadAt<std::uint32_t>(dib, 16);
    const auto sizeImage = ReadAt<std::uint32_t>(dib, 20);
    const auto clrUsed = ReadAt<std::uint32_t>(dib, 32);
    if (!IsKnownHeaderSize(headerSize) || headerSize > bytes)
        return false;
    // Checked before height is negated below, since -INT32_MIN does not fit in 32 bits.
    if (width <= 0 || width > kMaxSide || height == 0 || height == INT32_MIN || height > kMaxSide ||
        height < -kMaxSide || planes != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const bool topDown = height < 0;
    const std::int32_t rows = topDown ? -height : height;
    unsigned long long bitsBytes = 0;
    switch (compression) {
    case kRgb:
    case kBitFields: {
        if (compression == kBitFields && bits != 16 && bits != 32)
            return false;
        const unsigned long long row =
            ((static_cast<unsigned long long>(width) * bits + 31) / 32) * 4;
        bitsBytes = row * static_cast<unsigned long long>(rows);
        break;
    }
    case kRle8:
    case kRle4:
        // The length of a run-length stream cannot be worked out from the picture's size, so the
        // header has to state it.
        if (topDown || bits != (compression == kRle8 ? 8 : 4) || sizeImage == 0)
            return false;
        bitsBytes = sizeImage;
        break;
    default:
        return false;
    }
    // Up to 8 bits the table is full unless fewer are used; above 8 bits it
    // is optional and never beyond 256 entries.
    std::uint32_t colours = 0;
    if (bits <= 8) {
        // A 4-bit picture may use at most 16 colours; 0 stands for the full 16.
        if (clrUsed > (1u << bits))
            return false;
        colours = clrUsed ? clrUsed : (1u << bits);
    } else {
        if (clrUsed > 256)
            return false;
        colours = clrUsed;
    }
    std::uint32_t maskBytes = 0;
    if (compression == kBitFields) {
        // After a 40-byte header the three masks follow it; larger headers hold them.
        if (headerSize == kInfoHeaderBytes) {
            maskBytes = 3 * sizeof(std::uint32_t);
            if (bytes < kInfoHeaderBytes + maskBytes)
                return false;
        }
        std::uint32_t m[3];
        for (int i = 0; i < 3; ++i) {
            m[i] = ReadAt<std::uint32_t>(dib, kInfoHeaderBytes + 4 * i);
            if (!IsMask(m[i], bits))
                return false;
        }
        if ((m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2]))
            return false;
        std::memcpy(layout.masks, m, sizeof(m));
    }
    // Summed in 64 bits, because the largest sides at 32 bits a pixel give 4 GiB, which would wrap
    // to 0 in 32 bits. The sums are narrowed only after the limits below hold.
    const unsigned long long total =
        headerSize + static_cast<unsigned long long>(maskBytes) + colours * 4ull + bitsBytes;
    if (bitsBytes == 0 || total > bytes || total > kMaxDibBytes) {
        // The masks may already have been stored, so a refusal here clears the layout again.
        layout = PackedDibLayout{};
        return false;
    }
    layout.headerBytes = headerSize;
    layout.maskBytes = maskBytes;
    layout.colours = colours;
    layout.bitsBytes = static_cast<std::uint32_t>(bitsBytes);
    layout.totalBytes = static_cast<std::uint32_t>(total);
    layout.width = width;
    layout.height = rows;
    layout.bitCount = bits;
    layout.compression = compression;
    layout.topDown = topDown;
    return true;
}

bool BuildBmpFileImage(const void* dib, std::size_t bytes, std::vector<std::uint8_t>& file) {
    // dib must not point into file, which is emptied before dib is read.
    file.clear();
    PackedDibLayout layout;
    if (!ReadPackedDibLayout(dib, bytes, layout))
        return false;
    const std::uint32_t fileBytes = kFileHeaderBytes + layout.totalBytes;
    file.resize(fileBytes);
    file[0] = 'B';
    file[1] = 'M';
    PutAt<std::uint32_t>(file, 2, fileBytes);
    PutAt<std::uint32_t>(file, 6, 0);
    // With a 40-byte header and 256 colours, the pixels start at 14 + 40 + 1024 = 1078.
    PutAt<std::uint32_t>(file, 10, kFileHeaderBytes + layout.BitsOffset());
    std::memcpy(file.data() + kFileHeaderBytes, dib, layout.totalBytes);
    return true;
}

bool ExpandPackedDibTo32Bits(const void* dib, std::size_t bytes, std::vector<std::uint8_t>& dib32) {
    dib32.clear();
    PackedDibLayout layout;
    if (!ReadPackedDibLayout(dib, bytes, layout))
        return false;
    // Expansion can outgrow a source that passed: 32768 x 32768 pixels of 1 bit take 128 MiB, but
    // 4 GiB at 32 bits.
    const unsigned long long pixelBytes = static_cast<unsigned long long>(layout.width) *
                                          static_cast<unsigned long long>(layout.height) * 4;
    if (pixelBytes > kMaxDibBytes)
        return false;
    dib32.assign(kInfoHeaderBytes + static_cast<std::size_t>(pixelBytes), 0);
    PutAt<std::uint32_t>(dib32, 0, kInfoHeaderBytes);
    PutAt<std::int32_t>(dib32, 4, layout.width);
    PutAt<std::int32_t>(dib32, 8, layout.height);
    PutAt<std::uint16_t>(dib32, 12, 1);
    PutAt<std::uint16_t>(dib32, 14, 32);
    PutAt<std::uint32_t>(dib32, 16, kRgb);
    PutAt<std::uint32_t>(dib32, 20, static_cast<std::uint32_t>(pixelBytes));
    const auto* base = static_cast<const std::uint8_t*>(dib);
    PixelWriter writer(base, layout, dib32);
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // Has to come before the runs: they can skip pixels, and those keep what is written here.
        writer.FillWithFirstColour();
        ExpandRuns(base, layout, writer);
    } else {
        ExpandRows(base, layout, writer);
    }
    return true;
}
