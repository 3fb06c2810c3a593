#include "kvatlwin/Window.h"

#include <vector>

namespace kvatl {

HWND CWindow::GetTopLevelParent() const {
    HWND h = m_hWnd;
    HWND parent = h;
    while (parent && (::GetWindowLongPtrA(parent, GWL_STYLE) & WS_CHILD)) {
        h = parent;
        parent = ::GetParent(h);
    }
    return parent ? parent : h;
}

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = GetStyle();
    DWORD next = (style & ~remove) | add;
    if (style == next)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWindow::CenterWindow(HWND center) {
    DWORD style = GetStyle();
    if (!center)
        center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area{};
    RECT self{};
    GetWindowRect(&self);
    if (style & WS_CHILD) {
        if (!center)
            return FALSE;
        ::GetClientRect(center, &area);
    } else {
        HMONITOR mon = ::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi{sizeof(mi)};
        ::GetMonitorInfoA(mon, &mi);
        area = mi.rcWork;
        if (center && ::IsWindowVisible(center) && !::IsIconic(center))
            ::GetWindowRect(center, &area);
    }
    int cx = self.right - self.left;
    int cy = self.bottom - self.top;
    int x = (area.left + area.right - cx) / 2;
    int y = (area.top + area.bottom - cy) / 2;
    return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string CWindow::GetWindowTextA() const {
    int len = ::GetWindowTextLengthA(m_hWnd);
    std::vector<char> buf(static_cast<size_t>(len) + 2);
    int got = ::GetWindowTextA(m_hWnd, buf.data(), static_cast<int>(buf.size()));
    return std::string(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

std::wstring CWindow::GetWindowTextW() const {
    int len = ::GetWindowTextLengthW(m_hWnd);
    std::vector<wchar_t> buf(static_cast<size_t>(len) + 2);
    int got = ::GetWindowTextW(m_hWnd, buf.data(), static_cast<int>(buf.size()));
    return std::wstring(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

} // namespace kvatl
