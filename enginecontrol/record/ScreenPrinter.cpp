/*
 * Settles the fit before any pixels are read: the bitmap's size goes to FitPrintPicture. A picture
 * that fits is then read as a 24-bit DIB and stretched onto the page. The outputs get their
 * nothing-drawn values ahead of the checks, so an early return leaves them set.
 */
#include "ScreenPrinter.h"

#include "core/PrintFit.h"

#include <vector>

namespace kvanalyzer {

HRESULT PrintScreenPicture(HDC dc, HBITMAP screen, const PrintRequest& request, BOOL* more,
                           long* bottomReached) {
    if (more)
        *more = FALSE;
    if (bottomReached)
        *bottomReached = request.rect.top;
    if (!dc || !screen)
        return E_FAIL;
    BITMAP bm{};
    if (!::GetObjectW(screen, sizeof(bm), &bm))
        return E_FAIL;
    const PrintFit fit = FitPrintPicture(
        {request.rect.left, request.rect.top, request.rect.right, request.rect.bottom, bm.bmWidth,
         bm.bmHeight, request.dpiX, request.dpiY, request.fullPage != FALSE, request.atPageTop});
    if (fit.result == PrintFitResult::Failed)
        return E_FAIL;
    if (fit.result == PrintFitResult::MorePages) {
        if (more)
            *more = TRUE;
        // Waiting for the next page is a success, and bottomReached stays at the rectangle's top.
        return S_OK;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Each DIB row is padded to a multiple of four bytes: 3 pixels take 9 bytes and occupy 12.
    const std::size_t stride = ((static_cast<std::size_t>(bm.bmWidth) * 3 + 3) / 4) * 4;
    std::vector<BYTE> bits(stride * static_cast<std::size_t>(bm.bmHeight));
    HDC screenDc = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screenDc, screen, 0, static_cast<UINT>(bm.bmHeight), bits.data(),
                                 &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screenDc);
    // A partial read would leave rows of the buffer unfilled, so it fails.
    if (rows != bm.bmHeight)
        return E_FAIL;
    if (::StretchDIBits(dc, request.rect.left, request.rect.top, fit.width, fit.height, 0, 0,
                        bm.bmWidth, bm.bmHeight, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY) == 0)
        return E_FAIL;
    if (bottomReached)
        *bottomReached = fit.reached;
    return S_OK;
}

} // namespace kvanalyzer
