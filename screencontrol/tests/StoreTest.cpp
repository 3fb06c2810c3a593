// The image store's identifiers and eviction, and the display bitmap's pixels.
#include "WBitsBitmap.h"
#include "WBitsBitmapStore.h"
#include "frame/WBitsRunDecoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dnvwbits::CDnvWBitsBitmapSharedMemory;
using Bytes = std::vector<std::uint8_t>;

HBITMAP SmallBitmap() {
    HDC screen = ::GetDC(nullptr);
    HBITMAP b = ::CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    return b;
}

TEST(WBitsBitmapStore, IdentifiersStartAtZeroAndAreNeverReused) {
    CDnvWBitsBitmapSharedMemory store;
    store.SetKeepCount(25);
    for (long i = 0; i < 51; ++i)
        ASSERT_EQ(store.AddNew(Bytes(3, static_cast<std::uint8_t>(i))), i);
    std::vector<long> expected;
    for (long id = 26; id <= 50; ++id)
        expected.push_back(id);
    EXPECT_EQ(store.Ids(), expected) << "51 images leave the newest 25";
    EXPECT_EQ(store.AddNew(Bytes(1)), 51);
    store.Trim();
    EXPECT_EQ(store.Count(), 25u);
    EXPECT_EQ(store.Ids().back(), 51) << "the newest stays";
}

TEST(WBitsBitmapStore, RefusalsLeaveTheCallersThingsAlone) {
    CDnvWBitsBitmapSharedMemory store;
    store.SetKeepCount(1);
    const long first = store.AddNew(Bytes{1, 2, 3});
    Bytes out{9, 9};
    EXPECT_EQ(store.GetImageData(first + 7, out), FALSE);
    EXPECT_EQ(out, (Bytes{9, 9})) << "an unknown id leaves the buffer unchanged";
    EXPECT_EQ(store.Add(first, nullptr), FALSE);
    EXPECT_EQ(store.GetImageData(first, out), TRUE);
    EXPECT_EQ(out, (Bytes{1, 2, 3}));

    for (int i = 0; i < 51; ++i)
        store.AddNew(Bytes(1));
    HBITMAP mine = SmallBitmap();
    ASSERT_TRUE(mine);
    EXPECT_EQ(store.Add(first, mine), FALSE) << "an evicted id";
    BITMAP info{};
    EXPECT_NE(::GetObjectW(mine, sizeof info, &info), 0) << "the handle is still the caller's";
    ::DeleteObject(mine);

    CDnvWBitsBitmapSharedMemory empty;
    empty.DeleteBuffer(0);
    EXPECT_EQ(empty.Count(), 0u);
}

TEST(WBitsBitmapStore, AnAttachedBitmapIsDeletedWithItsEntry) {
    CDnvWBitsBitmapSharedMemory store;
    const long id = store.AddNew(Bytes(1));
    HBITMAP taken = SmallBitmap();
    ASSERT_EQ(store.Add(id, taken), TRUE);
    store.DeleteAll();
    BITMAP info{};
    EXPECT_EQ(::GetObjectW(taken, sizeof info, &info), 0) << "freed with the entry";
}

// The colour of pixel (x, y) from the top of a one-bit bitmap.
int DarkPixels(HBITMAP bitmap, int width, int height) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = width;
    info.h.biHeight = -height;
    info.h.biPlanes = 1;
    info.h.biBitCount = 32;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    int dark = 0;
    for (std::uint32_t p : pixels)
        if ((p & 0xFFFFFF) == 0)
            ++dark;
    return dark;
}

TEST(WBitsBitmap, DecodedZerosAreWhiteAndOnesBlack) {
    struct Case {
        std::uint8_t fill;
        int dark;
    } cases[] = {{0x00, 0}, {0xFF, 160 * 160}};
    for (const Case& c : cases) {
        const Bytes rows = dnvwbits::ToDibRows(Bytes(3200, c.fill), 20);
        kvcom::unique_hbitmap b(dnvwbits::CreateWBitsBitmap(nullptr, 160, 160, rows.data()));
        ASSERT_TRUE(b);
        EXPECT_EQ(DarkPixels(b.get(), 160, 160), c.dark) << int(c.fill);
    }
}

TEST(WBitsBitmap, TheDevicesTopLeftPixelIsTheBitmapsTopLeft) {
    Bytes image(9600, 0x00);
    image[0] = 0x80;
    const Bytes rows = dnvwbits::ToDibRows(image, 40);
    kvcom::unique_hbitmap b(dnvwbits::CreateWBitsBitmap(nullptr, 320, 240, rows.data()));
    ASSERT_TRUE(b);
    EXPECT_EQ(DarkPixels(b.get(), 320, 240), 1);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, b.get());
    EXPECT_EQ(::GetPixel(memory, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(::GetPixel(memory, 1, 0) & 0xFFFFFF, 0xFFFFFFu);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(dnvwbits::CreateWBitsBitmap(nullptr, 0, 240, rows.data()), nullptr);
}

} // namespace
