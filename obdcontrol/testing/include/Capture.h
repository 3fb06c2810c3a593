// Pixels of a window as painted, kept as bitmaps in the build's artifacts
// folder.
#pragma once

#include <windows.h>

#include "kvtesting/Artifacts.h"

#include <string>
#include <vector>

namespace reporttest {

// One painted picture, stored row by row from the top left without padding: at width 100, pixel
// (3, 2) is element 203.
struct Capture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels; // top-down
    COLORREF At(int x, int y) const {
        // CLR_INVALID equals no RGB colour, so Count and Bounds may be given areas that reach past
        // the edges.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return CLR_INVALID;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // Pixels of colour c inside [x0,x1) x [y0,y1).
    int Count(COLORREF c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == c;
        return n;
    }
    // Bounding box of the pixels of colour c inside the area (empty when none).
    RECT Bounds(COLORREF c, RECT area) const {
        // Starts inside out, so the first match sets all four sides. Right and bottom are
        // exclusive: a single match at (5, 7) gives 5, 7, 6, 8.
        RECT b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) == c) {
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        // Left keeps its start value only when nothing matched.
        if (b.left == INT_MAX)
            return RECT{};
        return b;
    }
};

inline Capture CaptureClient(HWND wnd) {
    ::RedrawWindow(wnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    RECT rc{};
    ::GetClientRect(wnd, &rc);
    Capture c;
    // A client rectangle starts at 0, 0, so right and bottom are the size.
    c.width = rc.right;
    c.height = rc.bottom;
    HDC dc = ::GetDC(wnd);
    HDC mem = ::CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.width;
    // A negative height makes the bitmap top-down, matching the row order of pixels.
    bi.bmiHeader.biHeight = -c.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The former bitmap is kept so that it can be selected back before the new one is deleted.
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, c.width, c.height, dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may batch the BitBlt, so the flush has to come before this read. The memory belongs to
    // the bitmap and must be copied before DeleteObject.
    const auto* p = static_cast<const unsigned char*>(bits);
    c.pixels.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    // The bitmap stores blue, green, red and a spare byte, while RGB takes red first.
    for (size_t i = 0; i < c.pixels.size(); ++i)
        c.pixels[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, dc);
    return c;
}

// Writes name.bmp into the artifacts folder; FALSE when it cannot.
inline bool SaveCapture(const Capture& c, const std::string& name) {
    const std::string path = kvtest::ArtifactPath(name + ".bmp");
    // A capture saved earlier under the same name is replaced.
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof(bh);
    bh.biWidth = c.width;
    bh.biHeight = -c.height;
    bh.biPlanes = 1;
    bh.biBitCount = 32;
    const DWORD bytes = static_cast<DWORD>(c.pixels.size() * 4);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The pixels follow both headers, 14 + 40 = 54 bytes in; a 10 by 10 picture adds 400 for a
    // file size of 454.
    fh.bfOffBits = sizeof(fh) + sizeof(bh);
    fh.bfSize = fh.bfOffBits + bytes;
    // Starts zeroed, so the spare fourth byte of each pixel stays 0.
    std::vector<unsigned char> data(bytes);
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        data[i * 4] = GetBValue(c.pixels[i]);
        data[i * 4 + 1] = GetGValue(c.pixels[i]);
        data[i * 4 + 2] = GetRValue(c.pixels[i]);
    }
    DWORD written = 0;
    // The first failed write stops the rest, and the handle is closed either way.
    bool ok = ::WriteFile(f, &fh, sizeof(fh), &written, nullptr) &&
              ::WriteFile(f, &bh, sizeof(bh), &written, nullptr) &&
              ::WriteFile(f, data.data(), bytes, &written, nullptr);
    ::CloseHandle(f);
    return ok;
}

} // namespace reporttest
