// Device bitmaps from packed DIBs, run-length encoded BMP files of device
// bitmaps and copies of packed DIBs, on real bitmaps of every width that
// matters (narrow ones included).
#include "BitmapFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {
namespace {

using PixelFn = std::function<COLORREF(int x, int y)>;

// A 32-bit device-independent bitmap with the given pixels (y counted from
// the top).
HBITMAP MakeBitmap(int width, int height, const PixelFn& pixel) {
    // Zeroed, so biCompression is BI_RGB and no colour table is announced.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so row y starts at p[y * width]. Rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, y);
            // COLORREF keeps red in the low byte, a 32-bit DIB keeps blue there. RGB(10, 20, 30)
            // is 0x1E140A as a COLORREF and is stored as 0x0A141E.
            p[y * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    ::GdiFlush();
    // The caller owns the bitmap and must call DeleteObject.
    return bitmap;
}

// A bitmap can be selected into just one device context at a time, so the old object is put back
// before the context goes. Otherwise the next call, or the caller's DeleteObject, would meet a
// bitmap still in use.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

// Copies the bytes out because fields of a BMP file are not aligned: the pixel offset is at byte
// 10 and the info header at byte 14.
template <typename T> T Read(const BYTE* data, size_t offset) {
    T value{};
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// Decodes an 8-bit run-length encoded BMP file the plain way: rows from the
// bottom, pairs (count, index), (0, 0) end of line, (0, 1) end of picture.
// Fails the test on anything malformed.
std::vector<std::vector<COLORREF>> DecodeRle8(const BYTE* file, DWORD size) {
    // The pixel offset comes from the file header, while the colour table is taken to start at
    // byte 54, after the 14-byte file header and the 40-byte info header. Entries are blue, green,
    // red, 0. The returned rows are top row first, whatever their order in the file.
    const DWORD offBits = Read<DWORD>(file, 10);
    const auto info = Read<BITMAPINFOHEADER>(file, 14);
    std::vector<std::vector<COLORREF>> rows(static_cast<size_t>(info.biHeight));
    auto colour = [&](BYTE index) {
        const BYTE* q = file + 54 + index * 4;
        return RGB(q[2], q[1], q[0]);
    };
    size_t at = offBits;
    // The first run belongs to the bottom row. Each end of line moves one row up, so a complete
    // picture leaves row at -1.
    int row = info.biHeight - 1;
    while (true) {
        // Both bytes of a pair must be inside the file before either is read.
        if (at + 2 > size) {
            ADD_FAILURE() << "runs go past the end of the file";
            break;
        }
        const BYTE count = file[at], index = file[at + 1];
        at += 2;
        if (count > 0) {
            if (row < 0) {
                ADD_FAILURE() << "run after the last row";
                break;
            }
            // The pair (3, 5) appends three pixels of colour 5. Nothing here limits a row to the
            // picture's width, so callers check row lengths themselves.
            rows[static_cast<size_t>(row)].insert(rows[static_cast<size_t>(row)].end(), count,
                                                  colour(index));
        } else if (index == 0) {
            --row;
        } else if (index == 1) {
            break;
        } else {
            // In the format, a zero count with 2 means a jump and with 3 or more a stretch of
            // literal pixels. Neither is decoded, so an encoder that began to use them would need
            // a fuller decoder here.
            ADD_FAILURE() << "escape " << int(index) << " is not written by the encoder";
            break;
        }
    }
    EXPECT_EQ(at, size) << "bytes after the end of the picture";
    EXPECT_EQ(row, -1) << "every row ends with an end of line";
    return rows;
}

// What one call of BuildDibFromBitmap gave back. data points into buffer, so it is valid only as
// long as that vector is neither changed nor destroyed. The sizes start at -1, which no picture
// has, so one left unset is noticed.
struct Built {
    std::vector<BYTE> buffer;
    const BYTE* data = nullptr;
    DWORD size = 0;
    int width = -1;
    int height = -1;
};

Built Build(HBITMAP bitmap) {
    Built b;
    // Returning b by value keeps data valid: a moved vector hands over its block without copying
    // it.
    b.data = BuildDibFromBitmap(bitmap, b.buffer, b.size, b.width, b.height);
    return b;
}

// Checks the fixed part of the file. The ASSERTs stop this helper but not the calling test.
void ExpectHeaders(const Built& b, int width, int height, DWORD colours) {
    ASSERT_NE(b.data, nullptr);
    ASSERT_EQ(b.data, b.buffer.data());
    ASSERT_EQ(b.size, b.buffer.size());
    EXPECT_EQ(b.width, width);
    EXPECT_EQ(b.height, height);
    EXPECT_EQ(b.data[0], 'B');
    EXPECT_EQ(b.data[1], 'M');
    EXPECT_EQ(Read<DWORD>(b.data, 2), b.size);
    EXPECT_EQ(Read<DWORD>(b.data, 6), 0u);
    // 14 bytes of file header + 40 of info header + 256 entries of 4 bytes = 1078. The table has
    // full length even when fewer colours are used, so the runs start at the same offset in every
    // file.
    EXPECT_EQ(Read<DWORD>(b.data, 10), 1078u);
    const auto info = Read<BITMAPINFOHEADER>(b.data, 14);
    EXPECT_EQ(info.biSize, 40u);
    EXPECT_EQ(info.biWidth, width);
    EXPECT_EQ(info.biHeight, height);
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biBitCount, 8);
    EXPECT_EQ(info.biCompression, static_cast<DWORD>(BI_RLE8));
    EXPECT_EQ(info.biSizeImage, b.size - 1078);
    EXPECT_EQ(info.biXPelsPerMeter, 0);
    // Counts the colours really used, not the 256 entries of the table.
    EXPECT_EQ(info.biClrUsed, colours);
    EXPECT_EQ(info.biClrImportant, colours);
}

// Pictures whose encoding needs more than a byte per pixel: every pixel a
// run of its own, rows of one to three pixels.
TEST(BuildDibFromBitmap, NarrowPicturesOfDistinctPixelsEncodeWhole) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{1, 1}, {1, 40}, {2, 33}, {3, 17}, {3, 1}, {7, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Neighbours always differ, and no more than 256 colours are used.
        PixelFn pixel = [&](int x, int y) {
            // Numbers the pixels in reading order, so neighbours differ and no run can be longer
            // than one pixel. The largest case here, 2 x 33, has 66 pixels, so within a picture no
            // colour comes twice.
            const int n = (y * c.width + x) % 200;
            return RGB(n, 255 - n, (n * 7) & 0xFF);
        };
        HBITMAP bitmap = MakeBitmap(c.width, c.height, pixel);
        Built b = Build(bitmap);
        const DWORD colours = static_cast<DWORD>(std::min(c.width * c.height, 200));
        ExpectHeaders(b, c.width, c.height, colours);
        // A row takes two bytes a pixel and two for its end of line, and the picture two more for
        // its end. For 3 x 17 that is 17 * 8 + 2 = 138 bytes, more than twice the 51 pixels.
        EXPECT_EQ(b.size, 1078u + static_cast<DWORD>(c.height) * (2 * c.width + 2) + 2);
        auto rows = DecodeRle8(b.data, b.size);
        for (int y = 0; y < c.height; ++y) {
            // Must stop the test on a mismatch, because the loop below indexes the row up to the
            // full width.
            ASSERT_EQ(rows[y].size(), static_cast<size_t>(c.width));
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(rows[y][x], pixel(x, y)) << x << "," << y;
        }
        ::DeleteObject(bitmap);
    }
}

TEST(BuildDibFromBitmap, OneColourRowsBecomeRunsOfAtMost255) {
    HBITMAP bitmap = MakeBitmap(300, 4, [](int, int) { return RGB(10, 20, 30); });
    Built b = Build(bitmap);
    ExpectHeaders(b, 300, 4, 1);
    // A run's count is one byte, so 300 pixels split into 255 + 45, both of colour 0, followed by
    // the end of line. Four such rows and the end of picture make 4 * 6 + 2 = 26 bytes.
    const BYTE row[] = {255, 0, 45, 0, 0, 0};
    ASSERT_EQ(b.size, 1078u + 4 * sizeof(row) + 2);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::memcmp(b.data + 1078 + y * sizeof(row), row, sizeof(row)), 0) << y;
    // The last row has its own end of line as well, and the end-of-picture pair comes after it.
    EXPECT_EQ(b.data[b.size - 2], 0);
    EXPECT_EQ(b.data[b.size - 1], 1);
    // Blue, green, red, 0; the rest of the table stays zero.
    const BYTE entry[] = {30, 20, 10, 0};
    EXPECT_EQ(std::memcmp(b.data + 54, entry, 4), 0);
    // The 255 unused entries, 255 * 4 = 1020 bytes, from just after the first entry up to the
    // runs.
    EXPECT_EQ(std::vector<BYTE>(b.data + 58, b.data + 1078), std::vector<BYTE>(1020, 0));
    ::DeleteObject(bitmap);
}

