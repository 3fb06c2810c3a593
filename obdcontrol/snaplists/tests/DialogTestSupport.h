// Drives a modal dialog of this thread from a timer: the action runs once
// the dialog with the template's control shows, inside its modal loop.
#pragma once

#include <windows.h>

#include "kvtesting/Artifacts.h"

#include <functional>
#include <string>

namespace dialogtest {

struct Driver {
    int markerId = 0;
    std::function<void(HWND)> act;
    HWND dialog = nullptr;
    bool acted = false;
};

inline Driver*& CurrentDriver() {
    static Driver* driver = nullptr;
    return driver;
}

inline BOOL CALLBACK FindMarked(HWND window, LPARAM found) {
    Driver* d = CurrentDriver();
    if (!d || !::IsWindowVisible(window) || !::GetDlgItem(window, d->markerId))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

inline void CALLBACK DriverTick(HWND, UINT, UINT_PTR timer, DWORD) {
    Driver* d = CurrentDriver();
    if (!d || d->acted)
        return;
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindMarked, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    ::KillTimer(nullptr, timer);
    d->acted = true;
    d->dialog = dialog;
    d->act(dialog);
}

// Runs `open` (which runs the dialog modally) with the action armed.
template <class Open> auto RunWith(int markerId, std::function<void(HWND)> act, Open open) {
    Driver driver{markerId, std::move(act)};
    CurrentDriver() = &driver;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, DriverTick);
    auto result = open();
    ::KillTimer(nullptr, timer);
    CurrentDriver() = nullptr;
    return result;
}

inline RECT ClientRectOf(HWND dialog, int id) {
    RECT rc{};
    HWND child = ::GetDlgItem(dialog, id);
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

inline bool Visible(HWND dialog, int id) {
    HWND child = ::GetDlgItem(dialog, id);
    return child && (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
}

inline std::wstring TextOf(HWND window) {
    wchar_t text[2048] = {};
    ::GetWindowTextW(window, text, 2048);
    return text;
}

inline std::wstring ItemText(HWND dialog, int id) {
    return TextOf(::GetDlgItem(dialog, id));
}

// Esc as the user presses it: to the window with the focus, through the
// modal loop's dialog handling.
inline void PressEscape(HWND dialog) {
    HWND focus = ::GetFocus();
    HWND target = focus && ::IsChild(dialog, focus) ? focus : dialog;
    ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The window as it shows, kept as a bitmap in the build's artifacts folder.
inline void SaveScreenshot(HWND window, const char* name) {
    // A picture only, no condition: the window gets a moment to reach the
    // screen, its messages handled meanwhile.
    const DWORD until = ::GetTickCount() + 300;
    while (static_cast<LONG>(until - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rc{};
    ::GetWindowRect(window, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    // As the window and its children paint themselves, one by one (windows
    // beside it do not get in).
    ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(mem),
                   PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    for (HWND child = ::GetWindow(window, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        RECT cr{};
        ::GetWindowRect(child, &cr);
        POINT old{};
        ::SetViewportOrgEx(mem, cr.left - rc.left, cr.top - rc.top, &old);
        ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(mem),
                       PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        ::SetViewportOrgEx(mem, old.x, old.y, nullptr);
    }
    ::GdiFlush();
    const std::string path = kvtest::ArtifactPath(std::string(name) + ".bmp");
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        const DWORD bytes = static_cast<DWORD>(w * h * 4);
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + bytes;
        DWORD n = 0;
        ::WriteFile(f, &fh, sizeof fh, &n, nullptr);
        ::WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr);
        ::WriteFile(f, bits, bytes, &n, nullptr);
        ::CloseHandle(f);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

} // namespace dialogtest
