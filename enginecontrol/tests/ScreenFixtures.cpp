/*
 * Builds byte vectors in memory for tests to feed to the code that reads bitmaps and replies.
 * ScreenFile puts headers and a colour table in front of pixel code the caller supplies, which may
 * come from Rle8. Put16, Cat and Text are the pieces for replies. Two byte orders meet here:
 * bitmap fields go through le, low byte first, while Put16 appends the high byte first.
 */
#include "ScreenFixtures.h"

#include <cstring>

namespace analyzertest {

namespace {
// Overwrites bytes already in the buffer and does not grow it, so b must reach at + n. The value
// 1078 (0x0436) in four bytes becomes 36 04 00 00.
void le(Bytes& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
} // namespace

Bytes ScreenFile(const Bytes& code, std::uint16_t bitsPerPixel, std::uint32_t compression,
                 char second) {
    // 1078 is 14 bytes of file header, 40 of info header and 256 colours of 4 bytes. Fields not
    // set below stay zero.
    Bytes b(1078, 0);
    b[0] = 'B';
    b[1] = static_cast<std::uint8_t>(second);
    le(b, 2, static_cast<std::uint32_t>(1078 + code.size()), 4);
    le(b, 10, 1078, 4);
    le(b, 14, 40, 4);
    le(b, 18, 640, 4);
    le(b, 22, 480, 4);
    le(b, 26, 1, 2);
    le(b, 28, bitsPerPixel, 2);
    le(b, 30, compression, 4);
    for (int i = 0; i < 256; ++i) {
        b[54 + 4 * i] = static_cast<std::uint8_t>(i);
        b[55 + 4 * i] = static_cast<std::uint8_t>(255 - i);
        b[56 + 4 * i] = static_cast<std::uint8_t>(i / 2);
        b[57 + 4 * i] = 0x77; // not kept
    }
    b.insert(b.end(), code.begin(), code.end());
    return b;
}

Bytes Rle8(const std::vector<std::uint8_t>& pixels) {
    Bytes out;
    for (int row = 0; row < 480; ++row) {
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * 640;
        int col = 0;
        while (col < 640) {
            int n = 1;
            // A run's length has to fit in one byte, so 640 equal pixels become runs of 255, 255
            // and 130.
            while (col + n < 640 && n < 255 && p[col + n] == p[col])
                ++n;
            out.push_back(static_cast<std::uint8_t>(n));
            out.push_back(p[col]);
            col += n;
        }
        // The last row gets no end-of-line pair; the end-of-bitmap pair 0 1 follows it directly.
        if (row < 479) {
            out.push_back(0);
            out.push_back(0);
        }
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(const char* s) {
    Bytes b(s, s + std::strlen(s));
    b.push_back(0);
    return b;
}

} // namespace analyzertest
