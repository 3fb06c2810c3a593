#include "PackedDib.h"

#include <climits>
#include <cstring>

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr LONG kMaxSide = 32768;
constexpr unsigned long long kMaxDibBytes = 256ull * 1024 * 1024;

bool IsKnownHeaderSize(DWORD size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One run of set bits, inside the pixel's bits.
bool IsMask(DWORD mask, WORD bitCount) {
    if (mask == 0)
        return false;
    if (bitCount < 32 && (mask >> bitCount) != 0)
        return false;
    DWORD low = mask & (~mask + 1); // lowest set bit
    DWORD run = mask + low;         // carries through the run
    return (run & mask) == 0;
}

} // namespace

bool ReadPackedDibLayout(const void* dib, SIZE_T bytes, PackedDibLayout& layout) {
    layout = PackedDibLayout{};
    if (!dib || bytes < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof(header));
    if (!IsKnownHeaderSize(header.biSize) || header.biSize > bytes)
        return false;
    if (header.biWidth <= 0 || header.biWidth > kMaxSide || header.biHeight == 0 ||
        header.biHeight == LONG_MIN || header.biHeight > kMaxSide || header.biHeight < -kMaxSide ||
        header.biPlanes != 1)
        return false;
    const WORD bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const bool topDown = header.biHeight < 0;
    const LONG rows = topDown ? -header.biHeight : header.biHeight;
    unsigned long long bitsBytes = 0;
    switch (header.biCompression) {
    case BI_RGB:
    case BI_BITFIELDS: {
        if (header.biCompression == BI_BITFIELDS && bits != 16 && bits != 32)
            return false;
        const unsigned long long row =
            ((static_cast<unsigned long long>(header.biWidth) * bits + 31) / 32) * 4;
        bitsBytes = row * static_cast<unsigned long long>(rows);
        break;
    }
    case BI_RLE8:
    case BI_RLE4:
        if (topDown || bits != (header.biCompression == BI_RLE8 ? 8 : 4) || header.biSizeImage == 0)
            return false;
        bitsBytes = header.biSizeImage;
        break;
    default:
        return false;
    }
    // Up to 8 bits the table is full unless fewer are used; above 8 bits it
    // is optional and never beyond 256 entries.
    DWORD colours = 0;
    if (bits <= 8) {
        if (header.biClrUsed > (1u << bits))
            return false;
        colours = header.biClrUsed ? header.biClrUsed : (1u << bits);
    } else {
        if (header.biClrUsed > 256)
            return false;
        colours = header.biClrUsed;
    }
    DWORD maskBytes = 0;
    if (header.biCompression == BI_BITFIELDS) {
        // After a 40-byte header the three masks follow it; larger headers hold them.
        DWORD masks[3];
        if (header.biSize == 40) {
            maskBytes = sizeof(masks);
            if (bytes < 40 + sizeof(masks))
                return false;
            std::memcpy(masks, static_cast<const BYTE*>(dib) + 40, sizeof(masks));
        } else {
            std::memcpy(masks, static_cast<const BYTE*>(dib) + 40, sizeof(masks));
        }
        for (DWORD m : masks)
            if (!IsMask(m, bits))
                return false;
        if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2]))
            return false;
    }
    const unsigned long long total =
        header.biSize + static_cast<unsigned long long>(maskBytes) + colours * 4ull + bitsBytes;
    if (bitsBytes == 0 || total > bytes || total > kMaxDibBytes)
        return false;
    layout.headerBytes = header.biSize;
    layout.maskBytes = maskBytes;
    layout.colours = colours;
    layout.bitsBytes = static_cast<DWORD>(bitsBytes);
    layout.totalBytes = static_cast<DWORD>(total);
    layout.width = header.biWidth;
    layout.height = rows;
    layout.bitCount = bits;
    return true;
}

bool BuildBmpFileImage(const void* dib, SIZE_T bytes, std::vector<BYTE>& file) {
    file.clear();
    PackedDibLayout layout;
    if (!ReadPackedDibLayout(dib, bytes, layout))
        return false;
    const DWORD fileBytes = kFileHeaderBytes + layout.totalBytes;
    file.resize(fileBytes);
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42; // "BM"
    head.bfSize = fileBytes;
    head.bfOffBits = kFileHeaderBytes + layout.BitsOffset();
    std::memcpy(file.data(), &head, kFileHeaderBytes);
    std::memcpy(file.data() + kFileHeaderBytes, dib, layout.totalBytes);
    return true;
}
