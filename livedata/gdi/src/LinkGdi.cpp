/*
 * Makes bold fonts for a rectangle and puts bitmaps on a print page measured in twips.
 * ScaleBitmapToRect takes the bitmap's size and the reference context's resolution, has
 * PlaceBitmapOnPage work out the position by arithmetic alone, then copies the pixels there. The
 * target context is only drawn on. Nothing is kept between calls.
 */
#include "kvlink/LinkGdi.h"

#include "kvgdi/Gdi.h"

#include <cstdlib>
#include <vector>

namespace kvlink {

HFONT CreateFittingFont(HDC dc, const RECT& rect, BSTR text) {
    // The text may be null and then counts as empty. It is freed only after the fitting has read
    // it.
    HFONT font = kvgdi::FitTextFont(dc, rect, text ? text : L"", FALSE);
    ::SysFreeString(text);
    return font;
}

HFONT CreateLabelFont(HWND parent, HDC dc, const RECT& rect) {
    HWND probe = ::CreateWindowExW(
        0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_CENTERIMAGE, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    // A child window needs a parent, so a null parent ends here without a font.
    if (!probe)
        return nullptr;
    const LOGFONTW lf = kvgdi::FittingFontStart(dc, rect, FALSE);
    HFONT font = ::CreateFontIndirectW(&lf);
    ::DestroyWindow(probe);
    return font;
}

HRESULT PlaceBitmapOnPage(const RECT& rect, long width, long height, int dpiX, int dpiY,
                          bool shrinkToFit, PagePlacement& out) {
    // A context without pixels per inch or a bitmap without size has nothing
    // to scale by.
    if (dpiX <= 0 || dpiY <= 0 || width <= 0 || height <= 0)
        return E_FAIL;
    const long long W = static_cast<long long>(rect.right) - rect.left;
    // Absolute values make a page from -100 to -500 400 high, like one from 100 to 500.
    const long long H = std::llabs(rect.bottom) - std::llabs(rect.top);
    // 1440 twips to the inch: 20 pixels at 96 dpi are 300 twips. At 100000 dpi they round down to
    // 0, which is refused below before anything divides by it.
    long long w = static_cast<long long>(width) * 1440 / dpiX;
    long long h = static_cast<long long>(height) * 1440 / dpiY;
    if (w <= 0 || h <= 0)
        return E_FAIL;
    if (w > W) {
        // Whole percents, rounded down: 300 into 200 gives 66 %, so a height of 150 becomes 99.
        // The old width is needed here, so it is replaced afterwards.
        h = h * (W * 100 / w) / 100;
        w = W;
    }
    if (h > H) {
        if (!shrinkToFit) {
            out.MorePages = true;
            out.Bottom = rect.top;
            return S_OK;
        }
        // The width step can have reduced the height to 0, and the next line divides by it.
        if (h <= 0)
            return E_FAIL;
        w = w * (H * 100 / h) / 100;
        h = H;
    }
    const long long left = rect.left + (W - w) / 2;
    const long long end = rect.bottom < 0 ? rect.top - h : rect.top + h;
    out.MorePages = false;
    out.Drawn = {static_cast<LONG>(left), rect.top, static_cast<LONG>(left + w),
                 static_cast<LONG>(end)};
    out.Bottom = static_cast<long>(end);
    return S_OK;
}

HRESULT ScaleBitmapToRect(const RECT& rect, HBITMAP bitmap, HDC reference, HDC target,
                          short shrinkToFit, short* morePages, long* bottom) {
    BITMAP bm{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof bm, &bm))
        return E_FAIL;
    PagePlacement place;
    HRESULT hr =
        PlaceBitmapOnPage(rect, bm.bmWidth, bm.bmHeight, ::GetDeviceCaps(reference, LOGPIXELSX),
                          ::GetDeviceCaps(reference, LOGPIXELSY), shrinkToFit != 0, place);
    if (FAILED(hr))
        return hr;
    // S_OK here does not mean that anything was drawn.
    if (place.MorePages) {
        if (morePages)
            *morePages = -1;
        if (bottom)
            *bottom = place.Bottom;
        return S_OK;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A positive height means rows from the bottom up; reading and drawing share this header, so
    // they agree.
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to four bytes: 10 pixels take 30 bytes and are stored in 32.
    const size_t row = ((static_cast<size_t>(bm.bmWidth) * 24 + 31) / 8) & ~size_t{3};
    info.bmiHeader.biSizeImage = static_cast<DWORD>(row * static_cast<size_t>(bm.bmHeight));
    std::vector<BYTE> pixels;
    try {
        pixels.resize(info.bmiHeader.biSizeImage);
    } catch (const std::exception&) {
        return E_FAIL;
    }
    // GetDIBits requires that the bitmap is not selected into a device context.
    if (!::GetDIBits(reference, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &info,
                     DIB_RGB_COLORS))
        return E_FAIL;
    const RECT& d = place.Drawn;
    // On a page with negative numbers the height passed is negative too, such as -250 - -100 =
    // -150.
    if (::StretchDIBits(target, d.left, d.top, d.right - d.left, d.bottom - d.top, 0, 0, bm.bmWidth,
                        bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY) == 0)
        return E_FAIL;
    if (bottom)
        *bottom = place.Bottom;
    return S_OK;
}

// Reads the source from its own origin, wherever the rectangle lies on the target.
void BlitMemoryDC(const RECT& rect, HDC source, HDC target) {
    ::BitBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0,
             0, SRCCOPY);
}

} // namespace kvlink
