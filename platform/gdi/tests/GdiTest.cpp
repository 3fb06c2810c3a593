// The packed DIB of bitmaps of each depth, and the fitting font, on real
// device contexts.
#include "kvgdi/Gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Takes over the block that kvgdi hands out and gives it back with std::free, so the tests rely on
// that block coming from malloc. Header() may be called only once block is known not to be null.
struct Dib {
    BYTE* block = nullptr;
    DWORD size = 0;
    ~Dib() { std::free(block); }
    const BITMAPINFOHEADER& Header() const {
        return *reinterpret_cast<const BITMAPINFOHEADER*>(block);
    }
};

// The expected size is rebuilt from the header: for the 1-bit case a row of 12 pixels is (12 + 31)
// / 32 * 4 = 4 bytes, so 40 + 4 * 2 + 4 * 5 = 68 bytes in all.
TEST(PackedBitmap, DepthsBecomeTheirDibBitCounts) {
    struct Case {
        UINT planes, bits;
        WORD dibBits;
        DWORD entries;
    } cases[] = {{1, 1, 1, 2}, {1, 16, 24, 0}, {1, 32, 24, 0}, {1, 8, 8, 256}, {2, 1, 4, 16}};
    for (const Case& c : cases) {
        HBITMAP bmp = ::CreateBitmap(12, 5, c.planes, c.bits, nullptr);
        if (!bmp && c.planes != 1) {
            // A display without multi-plane bitmaps: a 2-bit one in one plane.
            bmp = ::CreateBitmap(12, 5, 1, 2, nullptr);
        }
        ASSERT_NE(bmp, nullptr) << c.planes << "x" << c.bits;
        BITMAP bm{};
        ::GetObjectW(bmp, sizeof bm, &bm);
        Dib d;
        kvgdi::BitmapToDib(bmp, BI_RGB, nullptr, &d.block, &d.size);
        ASSERT_NE(d.block, nullptr) << c.planes << "x" << c.bits;
        EXPECT_EQ(d.Header().biSize, 40u);
        EXPECT_EQ(d.Header().biWidth, 12);
        EXPECT_EQ(d.Header().biHeight, 5);
        // DIBs have no common 2-bit form, so two bits per pixel, whether as two planes or one,
        // must come out as 4. The test asks the bitmap itself, since the fallback above may have
        // changed its layout.
        EXPECT_EQ(d.Header().biBitCount, bm.bmPlanes * bm.bmBitsPixel == 2 ? 4 : c.dibBits)
            << c.planes << "x" << c.bits;
        const DWORD entries = d.Header().biBitCount == 24 ? 0 : 1u << d.Header().biBitCount;
        if (bm.bmPlanes * bm.bmBitsPixel == 2)
            EXPECT_EQ(entries, 16u);
        else
            EXPECT_EQ(entries, c.entries);
        // Rows are padded to whole 32-bit units: 12 pixels of 24 bits are 288 bits, (288 + 31) /
        // 32 = 9 units, 36 bytes.
        const DWORD row = ((12 * d.Header().biBitCount + 31) / 32) * 4;
        EXPECT_EQ(d.size, 40 + 4 * entries + row * 5) << c.planes << "x" << c.bits;
        ::DeleteObject(bmp);
    }
}

// Both outputs start with values other than null and 0, so the test sees that a failing call
// really clears them.
TEST(PackedBitmap, FailureGivesAnEmptyBlock) {
    HBITMAP bmp = ::CreateBitmap(4, 4, 1, 32, nullptr);
    // The null bitmap is asked for as BI_RGB, the real one as BI_BITFIELDS; both requests have to
    // be refused.
    for (HBITMAP b : {static_cast<HBITMAP>(nullptr), bmp}) {
        BYTE* block = reinterpret_cast<BYTE*>(1);
        DWORD size = 7;
        kvgdi::BitmapToDib(b, b ? BI_BITFIELDS : BI_RGB, nullptr, &block, &size);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(size, 0u);
    }
    ::DeleteObject(bmp);
}

TEST(PackedBitmap, ABitmapFileHeaderCountsItsColourTable) {
    struct Case {
        UINT bits;
        DWORD entries;
    } cases[] = {{1, 2}, {8, 256}, {24, 0}, {32, 0}};
    for (const Case& c : cases) {
        HBITMAP bmp = ::CreateBitmap(10, 3, 1, c.bits, nullptr);
        ASSERT_NE(bmp, nullptr) << c.bits;
        Dib file;
        LONG width = 0, height = 0;
        kvgdi::BitmapToBmpFile(bmp, &file.block, &file.size, &width, &height);
        ASSERT_NE(file.block, nullptr) << c.bits;
        const auto& header = *reinterpret_cast<const BITMAPFILEHEADER*>(file.block);
        EXPECT_EQ(0x4D42, header.bfType);
        EXPECT_EQ(file.size, header.bfSize);
        EXPECT_EQ(0, header.bfReserved1);
        EXPECT_EQ(0, header.bfReserved2);
        // The pixels start after both headers and the colour table: 62 for 1 bit, 1078 for 8 bits,
        // 54 for 24 and 32 bits.
        EXPECT_EQ(14u + 40u + 4u * c.entries, header.bfOffBits) << c.bits;
        EXPECT_EQ(10, width);
        EXPECT_EQ(3, height);
        // The rest is the packed DIB of the same bitmap.
        Dib dib;
        kvgdi::BitmapToDib(bmp, BI_RGB, nullptr, &dib.block, &dib.size);
        // Has to stop the test on a mismatch, because the memcmp below reads dib.size bytes from
        // both blocks.
        ASSERT_EQ(dib.size + 14, file.size);
        EXPECT_EQ(0, std::memcmp(dib.block, file.block + 14, dib.size));
        ::DeleteObject(bmp);
    }
    BYTE* block = reinterpret_cast<BYTE*>(1);
    DWORD size = 7;
    kvgdi::BitmapToBmpFile(nullptr, &block, &size, nullptr, nullptr);
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(0u, size);
}

TEST(FittingFont, ShrinksUntilTheTextFitsOrHeightZero) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // One rectangle with ample room and one that no height can satisfy, to reach both ends of the
    // search.
    struct Case {
        RECT rect;
        const wchar_t* text;
        bool fits;
    } cases[] = {{{0, 0, 400, 60}, L"RPM", true}, {{0, 0, 3, 2}, L"A text for no room", false}};
    for (const Case& c : cases) {
        HFONT font = kvgdi::FitTextFont(dc, c.rect, c.text, FALSE);
        ASSERT_NE(font, nullptr);
        LOGFONTW lf{};
        ::GetObjectW(font, sizeof lf, &lf);
        EXPECT_STREQ(lf.lfFaceName, L"Arial");
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        if (c.fits) {
            EXPECT_LT(lf.lfHeight, 0);
            // Text is measured with the font selected in the device context, and that font must be
            // selected out again before DeleteObject.
            HGDIOBJ old = ::SelectObject(dc, font);
            SIZE size{};
            ::GetTextExtentPoint32W(dc, c.text, static_cast<int>(wcslen(c.text)), &size);
            ::SelectObject(dc, old);
            EXPECT_LE(size.cx, 400);
            EXPECT_LE(size.cy, 60);
        } else {
            EXPECT_EQ(lf.lfHeight, 0) << "the mapper's default height is the last one tried";
        }
        ::DeleteObject(font);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

} // namespace