// The table fills in the order the pixels are read, and once it is full a new colour falls back to
// index 0.
TEST(BuildDibFromBitmap, ColoursBeyond256DrawWithTheFirstColour) {
    // 18 x 18 = 324 distinct colours; the bottom row is read first.
    PixelFn pixel = [](int x, int y) { return RGB(x * 10, y * 10, 77); };
    HBITMAP bitmap = MakeBitmap(18, 18, pixel);
    Built b = Build(bitmap);
    ExpectHeaders(b, 18, 18, 256);
    auto rows = DecodeRle8(b.data, b.size);
    // Left end of the bottom row, the first pixel read and so entry 0: RGB(0, 170, 77).
    const COLORREF first = pixel(0, 17);
    int seen = 0;
    // Walks in the encoder's order so that seen tells whether a pixel's colour still got an entry.
    // 14 whole rows make 252, so the last four entries come from row 3, x 0 to 3, and everything
    // after that shows the first colour.
    for (int y = 17; y >= 0; --y)
        for (int x = 0; x < 18; ++x, ++seen)
            EXPECT_EQ(rows[y][x], seen < 256 ? pixel(x, y) : first) << x << "," << y;
    ::DeleteObject(bitmap);
}

// Lets Windows decode the file, as a check independent of DecodeRle8.
TEST(BuildDibFromBitmap, FileLoadsBackAsTheSamePicture) {
    PixelFn pixel = [](int x, int y) {
        // Blocks of 4 x 3 pixels in two colours: the 37-pixel rows have nine runs of 4 and one of
        // 1, while the narrow pictures have a single run in each row.
        return (x / 4 + y / 3) % 2 ? RGB(255, 0, 0) : RGB(0, 0, 96);
    };
    for (int width : {1, 2, 3, 37}) {
        HBITMAP bitmap = MakeBitmap(width, 11, pixel);
        Built b = Build(bitmap);
        ASSERT_NE(b.data, nullptr);
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        const std::string path = std::string(folder) + "kv_rle_" + std::to_string(width) + ".bmp";
        // The file is opened with no sharing, so it has to be closed before LoadImageA can read
        // it. CREATE_ALWAYS replaces one left by an earlier run.
        HANDLE file =
            ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(file, b.data, b.size, &written, nullptr);
        ::CloseHandle(file);
        HBITMAP loaded = static_cast<HBITMAP>(
            ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        ASSERT_NE(loaded, nullptr) << width;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(PixelOf(loaded, x, y), pixel(x, y)) << width << ": " << x << "," << y;
        ::DeleteObject(loaded);
        ::DeleteFileA(path.c_str());
        ::DeleteObject(bitmap);
    }
}

TEST(BuildDibFromBitmap, NoBitmapGivesNoBuffer) {
    Built b = Build(nullptr);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_TRUE(b.buffer.empty());
    EXPECT_EQ(b.size, 0u);
}

// A packed DIB assembled by hand: header, colour table or masks, rows.
struct PackedDib {
    // Owns the block that get() points to, so the object must outlive any use of that pointer.
    std::vector<BYTE> bytes;
    const void* get() const { return bytes.data(); }
    SIZE_T size() const { return bytes.size(); }
};

// Rows are given bottom first for a positive height, already padded to multiples of four bytes.
// The table holds colour entries or, for bit fields, the three masks.
PackedDib MakePacked(int width, int height, WORD bits, DWORD compression, DWORD coloursUsed,
                     const std::vector<DWORD>& table, const std::vector<BYTE>& rows,
                     DWORD headerSize = 40) {
    // The version 5 header begins with the same fields as the 40-byte one, so copying its first
    // headerSize bytes gives a valid shorter header. A size of 12 gives a deliberately unusable
    // one.
    BITMAPV5HEADER header{};
    header.bV5Size = headerSize;
    header.bV5Width = width;
    header.bV5Height = height;
    header.bV5Planes = 1;
    header.bV5BitCount = bits;
    header.bV5Compression = compression;
    header.bV5ClrUsed = coloursUsed;
    if (headerSize > 40 && compression == BI_BITFIELDS && table.size() >= 3) {
        header.bV5RedMask = table[0];
        header.bV5GreenMask = table[1];
        header.bV5BlueMask = table[2];
    }
    PackedDib dib;
    dib.bytes.resize(headerSize);
    std::memcpy(dib.bytes.data(), &header, std::min<size_t>(headerSize, sizeof(header)));
    if (!(headerSize > 40 && compression == BI_BITFIELDS))
        for (DWORD entry : table)
            for (int i = 0; i < 4; ++i)
                dib.bytes.push_back(static_cast<BYTE>(entry >> (8 * i)));
    dib.bytes.insert(dib.bytes.end(), rows.begin(), rows.end());
    return dib;
}

struct DibCase {
    const char* name;
    PackedDib dib;
    int width, height;
    // Left empty in cases whose bytes are compared but whose pixels are not.
    std::vector<COLORREF> pixels; // top row first
};

// Other tests pick entries by index, [0] as the 8-bit and [2] as the 24-bit DIB, so new cases
// belong at the end. In the 8-bit case the three pixels of a row are padded to four bytes, and the
// bottom row 1, 2, 3 reads as red, green, blue in the expected pixels.
std::vector<DibCase> DibCases() {
    std::vector<DibCase> cases;
    // 8 bits with a table of four: the pixels follow the four entries.
    cases.push_back({"8-bit, 4 colours used",
                     MakePacked(3, 2, 8, BI_RGB, 4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                                {1, 2, 3, 0, /* bottom */ 3, 3, 0, 0 /* top */}),
                     3,
                     2,
                     {RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0),
                      RGB(0, 0, 255)}});
    // 1 bit with the full table of two, one pixel wide.
    cases.push_back({"1-bit, 1 wide",
                     MakePacked(1, 3, 1, BI_RGB, 0, {0x000000, 0xFFFFFF},
                                {0x80, 0, 0, 0, 0x00, 0, 0, 0, 0x80, 0, 0, 0}),
                     1,
                     3,
                     {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)}});
    // 24 bits, two pixels wide: rows padded to whole words.
    cases.push_back({"24-bit, 2 wide",
                     MakePacked(2, 2, 24, BI_RGB, 0, {},
                                {0, 0, 255, 255, 0, 0, 0, 0, /* bottom */ 0, 255, 0, 255, 255, 255,
                                 0, 0 /* top */}),
                     2,
                     2,
                     {RGB(0, 255, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)}});
    // 16 bits 5-6-5 with its three masks after the header.
    cases.push_back({"16-bit bit fields",
                     MakePacked(3, 1, 16, BI_BITFIELDS, 0, {0xF800, 0x07E0, 0x001F},
                                {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}),
                     3,
                     1,
                     {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}});
    // 32 bits in a version 5 header.
    cases.push_back({"32-bit, large header",
                     MakePacked(1, 2, 32, BI_RGB, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0}, 124),
                     1,
                     2,
                     {RGB(0, 0, 255), RGB(255, 0, 0)}});
    return cases;
}

