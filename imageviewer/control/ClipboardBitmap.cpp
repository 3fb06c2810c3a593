/*
 * Builds a BMP file in memory from a bitmap handle. The bitmap's depth is mapped to a storable
 * one, a first GetDIBits call completes the header, and a second one fetches the colour table and
 * the pixels. A device context with a realised palette is held throughout, and the caller's vector
 * is filled only as the last step.
 */
#include "ClipboardBitmap.h"

#include <cstring>

namespace kvviewer {

namespace {

constexpr WORD kBmpType = 0x4D42; // "BM"
constexpr std::size_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);

// The window's DC with the default palette realised in it, for the colour
// table of a palette-sized image.
class PaletteDC {
public:
    explicit PaletteDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {
        if (m_dc) {
            m_old = ::SelectPalette(m_dc, static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)),
                                    FALSE);
            ::RealizePalette(m_dc);
        }
    }
    ~PaletteDC() {
        if (!m_dc)
            return;
        // The earlier palette goes back in before the DC is released, so the DC does not keep ours
        // selected.
        if (m_old)
            ::SelectPalette(m_dc, m_old, FALSE);
        ::ReleaseDC(m_window, m_dc);
    }
    PaletteDC(const PaletteDC&) = delete;
    PaletteDC& operator=(const PaletteDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
    HPALETTE m_old = nullptr;
};

} // namespace

WORD StoredBitCount(int planes, int bitsPerPixel) {
    // Four planes of 1 bit give 4, and 5 bits are stored as 8. Both 16 and 32 bits become 24, so
    // an alpha channel is not kept.
    const int bits = planes * bitsPerPixel;
    if (bits <= 1)
        return 1;
    if (bits <= 4)
        return 4;
    if (bits <= 8)
        return 8;
    return 24;
}

bool BitmapToDibFile(HBITMAP bitmap, HWND window, std::vector<std::uint8_t>& file) {
    file.clear();
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return false;
    const WORD bitCount = StoredBitCount(info.bmPlanes, info.bmBitsPixel);
    const std::size_t tableEntries = bitCount <= 8 ? (std::size_t{1} << bitCount) : 0;

    PaletteDC dc(window);
    if (!dc.get())
        return false;
    // Room for the header and the largest colour table GetDIBits may write.
    std::vector<std::uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    bih->biSize = sizeof(BITMAPINFOHEADER);
    bih->biWidth = info.bmWidth;
    bih->biHeight = info.bmHeight;
    bih->biPlanes = 1;
    bih->biBitCount = bitCount;
    bih->biCompression = BI_RGB;
    // Without a buffer for the pixels, GetDIBits only fills in the header, including biSizeImage.
    if (!::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(info.bmHeight), nullptr,
                     reinterpret_cast<BITMAPINFO*>(bih), DIB_RGB_COLORS))
        return false;
    // The query may have changed the request; the stored form stays ours.
    bih->biBitCount = bitCount;
    bih->biCompression = BI_RGB;
    // Rows are padded to four bytes: 10 pixels at 24 bits give (240 + 31) / 32 = 8 units, so 32
    // bytes.
    const std::size_t stride = ((static_cast<std::size_t>(bitCount) * info.bmWidth + 31) / 32) * 4;
    // The buffer below is sized by this field, so it must never be less than the rows that
    // GetDIBits writes.
    if (bih->biSizeImage == 0 || bih->biSizeImage < stride * info.bmHeight)
        bih->biSizeImage = static_cast<DWORD>(stride * info.bmHeight);
    bih->biXPelsPerMeter = bih->biYPelsPerMeter = 0;
    // Zero colours used means a full table for the depth, which agrees with tableEntries.
    bih->biClrUsed = bih->biClrImportant = 0;

    const std::size_t infoBytes = sizeof(BITMAPINFOHEADER) + tableEntries * sizeof(RGBQUAD);
    // At 8 bits this is 14 + 40 + 1024 = 1078; at 24 bits, with no table, 54.
    const std::size_t offset = kFileHeaderBytes + infoBytes;
    std::vector<std::uint8_t> bytes(offset + bih->biSizeImage);
    // GetDIBits writes the colour table behind the header it is given.
    std::vector<std::uint8_t> request(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    // The call gets a copy, so whatever it changes in the header does not reach the one written to
    // the file.
    std::memcpy(request.data(), bih, sizeof(BITMAPINFOHEADER));
    if (::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(info.bmHeight), bytes.data() + offset,
                    reinterpret_cast<BITMAPINFO*>(request.data()), DIB_RGB_COLORS) != info.bmHeight)
        return false;
    auto* fileHeader = reinterpret_cast<BITMAPFILEHEADER*>(bytes.data());
    fileHeader->bfType = kBmpType;
    fileHeader->bfSize = static_cast<DWORD>(bytes.size());
    fileHeader->bfReserved1 = fileHeader->bfReserved2 = 0;
    fileHeader->bfOffBits = static_cast<DWORD>(offset);
    std::memcpy(bytes.data() + kFileHeaderBytes, bih, sizeof(BITMAPINFOHEADER));
    std::memcpy(bytes.data() + kFileHeaderBytes + sizeof(BITMAPINFOHEADER),
                request.data() + sizeof(BITMAPINFOHEADER), tableEntries * sizeof(RGBQUAD));
    file = std::move(bytes);
    return true;
}

} // namespace kvviewer
