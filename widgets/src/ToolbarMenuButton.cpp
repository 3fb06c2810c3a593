/*
 * Opens a popup menu on hover and closes it when the pointer wanders off. The first mouse move
 * captures the mouse, starts a timer and enters the menu's own message loop inside OnMouseMove.
 * That loop still dispatches WM_TIMER, so OnTimer can compare the pointer with the menu and the
 * button and end the menu from within. OnMouseMove then resumes and undoes the capture, timer and
 * pressed look. The command id serves as both child id and timer id.
 */
#include "kvwidgets/ToolbarMenuButton.h"

#include "TooltipOf.h"

namespace kvwidgets {
namespace {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info))
        return SIZE{};
    return SIZE{info.bmWidth, info.bmHeight};
}

} // namespace

CToolbarMenuButton::~CToolbarMenuButton() {
    if (m_timer && m_hWnd)
        ::KillTimer(m_hWnd, m_command);
    DestroyButtonTooltip(m_tooltip);
}

HRESULT CToolbarMenuButton::Create(HWND parent, HINSTANCE captionModule, HBITMAP first,
                                   HBITMAP second, HBITMAP third, UINT commandId, int left, int top,
                                   int right, int bottom, UINT captionId, UINT tooltipId) {
    if (!parent || !captionModule || !first || !second || !third)
        return E_FAIL;
    m_first = first;
    m_second = second;
    m_third = third;
    // Paint copies whichever picture it shows with the dimensions of the first one.
    const SIZE size = BitmapSize(first);
    m_bitmapWidth = size.cx;
    m_bitmapHeight = size.cy;
    m_command = commandId;
    const RECT rc{left, top, right, bottom};
    if (!CWindowImpl::Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0,
                             commandId))
        return E_FAIL;
    wchar_t caption[256] = {};
    ::LoadStringW(captionModule, captionId, caption, 256);
    m_caption = caption;
    // The menu starts without items, and OnMouseMove opens nothing until the owner has added some.
    m_menu.reset(::CreatePopupMenu());
    m_tooltip = CreateButtonTooltip(m_hWnd, parent, tooltipId);
    return S_OK;
}

