// Helpers of the window tests: pumping with a bound, and screen captures
// kept as artifacts.
#pragma once

#include <windows.h>

#include "kvtesting/Artifacts.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// Serves this thread's messages until done() or the bound passes; done()'s answer.
inline bool PumpUntil(const std::function<bool()>& done, int boundMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline void PumpFor(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; }, ms + 1000);
}

// The pixels of a window as the screen shows it (24-bit, bottom-up rows).
struct Capture {
    int width = 0, height = 0;
    std::vector<unsigned char> bits;
    COLORREF At(int x, int y) const {
        int stride = (width * 3 + 3) & ~3;
        const unsigned char* p = &bits[static_cast<size_t>((height - 1 - y) * stride + x * 3)];
        return RGB(p[2], p[1], p[0]);
    }
};

// repaint false: the screen as the window's own painting left it, for tests
// of what a window fails to paint again.
inline Capture CaptureWindow(HWND wnd, bool repaint = true) {
    if (repaint)
        ::RedrawWindow(wnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    PumpFor(200);
    RECT r;
    ::GetWindowRect(wnd, &r);
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.width;
    bi.bmiHeader.biHeight = c.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    size_t bytes = static_cast<size_t>((c.width * 3 + 3) & ~3) * c.height;
    c.bits.assign(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + bytes);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// Writes the capture as name.bmp in the run's artifacts folder.
inline bool SaveCapture(const Capture& c, const std::string& name) {
    const std::string path = ArtifactPath(name + ".bmp");
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof bh;
    bh.biWidth = c.width;
    bh.biHeight = c.height;
    bh.biPlanes = 1;
    bh.biBitCount = 24;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bh;
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + c.bits.size());
    DWORD n = 0;
    bool ok = ::WriteFile(f, &fh, sizeof fh, &n, nullptr) &&
              ::WriteFile(f, &bh, sizeof bh, &n, nullptr) &&
              ::WriteFile(f, c.bits.data(), static_cast<DWORD>(c.bits.size()), &n, nullptr);
    ::CloseHandle(f);
    return ok;
}

// Waits for a top-level window of this process with the caption.
inline HWND WaitForWindow(LPCSTR caption, int boundMs = 10000) {
    for (int waited = 0; waited < boundMs; waited += 20) {
        if (HWND h = ::FindWindowA(nullptr, caption))
            if (::IsWindowVisible(h))
                return h;
        ::Sleep(20);
    }
    return nullptr;
}

} // namespace kvtest
