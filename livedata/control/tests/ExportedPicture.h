// A packed device-independent bitmap the live-data control exports (format
// 1), read into top-down pixels.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace linktest {

struct Picture {
    long width = 0, height = 0;
    std::vector<COLORREF> pixels; // top-down
    COLORREF At(long x, long y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    int Count(const RECT& r, COLORREF c) const {
        int n = 0;
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
};

inline Picture ReadDib(const BYTE* dib) {
    Picture p;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (header->biBitCount != 24 && header->biBitCount != 32)
        return p;
    p.width = header->biWidth;
    p.height = std::labs(header->biHeight);
    const BYTE* bits = dib + header->biSize + header->biClrUsed * sizeof(RGBQUAD);
    const int bytes = header->biBitCount / 8;
    const size_t stride = ((static_cast<size_t>(p.width) * header->biBitCount + 31) / 32) * 4;
    p.pixels.resize(static_cast<size_t>(p.width * p.height));
    for (long y = 0; y < p.height; ++y) {
        const BYTE* row = bits + stride * static_cast<size_t>(p.height - 1 - y);
        for (long x = 0; x < p.width; ++x) {
            const BYTE* px = row + x * bytes;
            p.pixels[static_cast<size_t>(y * p.width + x)] = RGB(px[2], px[1], px[0]);
        }
    }
    return p;
}

} // namespace linktest
