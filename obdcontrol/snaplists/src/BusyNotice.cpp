/*
 * Lays a panel with a text over its owner window and holds the wait cursor until the object is
 * destroyed. Show registers the window class on first use, creates the panel, paints the text at
 * once and then takes the cursor and the mouse capture; the destructor gives both back and removes
 * the panel. The window procedure finds its object through a pointer kept in the window's user
 * data, and painting takes the font, brush and text from that object.
 */
#include "obdsnaplists/BusyNotice.h"

#include "obdsnaplists/MessageDialogIds.h"

#include "kvatlwin/Module.h"

namespace obdcontrol {

namespace {
constexpr COLORREF kBackground = RGB(240, 254, 160);
constexpr wchar_t kClassName[] = L"KvObdBusyNotice";
} // namespace

CBusyNotice::~CBusyNotice() {
    // Show saves a cursor only after the window was made, so a null m_window means there is
    // nothing to restore.
    if (m_window) {
        ::SetCursor(m_savedCursor);
        if (::GetCapture() == m_window)
            ::ReleaseCapture();
        // The owner destroys its child windows along with itself, so the panel may be gone by now.
        if (::IsWindow(m_window))
            ::DestroyWindow(m_window);
    }
}

void CBusyNotice::Show(UINT stringId) {
    // A second call while the panel is up does nothing; the first text stays.
    if (m_window || !m_owner || !::IsWindow(m_owner))
        return;
    RECT client{};
    ::GetClientRect(m_owner, &client);
    // Centred, so over a control narrower than the panel x is negative.
    const int x = (client.right - client.left - kWidth) / 2;
    const int y = (client.bottom - client.top - kHeight) / 2;
    const HINSTANCE module = kvatl::ModuleInstance();
    WNDCLASSW wc{};
    if (!::GetClassInfoW(module, kClassName, &wc)) {
        wc.lpfnWndProc = &CBusyNotice::WindowProc;
        wc.hInstance = module;
        wc.lpszClassName = kClassName;
        wc.hCursor = ::LoadCursor(nullptr, IDC_WAIT);
        // A class that exists by now serves as well, so only other failures end the call without a
        // panel.
        if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return;
    }
    m_window = ::CreateWindowExW(
        0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, kWidth, kHeight, m_owner,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BUSY_NOTICE)), module, this);
    if (!m_window)
        return;
    ::SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                               OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                               VARIABLE_PITCH | FF_SWISS, L"Verdana"));
    m_brush.reset(::CreateSolidBrush(kBackground));
    // UpdateWindow sends WM_PAINT directly, so the text appears even if the caller does not return
    // to its message loop. With id 0 no repaint is forced here.
    if (stringId != 0) {
        m_text.LoadString(stringId);
        ::InvalidateRect(m_window, nullptr, TRUE);
        ::UpdateWindow(m_window);
    }
    // While the capture is held, Windows sends no WM_SETCURSOR, so moving the mouse does not
    // replace the wait cursor.
    m_savedCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    ::SetCapture(m_window);
}

LRESULT CALLBACK CBusyNotice::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that come before WM_NCCREATE; those go to DefWindowProcW.
    auto* self = reinterpret_cast<CBusyNotice*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY)
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (self && msg == WM_ERASEBKGND) {
        RECT rc{};
        ::GetClientRect(hwnd, &rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, self->m_brush.get());
        return 1;
    }
    if (self && msg == WM_GETFONT)
        return reinterpret_cast<LRESULT>(self->m_font.get());
    if (self && msg == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(hwnd, &ps);
        self->Paint(hwnd, dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    if (self && msg == WM_PRINTCLIENT) {
        self->Paint(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CBusyNotice::Paint(HWND hwnd, HDC dc) {
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const HGDIOBJ old = m_font ? ::SelectObject(dc, m_font.get()) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // Measured word-wrapped first, then drawn in the measured box centred.
    RECT measured = client;
    ::DrawTextW(dc, m_text.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // A 200 by 32 text in a 300 by 60 client area gets the box 50, 14 to 250, 46.
    const int w = measured.right - measured.left, h = measured.bottom - measured.top;
    RECT box{};
    box.left = (client.right - w) / 2;
    box.top = (client.bottom - h) / 2;
    box.right = box.left + w;
    box.bottom = box.top + h;
    ::DrawTextW(dc, m_text.c_str(), -1, &box,
                DT_CENTER | DT_WORDBREAK | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    if (old)
        ::SelectObject(dc, old);
}

} // namespace obdcontrol
