/*
 * Draws a flat toolbar button and opens its optional popup menu. Create gathers the pictures,
 * caption, menu and tooltip; after that, mouse messages and the Set methods mostly change flags
 * and invalidate the window. The repaint comes back as a draw request, and Draw works out the
 * whole look from the flags and the item state. A menu opens after the standard button code has
 * dealt with the release, and it reports its commands to the parent window.
 */
#include "kvwidgets/ToolbarButton.h"

#include "TooltipOf.h"
#include "kvwidgets/WidgetStyle.h"

namespace kvwidgets {
namespace {

// Draws a to b to c as one bent line. LineTo leaves out its end point, so callers aim one pixel
// past the last one they want. The pen is deselected before it is deleted.
void Line(HDC dc, COLORREF color, POINT a, POINT b, POINT c) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    if (!pen)
        return;
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
    ::LineTo(dc, c.x, c.y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
    if (bitmap)
        ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, 0, 0,
                     DST_BITMAP | DSS_NORMAL);
}

void DrawTextAt(HDC dc, const std::wstring& text, int x, int y) {
    ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()),
                 static_cast<WPARAM>(text.size()), x, y, 0, 0, DST_TEXT | DSS_NORMAL);
}

// A null or unreadable bitmap counts as 0 x 0.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info))
        return SIZE{};
    return SIZE{info.bmWidth, info.bmHeight};
}

} // namespace

CToolbarButton::~CToolbarButton() {
    DestroyTooltip();
}

HRESULT CToolbarButton::Create(HWND parent, HINSTANCE captionModule, HBITMAP sizeBitmap,
                               HBITMAP normal, HBITMAP pressed, UINT childId, int left, int top,
                               int right, int bottom, UINT captionId, UINT tooltipId, BOOL noMenu) {
    if (!parent || !captionModule || !sizeBitmap || !normal || !pressed)
        return E_FAIL;
    m_size = sizeBitmap;
    m_normal = normal;
    m_pressed = pressed;
    // These dimensions centre both the normal and the pressed picture in Draw, so pictures of
    // another size would sit off centre.
    const SIZE size = BitmapSize(sizeBitmap);
    m_bitmapWidth = size.cx;
    m_bitmapHeight = size.cy;
    const UINT id = childId ? childId : static_cast<UINT>(reinterpret_cast<UINT_PTR>(this));
    const RECT rc{left, top, right, bottom};
    if (!CWindowImpl::Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, id))
        return E_FAIL;
    m_menuOwner = parent;
    // LoadStringW cuts longer text to 255 characters plus the terminator. When the string is
    // missing, the zeroed buffer gives an empty caption.
    wchar_t caption[256] = {}; // 512 bytes
    ::LoadStringW(captionModule, captionId, caption, 256);
    m_caption = caption;
    // Without a menu m_menu stays empty, which is what the release handler tests.
    if (!noMenu)
        m_menu.reset(::CreatePopupMenu());
    m_tooltip = CreateButtonTooltip(m_hWnd, parent, tooltipId);
    return S_OK;
}

