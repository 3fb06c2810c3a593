#include "WBitsDisplayViews.h"

namespace dnvwbits {

HBRUSH DisplayBackgroundBrush() {
    // One brush for the module's two classes, kept while they are registered.
    static HBRUSH brush = ::CreateSolidBrush(kDisplayBackground);
    return brush;
}

BOOL CWBitsScrollView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_SIZE) {
        lResult = 0;
        return TRUE;
    }
    return m_control && m_control->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1);
}

CWBitsBitmapView::~CWBitsBitmapView() {
    if (m_owns && m_bitmap)
        ::DeleteObject(m_bitmap);
}

void CWBitsBitmapView::SetBitmap(HBITMAP bitmap) {
    m_bitmap = bitmap;
    BITMAP info{};
    m_size = (bitmap && ::GetObjectW(bitmap, sizeof info, &info))
                 ? SIZE{info.bmWidth, info.bmHeight}
                 : SIZE{};
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWBitsBitmapView::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (m_bitmap) {
        const int sourceWidth = m_size.cx - m_offset;
        const int width = sourceWidth < client.right ? sourceWidth : client.right;
        const int y = m_size.cy < client.bottom ? (client.bottom - m_size.cy) / 2 : 0;
        if (m_background && (sourceWidth < client.right || m_size.cy < client.bottom)) {
            if (HBRUSH fill = ::CreateSolidBrush(m_background)) {
                ::FillRect(dc, &client, fill);
                ::DeleteObject(fill);
            }
        }
        if (HDC memory = ::CreateCompatibleDC(dc)) {
            HGDIOBJ old = ::SelectObject(memory, m_bitmap);
            ::BitBlt(dc, 0, y, width, m_size.cy, memory, m_offset, 0, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CWBitsBitmapView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_PAINT:
        Paint();
        lResult = 0;
        return TRUE;
    case WM_CREATE:
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // A view without a bitmap shows the scroll view's background.
        if (!m_bitmap) {
            RECT client{};
            ::GetClientRect(hWnd, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, DisplayBackgroundBrush());
        }
        lResult = 1;
        return TRUE;
    default:
        return m_control && m_control->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1);
    }
}

void CWBitsInfoView::SetText(const std::wstring& text) {
    m_text = text;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWBitsInfoView::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    if (!m_font)
        m_font.reset(::CreateFontW(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif"));
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    ::InflateRect(&r, -5, -5);
    const int saved = ::SaveDC(dc);
    if (m_font)
        ::SelectObject(dc, m_font.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kInstructionColor);
    if (r.right > r.left)
        ::DrawTextW(dc, m_text.c_str(), -1, &r, DT_WORDBREAK | DT_VCENTER);
    ::RestoreDC(dc, saved);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CWBitsInfoView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_PAINT) {
        Paint();
        lResult = 0;
        return TRUE;
    }
    return m_control && m_control->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1);
}

} // namespace dnvwbits
