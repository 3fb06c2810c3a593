#include "WBitsBitmap.h"

#include "kvcom/UniqueHandle.h"

#include <cstring>

namespace dnvwbits {
namespace {

struct MonoInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
};

} // namespace

HBITMAP CreateWBitsBitmap(HWND window, int width, int height, const std::uint8_t* bits) noexcept {
    if (width <= 0 || height <= 0 || !bits)
        return nullptr;
    MonoInfo info{};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    HDC dc = ::GetDC(window);
    if (!dc)
        return nullptr;
    HBITMAP result = nullptr;
    {
        // Asking a display bitmap for its bits in this format without a
        // buffer fills the two-entry colour table.
        kvcom::unique_hbitmap probe(::CreateCompatibleBitmap(dc, width, height));
        if (probe && ::GetDIBits(dc, probe.get(), 0, static_cast<UINT>(height), nullptr,
                                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)) {
            info.header.biBitCount = 1;
            info.header.biCompression = BI_RGB;
            info.header.biClrUsed = 0;
            if (std::memcmp(&info.colors[0], &info.colors[1], sizeof(RGBQUAD)) == 0) {
                // A display that gave no table: the usual black and white.
                info.colors[0] = RGBQUAD{0, 0, 0, 0};
                info.colors[1] = RGBQUAD{255, 255, 255, 0};
            }
            void* target = nullptr;
            kvcom::unique_hbitmap dib(::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info),
                                                         DIB_RGB_COLORS, &target, nullptr, 0));
            if (dib && target) {
                std::memcpy(target, bits,
                            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 8);
                ::GdiFlush();
                result = dib.release();
            }
        }
    }
    ::ReleaseDC(window, dc);
    return result;
}

} // namespace dnvwbits
