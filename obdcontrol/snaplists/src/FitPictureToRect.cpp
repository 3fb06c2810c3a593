/*
 * Prints a bitmap into a box on the printer page, at its screen size or shrunk in proportion where
 * it is too large. The size is worked out first, then the pixels are read as a 24-bit DIB and
 * stretched onto the printer. On a successful print, box becomes the rectangle really used and
 * usedBottom its lower edge.
 */
#include "obdsnaplists/FitPictureToRect.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <vector>

namespace obdcontrol {

HRESULT FitPictureToRect(RECT* box, HBITMAP bitmap, HDC screen, HDC printer, short shrink,
                         short* pageState, int* usedBottom) {
    if (!box || !bitmap || !screen || !printer || !pageState || !usedBottom)
        return E_INVALIDARG;
    BITMAP bm{};
    if (!::GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight == 0)
        return E_INVALIDARG;
    const int pixelsX = bm.bmWidth;
    const int pixelsY = std::abs(bm.bmHeight);
    const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    const std::int64_t boxW = static_cast<std::int64_t>(box->right) - box->left;
    const std::int64_t boxH = static_cast<std::int64_t>(box->top) - box->bottom;
    if (dpiX <= 0 || dpiY <= 0 || boxW <= 0 || boxH <= 0)
        return E_INVALIDARG;

    // Pixels become units of 1440 to the inch: 960 pixels at 96 dpi give 14400. The 64-bit product
    // keeps large bitmaps from overflowing.
    std::int64_t w = static_cast<std::int64_t>(pixelsX) * 1440 / dpiX;
    std::int64_t h = static_cast<std::int64_t>(pixelsY) * 1440 / dpiY;
    if (w > boxW) {
        h = h * boxW / w;
        w = boxW;
    }
    // Too much width is scaled away in any case, but too much height only when shrink is set.
    // Otherwise nothing is printed, box stays as it was and S_OK comes with a pageState of -1, so
    // callers must look at both.
    if (h > boxH) {
        if (!shrink) {
            *pageState = -1;
            *usedBottom = box->top;
            return S_OK;
        }
        w = w * boxH / h;
        h = boxH;
    }
    // y points up: the picture always hangs down from the box top.
    RECT printed{box->left, box->top, static_cast<LONG>(box->left + w),
                 static_cast<LONG>(box->top - h)};

    // DIB rows are padded to 4 bytes: 5 pixels need 15 bytes and get 16.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(pixelsX) * 24 + 31) / 8) & ~3ull;
    const std::uint64_t bytes = stride * static_cast<std::uint64_t>(pixelsY);
    std::vector<BYTE> bits;
    try {
        if (bytes > std::numeric_limits<DWORD>::max() || bytes > bits.max_size())
            throw std::bad_alloc();
        bits.resize(static_cast<std::size_t>(bytes));
    } catch (const std::exception&) {
        *pageState = 0;
        *usedBottom = box->top;
        return E_OUTOFMEMORY;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixelsX;
    info.bmiHeader.biHeight = pixelsY; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
    if (::GetDIBits(screen, bitmap, 0, static_cast<UINT>(pixelsY), bits.data(), &info,
                    DIB_RGB_COLORS) == 0)
        return E_FAIL;

    // Centres the picture: 5400 wide in a box of 7200, it moves right by 900.
    const LONG shift = (box->right - printed.right) / 2;
    printed.left += shift;
    printed.right += shift;
    if (::StretchDIBits(printer, printed.left, printed.top, printed.right - printed.left,
                        printed.bottom - printed.top, 0, 0, pixelsX, pixelsY, bits.data(), &info,
                        DIB_RGB_COLORS, SRCCOPY) == 0)
        return E_FAIL;
    *box = printed;
    *pageState = 0;
    *usedBottom = printed.bottom;
    return S_OK;
}

} // namespace obdcontrol
