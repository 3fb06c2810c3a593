/*
 * Reads a GDI bitmap into one memory block and puts a file header before such a block. PackedDibOf
 * lays out header, colour table and bits itself, and BitmapFileOf works out the offset of the bits
 * from that header, so both have to agree on the size of the table. Failures, a lack of memory
 * included, come back as an empty vector.
 */
#include "record/WBitsDib.h"

#include "kvcom/UniqueHandle.h"

#include <cstring>

namespace dnvwbits {
namespace {

// biClrUsed 0 stands for a full table: 2 colours at 1 bit, 256 at 8 bits.
DWORD ColorCount(const BITMAPINFOHEADER& header) noexcept {
    if (header.biBitCount > 8)
        return 0;
    return header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
}

} // namespace

std::vector<std::uint8_t> PackedDibOf(HBITMAP bitmap) noexcept {
    try {
        BITMAP info{};
        if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 ||
            info.bmHeight <= 0)
            return {};
        const WORD depth = static_cast<WORD>(info.bmBitsPixel * info.bmPlanes);
        const DWORD colors = depth <= 8 ? (1u << depth) : 0;
        // Rows are padded to 4 bytes: 10 pixels at 24 bits need 30 bytes, and (240 + 31) / 32 * 4
        // gives 32.
        const DWORD stride = ((static_cast<DWORD>(info.bmWidth) * depth + 31) / 32) * 4;
        const DWORD bitsSize = stride * static_cast<DWORD>(info.bmHeight);
        const DWORD headerSize = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
        std::vector<std::uint8_t> dib(headerSize + bitsSize);
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = info.bmWidth;
        // A positive height asks for bottom-up rows.
        header->biHeight = info.bmHeight;
        header->biPlanes = 1;
        header->biBitCount = depth;
        header->biCompression = BI_RGB;
        header->biSizeImage = bitsSize;
        kvcom::unique_hdc dc(::CreateCompatibleDC(nullptr));
        if (!dc)
            return {};
        // Fewer rows than asked for count as a failure, so no half-filled image gets out.
        if (::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(info.bmHeight),
                        dib.data() + headerSize, reinterpret_cast<BITMAPINFO*>(header),
                        DIB_RGB_COLORS) != info.bmHeight)
            return {};
        // GetDIBits may rewrite the header; the table stays at the size made room for.
        header->biClrUsed = 0;
        header->biSizeImage = bitsSize;
        return dib;
    } catch (...) {
        return {};
    }
}

std::vector<std::uint8_t> BitmapFileOf(const std::vector<std::uint8_t>& packedDib) noexcept {
    try {
        if (packedDib.size() < sizeof(BITMAPINFOHEADER))
            return {};
        BITMAPINFOHEADER header;
        std::memcpy(&header, packedDib.data(), sizeof header);
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42; // "BM"
        file.bfSize = static_cast<DWORD>(packedDib.size() + sizeof file);
        // For a 1-bit DIB with a 40-byte header this is 14 + 40 + 2 * 4 = 62.
        file.bfOffBits =
            static_cast<DWORD>(sizeof file + header.biSize + ColorCount(header) * sizeof(RGBQUAD));
        std::vector<std::uint8_t> bytes(sizeof file + packedDib.size());
        std::memcpy(bytes.data(), &file, sizeof file);
        std::memcpy(bytes.data() + sizeof file, packedDib.data(), packedDib.size());
        return bytes;
    } catch (...) {
        return {};
    }
}

} // namespace dnvwbits
