/*
 * Runs the shared bitmap and font helpers on real GDI objects, then the file check on paths that
 * must give FALSE.
 */
#include "obdgdi/GdiHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace obdcontrol;

namespace {

TEST(Gdi, BitmapToDibAndFont) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 4);
    // Starts non-null and non-zero, so the checks after the refused BI_BITFIELDS call show that
    // both outputs were reset.
    BYTE* dib = reinterpret_cast<BYTE*>(1);
    DWORD size = 1;
    BitmapToDib(bmp, BI_BITFIELDS, nullptr, &dib, &size);
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(size, 0u);
    BitmapToDib(bmp, BI_RGB, nullptr, &dib, &size);
    ASSERT_NE(dib, nullptr);
    const auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 10);
    EXPECT_EQ(header->biHeight, 4);
    // Header plus 10 x 4 pixels of three bytes, 160 in all; a lower bound, as row padding adds
    // bytes.
    EXPECT_GE(size, 40u + 10 * 4 * 3);
    std::free(dib);
    DeleteObject(bmp);

    HDC mem = CreateCompatibleDC(screen);
    const RECT r{0, 0, 40, 20};
    HFONT font = FitTextFont(mem, r, L"A fairly long text for a small box", FALSE);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    EXPECT_FALSE(WideFileExists(L"Z:\\no\\such\\file"));
    // A directory has valid attributes but does not count as a file.
    EXPECT_FALSE(WideFileExists(L"C:\\windows"));
}

} // namespace
