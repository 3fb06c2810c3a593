/*
 * Writes the percentage over a progress bar each time its position is set. The base class handles
 * the message first, so the bar already has its new position when DrawPercent forces its painting
 * and puts the text on top.
 */
#include "SortProgressCtrl.h"

#include <cstdio>

LRESULT CSortProgressCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CProgressCtrl::WindowProc(msg, wParam, lParam);
    if (msg == PBM_SETPOS && static_cast<int>(wParam) <= 100)
        DrawPercent(static_cast<int>(wParam));
    return result;
}

void CSortProgressCtrl::DrawPercent(int percent) {
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    // The bar paints at once; the text goes over what it painted.
    ::UpdateWindow(m_hWnd);
    const int saved = ::SaveDC(dc);
    // The text uses the parent's font if it reports one, otherwise the device context's own.
    if (HWND parent = ::GetParent(m_hWnd))
        if (HFONT font = reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0)))
            ::SelectObject(dc, font);
    TCHAR text[16];
    const int len = _sntprintf(text, std::size(text), _T("%i%%"), percent);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    SIZE extent{};
    ::GetTextExtentPoint32(dc, text, len, &extent);
    const int left = (client.right - extent.cx) / 2;
    const int top = (client.bottom - extent.cy) / 2;
    // A patch in the face colour, slightly wider than the text, keeps the figures readable over
    // the filled part.
    RECT back{left - 2, top, left + extent.cx + 6, top + extent.cy};
    ::FillRect(dc, &back, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawText(dc, text, len, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(m_hWnd, dc);
}
