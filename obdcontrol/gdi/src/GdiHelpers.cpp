#include "obdgdi/GdiHelpers.h"

#include <cstdlib>
#include <cwchar>

namespace obdcontrol {

HFONT FitTextFont(HDC dc, const RECT& rect, const wchar_t* text, BOOL underline) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const int h = rect.bottom - rect.top;
    const int w = rect.right - rect.left;
    const int margin = static_cast<int>((h - 36) * 0.65 + 12);
    LOGFONTW lf{};
    lf.lfHeight = -((h - margin) * dpi / 72);
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(lf.lfFaceName, L"Arial");
    const int len = text ? static_cast<int>(wcslen(text)) : 0;
    HGDIOBJ previous = nullptr;
    HFONT font = nullptr;
    for (;;) {
        font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        if (!previous) {
            previous = old;
        }
        SIZE size{};
        GetTextExtentPoint32W(dc, text ? text : L"", len, &size);
        if (w >= size.cx && h >= size.cy) {
            break;
        }
        ++lf.lfHeight;
        if (lf.lfHeight > 0) {
            break;
        }
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    SelectObject(dc, previous);
    return font;
}

void BitmapToDib(HBITMAP bitmap, DWORD compression, HPALETTE palette, BYTE** dib, DWORD* size) {
    if (!dib || !size) {
        return;
    }
    *dib = nullptr;
    *size = 0;
    if (compression == BI_BITFIELDS) {
        return;
    }
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof(bm), &bm)) {
        return;
    }
    WORD bits = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    if (bits != 1) {
        bits = bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    }
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof(BITMAPINFOHEADER);
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = bits;
    bi.biCompression = compression;
    const DWORD entries = bits == 24 ? 0 : (1u << bits);
    const DWORD headerBytes = sizeof(BITMAPINFOHEADER) + 4 * entries;
    if (!palette) {
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    }
    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    BYTE* block = static_cast<BYTE*>(std::calloc(1, headerBytes));
    if (block) {
        auto* info = reinterpret_cast<BITMAPINFO*>(block);
        info->bmiHeader = bi;
        const int ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info,
                                 DIB_RGB_COLORS);
        bi = info->bmiHeader;
        if (!ok || bi.biSizeImage == 0) {
            bi.biSizeImage = ((bits * bm.bmWidth + 31) & ~31) / 8 * bm.bmHeight;
            if (compression != BI_RGB) {
                bi.biSizeImage = bi.biSizeImage * 3 / 2;
            }
        }
        BYTE* grown = static_cast<BYTE*>(std::realloc(block, headerBytes + bi.biSizeImage));
        if (!grown) {
            std::free(block);
        } else {
            block = grown;
            info = reinterpret_cast<BITMAPINFO*>(block);
            info->bmiHeader = bi;
            if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), block + headerBytes,
                          info, DIB_RGB_COLORS)) {
                *dib = block;
                *size = headerBytes + bi.biSizeImage;
            } else {
                std::free(block);
            }
        }
    }
    SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
}

BOOL WideFileExists(const wchar_t* path) {
    if (!path) {
        return FALSE;
    }
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace obdcontrol
