/*
 * Copies a bitmap's pixels and colours into one heap block, and can put a file header in front of
 * it. BitmapToDib asks GDI twice: first for the header and image size alone, then for the pixels
 * once the block has grown to hold them. BitmapToBmpFile copies that result into a second block
 * and frees the first.
 */
#include "kvgdi/Gdi.h"

#include <cstdlib>
#include <cstring>

namespace kvgdi {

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
        // Rounds up to a depth written here: 2 becomes 4, while 16 and 32 become 24.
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
    // Also the offset of the pixels within the block: 48 bytes for 1 bit, 104 for 4, 1064 for 8
    // and 40 for 24, which has no colour table.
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
        // With no pixel buffer this call only fills in the header, including the image size.
        const int ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info,
                                 DIB_RGB_COLORS);
        bi = info->bmiHeader;
        if (!ok || bi.biSizeImage == 0) {
            // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, rounded to 256, or 32
            // bytes. A compressed image gets half as much again as room.
            bi.biSizeImage = ((bits * bm.bmWidth + 31) & ~31) / 8 * bm.bmHeight;
            if (compression != BI_RGB) {
                bi.biSizeImage = bi.biSizeImage * 3 / 2;
            }
        }
        BYTE* grown = static_cast<BYTE*>(std::realloc(block, headerBytes + bi.biSizeImage));
        if (!grown) {
            // A failed realloc leaves the old block allocated, so it is freed here.
            std::free(block);
        } else {
            block = grown;
            // The block may have moved, so the pointer into it is taken anew, and the header is
            // rewritten with the final image size.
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
    // The palette goes back before the screen's device context is released, on success and failure
    // alike.
    SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
}

void BitmapToBmpFile(HBITMAP bitmap, BYTE** file, DWORD* size, LONG* width, LONG* height) {
    if (!file || !size)
        return;
    *file = nullptr;
    *size = 0;
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    BYTE* dib = nullptr;
    DWORD dibSize = 0;
    BitmapToDib(bitmap, BI_RGB, nullptr, &dib, &dibSize);
    if (!dib)
        return;
    const auto& info = *reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const DWORD entries = info.biBitCount <= 8 ? (1u << info.biBitCount) : 0;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfSize = sizeof header + dibSize;
    // The pixels start at 14 + 40 + 1024 = 1078 for 8 bits, and at 54 for 24 bits.
    header.bfOffBits = sizeof header + sizeof(BITMAPINFOHEADER) + 4 * entries;
    BYTE* block = static_cast<BYTE*>(std::malloc(header.bfSize));
    if (block) {
        std::memcpy(block, &header, sizeof header);
        std::memcpy(block + sizeof header, dib, dibSize);
        *file = block;
        *size = header.bfSize;
        if (width)
            *width = info.biWidth;
        if (height)
            *height = info.biHeight;
    }
    // The file block holds its own copy, so the DIB is freed whether or not that block could be
    // allocated.
    std::free(dib);
}

} // namespace kvgdi