// A wrong guess at the length of the table or masks would shift the start of the pixels, so
// comparing colours also checks where the bits were taken from.
TEST(CreateBitmapFromDib, MakesABitmapWithThePixelsOfEachKindOfDib) {
    for (const DibCase& c : DibCases()) {
        SCOPED_TRACE(c.name);
        CBitmap bitmap;
        // Stops the test at the first DIB refused, since there would be no bitmap to describe or
        // read.
        ASSERT_TRUE(CreateBitmapFromDib(c.dib.get(), c.dib.size(), bitmap));
        BITMAP description{};
        bitmap.GetBitmap(&description);
        EXPECT_EQ(description.bmWidth, c.width);
        EXPECT_EQ(description.bmHeight, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(PixelOf(bitmap, x, y), c.pixels[y * c.width + x]) << x << "," << y;
    }
}

TEST(CreateBitmapFromDib, RefusesNoDibABadHeaderAndAnOccupiedBitmap) {
    CBitmap bitmap;
    EXPECT_FALSE(CreateBitmapFromDib(nullptr, 64, bitmap));
    // A 12-byte header is the old core format, whose fields are laid out differently from the
    // 40-byte one.
    PackedDib core = MakePacked(1, 1, 24, BI_RGB, 0, {}, {0, 0, 0, 0}, 12);
    EXPECT_FALSE(CreateBitmapFromDib(core.get(), core.size(), bitmap));
    PackedDib noBits = MakePacked(1, 1, 0, BI_RGB, 0, {}, {0, 0, 0, 0});
    EXPECT_FALSE(CreateBitmapFromDib(noBits.get(), noBits.size(), bitmap));
    // The refused calls must leave the bitmap unattached; the successful call below relies on
    // that.
    EXPECT_EQ(bitmap.m_hObject, nullptr);

    PackedDib good = DibCases()[0].dib;
    ASSERT_TRUE(CreateBitmapFromDib(good.get(), good.size(), bitmap));
    HGDIOBJ first = bitmap.m_hObject;
    // A CBitmap that already has a handle is refused, and the check below shows that it keeps the
    // first one and does not leak or swap it.
    EXPECT_FALSE(CreateBitmapFromDib(good.get(), good.size(), bitmap));
    EXPECT_EQ(bitmap.m_hObject, first);
}

TEST(CreatePackedDib, CopiesExactlyTheWholeDib) {
    // Two more layouts for the size calculation. The top-down one has a height of -3, and its bits
    // still take 2 * 3 * 4 = 24 bytes. The 24-bit one carries two optional entries, so its total
    // is 40 + 8 + 4 = 52 bytes.
    std::vector<DibCase> cases = DibCases();
    // A top-down 32-bit picture, and a 24-bit one with an optional table.
    cases.push_back({"32-bit top-down",
                     MakePacked(2, -3, 32, BI_RGB, 0, {}, std::vector<BYTE>(24, 7)),
                     2,
                     3,
                     {}});
    cases.push_back({"24-bit with 2 table entries",
                     MakePacked(1, 1, 24, BI_RGB, 2, {0x112233, 0x445566}, {1, 2, 3, 0}),
                     1,
                     1,
                     {}});
    for (const DibCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> copy;
        ASSERT_TRUE(CreatePackedDib(c.dib.get(), c.dib.size(), copy));
        // Vector equality covers the length too, so a copy with missing or extra bytes fails.
        EXPECT_EQ(copy, c.dib.bytes);
    }
}

TEST(CreatePackedDib, RefusesNoSourceAndADestinationAlreadySet) {
    std::vector<BYTE> copy;
    EXPECT_FALSE(CreatePackedDib(nullptr, 64, copy));
    EXPECT_TRUE(copy.empty());
    const PackedDib dib = DibCases()[2].dib;
    // A destination that is not empty is refused and keeps its contents.
    std::vector<BYTE> taken = {1, 2, 3};
    EXPECT_FALSE(CreatePackedDib(dib.get(), dib.size(), taken));
    EXPECT_EQ(taken, (std::vector<BYTE>{1, 2, 3}));
}

// The header's own count of bytes is not trusted: a block cut short anywhere,
// even inside the header, is refused before anything is read past its end.
TEST(CreatePackedDib, RefusesADibLongerThanItsBlock) {
    for (const DibCase& c : DibCases()) {
        SCOPED_TRACE(c.name);
        // The first three cuts fall inside the header, 39 being one byte short of the smallest
        // full one. The last keeps the header whole and drops a single byte of the pixels, so it
        // is caught only by working out the full size.
        for (SIZE_T cut : {SIZE_T{0}, SIZE_T{20}, SIZE_T{39}, c.dib.size() - 1}) {
            // The cut block lives on its own, so a read past it leaves the allocation.
            std::vector<BYTE> block(c.dib.bytes.begin(), c.dib.bytes.begin() + cut);
            // New for every cut, so that one result cannot hide behind an earlier one.
            std::vector<BYTE> copy;
            EXPECT_FALSE(CreatePackedDib(block.data(), block.size(), copy)) << cut;
            EXPECT_TRUE(copy.empty());
            CBitmap bitmap;
            EXPECT_FALSE(CreateBitmapFromDib(block.data(), block.size(), bitmap)) << cut;
            EXPECT_EQ(bitmap.m_hObject, nullptr);
        }
    }
}

} // namespace
} // namespace kvtest
