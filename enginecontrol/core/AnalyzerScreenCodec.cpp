/*
 * Converts between the analyzer's screen codes and a buffer of one byte per pixel. A whole screen
 * is decoded from an RLE8 bitmap into a colour table and pixels. Changed lines are handled row by
 * row: the current pixels are packed to 2 or 4 bits, the run-length coded XOR is applied, and the
 * row is unpacked again. Because the XOR needs the previous picture, updates must be applied in
 * order to the same pixel buffer. Line updates run twice, first as a check and then to write.
 */
#include "AnalyzerScreenCodec.h"

#include <cstring>

namespace kvanalyzer {
namespace {

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Offsets from the start of the file, counting the 14-byte file header.
constexpr std::size_t kBitCountOffset = 28;
constexpr std::size_t kCompressionOffset = 30;
constexpr std::uint32_t kRle8 = 1;

std::size_t packedBytes(int depth) {
    // One row of 640 pixels: two pixels a byte at depth 4, four a byte otherwise.
    return depth == 4 ? 320 : 160;
}

void packRow(const std::uint8_t* row, int depth, std::uint8_t* packed) {
    if (depth == 4) {
        // The left pixel goes into the high nibble: indexes 3 and 10 pack to 0x3A.
        for (int i = 0; i < 320; ++i)
            packed[i] =
                static_cast<std::uint8_t>(((row[2 * i] & 0x0F) << 4) | (row[2 * i + 1] & 0x0F));
        return;
    }
    for (int i = 0; i < 160; ++i) {
        std::uint8_t b = 0;
        // The leftmost pixel ends up in the top two bits; unpackRow shifts by 6, 4, 2 and 0 to
        // match.
        for (int k = 0; k < 4; ++k)
            b = static_cast<std::uint8_t>((b << 2) | TwoBitCode(row[4 * i + k]));
        packed[i] = b;
    }
}

void unpackRow(const std::uint8_t* packed, int depth, std::uint8_t* row) {
    if (depth == 4) {
        for (int i = 0; i < 320; ++i) {
            row[2 * i] = static_cast<std::uint8_t>(packed[i] >> 4);
            row[2 * i + 1] = static_cast<std::uint8_t>(packed[i] & 0x0F);
        }
        return;
    }
    for (int i = 0; i < 160; ++i)
        for (int k = 0; k < 4; ++k)
            row[4 * i + k] = TwoBitLevel(static_cast<std::uint8_t>((packed[i] >> (6 - 2 * k)) & 3));
}

// One pass over the reply; with pixels null it only checks.
LineUpdate runLines(const std::uint8_t* data, std::size_t length, int depth, std::uint8_t* pixels) {
    LineUpdate r;
    if (length < 2)
        return r;
    const std::size_t lineBytes = packedBytes(depth);
    const unsigned n = static_cast<unsigned>((data[0] << 8) | data[1]);
    std::size_t at = 2;
    // Sized for depth 4, the larger of the two packed rows.
    std::uint8_t packed[320];
    for (unsigned line = 0; line < n; ++line) {
        // The position never exceeds length, so this unsigned subtraction cannot wrap.
        if (length - at < 2)
            return r;
        const int row = (data[at] << 8) | data[at + 1];
        at += 2;
        if (row >= kScreenHeight)
            return r;
        std::uint8_t* pixelRow =
            pixels ? pixels + static_cast<std::size_t>(row) * kScreenWidth : nullptr;
        // Packs the row as it stands now, so a row that occurs twice in a reply gets its second
        // XOR on top of the first.
        if (pixelRow)
            packRow(pixelRow, depth, packed);
        std::size_t covered = 0;
        while (at < length) {
            const std::uint8_t count = data[at];
            if (count == 0) {
                ++at;
                break;
            }
            // A count without its value byte.
            if (length - at < 2)
                return r;
            const std::uint8_t value = data[at + 1];
            at += 2;
            // Tested before the XOR loop, which keeps it inside the packed row.
            if (covered + count > lineBytes)
                return r;
            if (pixelRow)
                for (std::size_t i = 0; i < count; ++i)
                    packed[covered + i] ^= value;
            covered += count;
        }
        // The runs must fill the row exactly: at depth 2, counts 100 and 60 pass, 100 and 50 do
        // not. Unchanged stretches are therefore sent as runs of value 0.
        if (covered != lineBytes)
            return r;
        if (pixelRow)
            unpackRow(packed, depth, pixelRow);
        if (r.lowRow < 0 || row < r.lowRow)
            r.lowRow = row;
        if (row > r.highRow)
            r.highRow = row;
        ++r.lines;
    }
    // Reached only after every announced line was read; a count of 0 is also ok, with both rows
    // left at -1.
    r.ok = true;
    return r;
}

} // namespace

std::uint8_t TwoBitCode(std::uint8_t index) {
    // The scale is inverted: index 200 gives 3 - 3 = 0, and index 0 gives 3.
    return static_cast<std::uint8_t>(3 - index / 64);
}

std::uint8_t TwoBitLevel(std::uint8_t code) {
    // The lowest index of each code's band, so 200 comes back as 192; repacking such a level gives
    // the same code.
    static const std::uint8_t levels[4] = {192, 128, 64, 0};
    return levels[code & 3];
}

void WriteScreenFileHeaders(std::uint8_t* file) {
    // Fields not set below stay 0, among them the compression, which marks the pixels as
    // uncompressed. The positive height means bottom row first.
    std::memset(file, 0, kColourTableOffset);
    file[0] = 'B';
    file[1] = 'M';
    put32(file + 2, static_cast<std::uint32_t>(kBitmapFileSize));
    put32(file + 10, static_cast<std::uint32_t>(kBitsOffset));
    put32(file + 14, 40);
    put32(file + 18, kScreenWidth);
    put32(file + 22, kScreenHeight);
    put16(file + 26, 1);
    put16(file + 28, 8);
    put32(file + 46, 256);
    put32(file + 50, 256);
}

bool DecodeScreenBitmap(const std::uint8_t* data, std::size_t length, std::uint8_t* colours,
                        std::uint8_t* pixels) {
    if (length < kMinScreenBitmap || data[0] != 'B' || data[1] != 'M')
        return false;
    const unsigned bits = le16(data + kBitCountOffset);
    // Depths above 8 are refused before the shift, which would be undefined for 32 or more; the
    // last test then leaves 8 alone.
    if (bits > 8 || le32(data + kCompressionOffset) != kRle8 || (1u << bits) != 256)
        return false;
    // The colour table must be whole: a short file is not read past its end.
    if (length < kBitsOffset)
        return false;
    for (int i = 0; i < 256; ++i) {
        std::memcpy(colours + 4 * i, data + kColourTableOffset + 4 * i, 3);
        colours[4 * i + 3] = 0;
    }
    // Pixels that the code skips keep index 0.
    std::memset(pixels, 0, kPixelBytes);
    std::size_t at = kBitsOffset;
    int row = 0, col = 0;
    while (at < length && row < kScreenHeight) {
        if (length - at < 2)
            return false;
        const std::uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            // A run may end exactly at column 640 but does not wrap; the next row needs an
            // end-of-line code.
            if (col + count > kScreenWidth)
                return false;
            std::memset(pixels + static_cast<std::size_t>(row) * kScreenWidth + col, value, count);
            col += count;
            continue;
        }
        switch (value) {
        case 0:
            ++row;
            col = 0;
            break;
        case 1:
            // The end mark must be the last thing in the data.
            return at == length;
        case 2:
            if (length - at < 2)
                return false;
            // A jump moves right and up the bottom-first rows, relative to the current position.
            col += data[at];
            row += data[at + 1];
            at += 2;
            if (row >= kScreenHeight || col >= kScreenWidth)
                return false;
            break;
        default:
            // Absolute runs are not part of the analyzer's code.
            return false;
        }
    }
    return true;
}

LineUpdate ApplyScreenLines(const std::uint8_t* data, std::size_t length, int depth,
                            std::uint8_t* pixels) {
    // The dry run takes the same path through the data, so the writing pass below cannot stop
    // halfway as long as the reply stays unchanged.
    const LineUpdate check = runLines(data, length, depth, nullptr);
    if (!check.ok || check.lines == 0)
        return check;
    return runLines(data, length, depth, pixels);
}

} // namespace kvanalyzer
