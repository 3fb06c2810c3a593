/*
 * Builds a small child window over the parent and paints its text by hand. Show works once per
 * object: it creates the text, brush and font before the window, because painting starts while
 * Show still runs. The window procedure finds its object through the window's user data, and the
 * destructor undoes cursor, capture, window and drawing objects in that order.
 */
#include "BusyMessageWindow.h"

#include "obdshared/CWString.h"

namespace {

constexpr int kWidth = 350;
constexpr int kHeight = 50;
constexpr COLORREF kBackground = 10551024; // pale yellow-green
constexpr wchar_t kClassName[] = L"KvObdBusyMessage";

// Finds the module by the address of this very function, so inside a DLL the class and window
// belong to the DLL and not to the host program. The reference count is left alone, so the handle
// needs no release.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

} // namespace

CBusyMessageWindow::~CBusyMessageWindow() {
    if (shown_) {
        ::SetCursor(previousCursor_);
        // Another window may have taken the capture since Show; only our own is released.
        if (::GetCapture() == window_)
            ::ReleaseCapture();
    }
    // The window may already have gone with its parent. It is destroyed before the font and brush
    // because Paint uses both.
    if (window_ && ::IsWindow(window_))
        ::DestroyWindow(window_);
    if (font_)
        ::DeleteObject(font_);
    if (brush_)
        ::DeleteObject(brush_);
}

void CBusyMessageWindow::Show(UINT stringId) {
    if (window_ || !parent_ || !::IsWindow(parent_))
        return;
    const HINSTANCE module = ThisModule();
    WNDCLASSW wc{};
    if (!::GetClassInfoW(module, kClassName, &wc)) {
        wc.lpfnWndProc = &CBusyMessageWindow::WindowProc;
        wc.hInstance = module;
        wc.lpszClassName = kClassName;
        wc.hCursor = ::LoadCursor(nullptr, IDC_WAIT);
        // Losing a race to register the same class is fine: the existing class serves as well.
        if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return;
    }
    CWString text;
    text.LoadString(stringId);
    text_ = text.c_str();
    brush_ = ::CreateSolidBrush(kBackground);
    font_ = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, L"Verdana");
    RECT client{};
    ::GetClientRect(parent_, &client);
    // A parent 800 wide gives x = (800 - 350) / 2 = 225; one narrower than the box gives a
    // negative x, and the parent clips both sides.
    const int x = (client.right - client.left - kWidth) / 2;
    const int y = (client.bottom - client.top - kHeight) / 2;
    window_ = ::CreateWindowExW(
        0, kClassName, text_.c_str(), WS_CHILD | WS_BORDER | WS_VISIBLE, x, y, kWidth, kHeight,
        parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)), module, this);
    if (!window_)
        return;
    ::SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::UpdateWindow(window_);
    previousCursor_ = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    ::SetCapture(window_);
    shown_ = true;
}

LRESULT CALLBACK CBusyMessageWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CBusyMessageWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_PAINT && self) {
        self->Paint(hwnd);
        return 0;
    }
    // Paint fills the whole client area itself, so claiming the background as erased avoids a
    // flicker.
    if (msg == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CBusyMessageWindow::Paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    ::FillRect(dc, &rc, brush_);
    const HGDIOBJ previous = ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::DrawTextW(dc, text_.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::EndPaint(hwnd, &ps);
}