void CToolbarMenuButton::SetCompact(BOOL compact) {
    m_compact = compact;
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

void CToolbarMenuButton::SetDown(BOOL down) {
    if (down) {
        // Only the first of several down calls saves the picture. A second save would store
        // m_third as the original and lose the real one.
        if (!m_savedFirst) {
            m_savedFirst = m_first;
            m_first = m_third;
        }
    } else if (m_savedFirst) {
        m_first = m_savedFirst;
        m_savedFirst = nullptr;
    }
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

void CToolbarMenuButton::OnMouseMove() {
    // While the capture is held, moves outside the button arrive here too, which is how leaving is
    // noticed. This is the way out when no menu was opened.
    if (::GetCapture() == m_hWnd) {
        POINT at{};
        ::GetCursorPos(&at);
        if (::WindowFromPoint(at) != m_hWnd) {
            // Cleared before the release because ReleaseCapture sends WM_CAPTURECHANGED at once,
            // and that handler acts while m_pressed is set.
            m_pressed = FALSE;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
            ::ReleaseCapture();
        }
        return;
    }
    m_pressed = TRUE;
    ::SetCapture(m_hWnd);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
    // The timer has to run before the menu opens: TrackPopupMenu returns only once the menu is
    // closed, and the timer is what closes it when the pointer leaves.
    m_timer = ::SetTimer(m_hWnd, m_command, kCloseCheckMs, nullptr) != 0;
    if (m_menu && ::GetMenuItemCount(m_menu.get()) > 0) {
        RECT at{};
        ::GetWindowRect(m_hWnd, &at);
        ::TrackPopupMenu(m_menu.get(), TPM_LEFTBUTTON, at.right, at.top, 0, ::GetParent(m_hWnd),
                         nullptr);
        // Messages handled during the menu loop may have destroyed the window, so nothing more is
        // done to it in that case.
        if (!::IsWindow(m_hWnd))
            return;
        if (m_timer)
            ::KillTimer(m_hWnd, m_command);
        m_timer = false;
        ::ReleaseCapture();
        m_pressed = FALSE;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

// Runs on each timer tick, normally while OnMouseMove is still waiting inside TrackPopupMenu. With
// no menu items the menu area stays empty and contains no point, so the button alone counts.
void CToolbarMenuButton::OnTimer() {
    RECT menuArea{};
    const int count = m_menu ? ::GetMenuItemCount(m_menu.get()) : 0;
    if (count > 0) {
        // The first and last items span the menu's column: (200,100)-(300,120) and
        // (200,160)-(300,180) unite to (200,100)-(300,180).
        RECT first{}, last{};
        ::GetMenuItemRect(nullptr, m_menu.get(), 0, &first);
        ::GetMenuItemRect(nullptr, m_menu.get(), static_cast<UINT>(count - 1), &last);
        // Screen coordinates of the open menu, taken as they are: shifted, a
        // strip of the menu would count as outside and close it under the pointer.
        ::UnionRect(&menuArea, &first, &last);
    }
    RECT button{};
    ::GetWindowRect(m_hWnd, &button);
    // Five extra pixels bridge the menu's border, where a pointer crossing from the button to the
    // items is over neither area. A right edge of 145 becomes 150, so x = 149 still counts as
    // inside.
    button.right += 5;
    POINT at{};
    ::GetCursorPos(&at);
    if (!::PtInRect(&menuArea, at) && !::PtInRect(&button, at)) {
        ::SendMessageW(::GetParent(m_hWnd), WM_CANCELMODE, 0, 0);
        // The menu is this thread's: closed even when the parent passes the cancel on.
        ::EndMenu();
        ::KillTimer(m_hWnd, m_command);
        // Tells OnMouseMove, which resumes once the menu has ended, that the timer is already
        // stopped.
        m_timer = false;
    }
}

void CToolbarMenuButton::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    const int h = r.bottom - r.top;
    // The pressed look takes m_first, which SetDown may have exchanged for m_third.
    if (HBITMAP bitmap = m_pressed ? m_first : m_second) {
        if (HDC memory = ::CreateCompatibleDC(dc)) {
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            ::BitBlt(dc, r.left + 1, (h - m_bitmapHeight) / 2, m_bitmapWidth, m_bitmapHeight,
                     memory, 0, 0, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
    }
    if (!m_compact) {
        // The caption is centred between the picture and a strip kept for the arrow. With a
        // 32-pixel picture and r.right = 100 it gets x = 33 to 95.
        RECT text{r.left + m_bitmapWidth + 1, r.top, r.right - 5, r.bottom};
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, m_caption.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        ::SetBkMode(dc, oldMode);
    }
    // A triangle pointing right, towards where the menu opens. For a 100 x 40 client area its
    // corners are (99, 20), (94, 25) and (94, 15).
    const POINT arrow[3] = {
        {r.right - 1, h / 2}, {r.right - 6, h / 2 + 5}, {r.right - 6, h / 2 - 5}};
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::Polygon(dc, arrow, 3);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CToolbarMenuButton::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_MOUSEMOVE:
        OnMouseMove();
        lResult = 0;
        return TRUE;
    case WM_TIMER:
        // Ticks of other timers are left unhandled.
        if (wParam != m_command)
            return FALSE;
        OnTimer();
        lResult = 0;
        return TRUE;
    case WM_CAPTURECHANGED:
        // An opening menu takes the capture away, which leads here. m_pressed is left set so that
        // the button looks pressed while its menu is open; OnMouseMove clears it afterwards.
        if (m_pressed) {
            if (::GetCapture() == hWnd)
                ::ReleaseCapture();
            ::InvalidateRect(hWnd, nullptr, TRUE);
        }
        lResult = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_KILLFOCUS:
        // With the capture released as well, the next mouse move starts the whole opening sequence
        // again.
        if (m_pressed) {
            ::ReleaseCapture();
            m_pressed = FALSE;
            ::InvalidateRect(hWnd, nullptr, TRUE);
        }
        lResult = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_PAINT:
        Paint();
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        DestroyButtonTooltip(m_tooltip);
        lResult = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kvwidgets