void CToolbarButton::SetCompact(BOOL compact) {
    m_compact = compact;
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

// The down state outlasts the mouse: Draw treats m_down like a held button, so the pressed look
// stays until SetDown(FALSE).
void CToolbarButton::SetDown(BOOL down) {
    m_down = down;
    if (down) {
        if (!m_savedSize) {
            m_savedSize = m_size;
            m_size = m_pressed;
        }
    } else if (m_savedSize) {
        m_size = m_savedSize;
        m_savedSize = nullptr;
    }
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
}

void CToolbarButton::DestroyTooltip() {
    DestroyButtonTooltip(m_tooltip);
}

void CToolbarButton::Draw(const DRAWITEMSTRUCT& item) {
    if (item.CtlID != static_cast<UINT>(::GetDlgCtrlID(m_hWnd)) || item.CtlType != ODT_BUTTON)
        return;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    HBRUSH fill = ::CreateSolidBrush(kToolbarColor);
    if (fill) {
        ::FillRect(dc, &r, fill);
        ::DeleteObject(fill);
    }
    // The height doubles as the side of the icon square at the left, and the caption starts 2
    // pixels beyond it.
    const int h = r.bottom - r.top;
    const int l = r.left;
    const bool held = (item.itemState & ODS_SELECTED) != 0 || m_down;
    // The hover frame looks raised: dark at the bottom and right, light at the left and top, with
    // a grey line inside. With h = 40 and l = 0 the dark line follows y = 39, then climbs x = 39
    // towards y = -1, so row 0 is still drawn.
    if (!held && m_hover) {
        Line(dc, RGB(0x53, 0x53, 0x53), {0, h - 1}, {l + h - 1, h - 1}, {l + h - 1, -1});
        Line(dc, RGB(0xC6, 0xC6, 0xC6), {0, h - 2}, {0, 0}, {l + h - 1, 0});
        Line(dc, RGB(0x80, 0x80, 0x80), {1, h - 3}, {l + h - 2, h - 3}, {l + h - 2, 1});
    }
    // A held button moves its picture and caption one pixel right and down. A 24-pixel picture in
    // a 40-pixel square sits at (40 - 24) / 2 = 8, or at 9 when held.
    const int shift = held ? 1 : 0;
    DrawBitmapAt(dc, held ? m_pressed : m_normal, l + (h - m_bitmapWidth) / 2 + shift,
                 r.top + (h - m_bitmapHeight) / 2 + shift);
    if (m_compact)
        return;
    HFONT font = CreateCaptionFont();
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    const COLORREF oldColor =
        ::SetTextColor(dc, (item.itemState & ODS_DISABLED) ? kDisabledCaptionColor : kCaptionColor);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // DT_CALCRECT only measures. The font must already be selected, or the width would belong to
    // another font.
    RECT measure{h + 2 + shift, shift, r.right + shift, r.bottom + shift};
    ::DrawTextW(dc, m_caption.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const int textHeight = metrics.tmHeight;
    const std::size_t caret = m_caption.find(L'^');
    const int x = h + 2 + shift;
    // A '^' marks where the caption may break, and it is used when one line is too wide. With
    // r.right = 140 and h = 40 there are 98 pixels for the text.
    if (measure.right - measure.left > r.right - h - 2 && caret != std::wstring::npos) {
        // Two 16-pixel lines in 40 pixels start at y = 4 and y = 20. Lines too tall for the button
        // would give a negative start, so they begin at the top.
        int y = (h - 2 * textHeight) / 2;
        if (y < 0)
            y = 0;
        DrawTextAt(dc, m_caption.substr(0, caret), x, y + shift);
        DrawTextAt(dc, m_caption.substr(caret + 1), x, y + textHeight + shift);
    } else {
        std::wstring line = m_caption;
        for (wchar_t& c : line)
            if (c == L'^')
                c = L' ';
        DrawTextAt(dc, line, x, (h - textHeight) / 2 + shift);
    }
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColor);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    if (font)
        ::DeleteObject(font);
}

BOOL CToolbarButton::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_DRAWITEM:
    case OCM__BASE + WM_DRAWITEM:
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        lResult = TRUE;
        return TRUE;
    case WM_MOUSEMOVE:
        // One request covers a whole visit of the pointer: the flag stops later moves from asking
        // again until WM_MOUSELEAVE clears it. A failed request leaves it FALSE, so the next move
        // retries.
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, hWnd, 1};
            m_tracking = ::TrackMouseEvent(&track);
        }
        lResult = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_MOUSEHOVER:
        m_hover = TRUE;
        ::InvalidateRect(hWnd, nullptr, TRUE);
        lResult = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        m_tracking = FALSE;
        m_hover = FALSE;
        ::InvalidateRect(hWnd, nullptr, TRUE);
        lResult = 0;
        return TRUE;
    case WM_LBUTTONUP: {
        // The default handling comes first because it sends the click command. That command may
        // destroy this window, hence the IsWindow test; the object itself must outlive the
        // message, as m_menu is read afterwards.
        lResult = DefWindowProc(msg, wParam, lParam);
        if (m_menu && ::IsWindow(hWnd)) {
            // The menu opens at the button's top right corner, in screen coordinates.
            RECT at{};
            ::GetWindowRect(hWnd, &at);
            ::TrackPopupMenu(m_menu.get(), TPM_LEFTBUTTON, at.right, at.top, 0, m_menuOwner,
                             nullptr);
            ::InvalidateRect(hWnd, nullptr, TRUE);
        }
        return TRUE;
    }
    case WM_LBUTTONDBLCLK:
        lResult = DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        // The object can outlive its window, so the menu is given up here and not left to the
        // destructor.
        m_menu.reset();
        DestroyTooltip();
        lResult = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    default:
        break;
    }
    // The rest is the owner's to see first.
    return m_owner && m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1);
}

} // namespace kvwidgets
