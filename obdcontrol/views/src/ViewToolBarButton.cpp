#include "ViewToolBarButton.h"

#include "ViewFont.h"
#include "ViewIds.h"

#include <commctrl.h>

namespace obdcontrol {

int DrawToolBarCaption(HDC dc, const CWString& caption, const RECT& area, int h) {
    if (caption.empty())
        return 0;
    RECT measure{0, 0, 0, 0};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measure,
                DT_CALCRECT | DT_SINGLELINE);
    const int lineHeight = measure.bottom - measure.top;
    const std::size_t caret = caption.find(L'^');
    if (measure.right - measure.left > area.right - area.left && caret != CWString::npos &&
        caret > 0) {
        int y0 = (h - 2 * lineHeight) / 2;
        if (y0 < 0)
            y0 = 0;
        const CWString first = caption.substr(0, caret), second = caption.substr(caret + 1);
        RECT one{area.left, area.top + y0, area.right, area.top + y0 + lineHeight};
        ::DrawTextW(dc, first.c_str(), static_cast<int>(first.size()), &one, DT_SINGLELINE);
        RECT two{area.left, one.bottom, area.right, one.bottom + lineHeight};
        ::DrawTextW(dc, second.c_str(), static_cast<int>(second.size()), &two, DT_SINGLELINE);
        return 2;
    }
    CWString line = caption;
    for (wchar_t& c : line)
        if (c == L'^')
            c = L' ';
    const int y = area.top + (h - lineHeight) / 2;
    RECT rc{area.left, y, area.right, y + lineHeight};
    ::DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &rc, DT_SINGLELINE);
    return 1;
}

void DrawHoverFrame(HDC dc, int h) {
    auto polyline = [dc](COLORREF colour, POINT a, POINT b, POINT c) {
        kvcom::unique_hpen pen(::CreatePen(PS_SOLID, 1, colour));
        HGDIOBJ old = ::SelectObject(dc, pen.get());
        ::MoveToEx(dc, a.x, a.y, nullptr);
        ::LineTo(dc, b.x, b.y);
        ::LineTo(dc, c.x, c.y);
        ::SelectObject(dc, old);
    };
    polyline(RGB(83, 83, 83), {0, h - 1}, {h - 1, h - 1}, {h - 1, -1});
    polyline(RGB(198, 198, 198), {0, h - 2}, {0, 0}, {h - 1, 0});
    polyline(RGB(128, 128, 128), {1, h - 3}, {h - 2, h - 3}, {h - 2, 1});
}

namespace {

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int w, int h) {
    if (!bitmap)
        return;
    kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory.get(), bitmap);
    ::BitBlt(dc, x, y, w, h, memory.get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.get(), old);
}

HWND MakeTooltip(HWND button, HWND toolBar, UINT tip, HINSTANCE module) {
    HWND tooltip =
        ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr, module, nullptr);
    if (!tooltip)
        return nullptr;
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = toolBar;
    info.uId = reinterpret_cast<UINT_PTR>(button);
    info.hinst = module;
    info.lpszText = MAKEINTRESOURCEW(tip);
    ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageW(tooltip, TTM_ACTIVATE, TRUE, 0);
    return tooltip;
}

void DestroyTooltip(HWND& tooltip) {
    if (tooltip) {
        ::SendMessageW(tooltip, TTM_ACTIVATE, FALSE, 0);
        ::DestroyWindow(tooltip);
    }
    tooltip = nullptr;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

CWString LoadCaption(HINSTANCE module, UINT label) {
    wchar_t text[512] = {};
    if (::LoadStringW(module, label, text, 512) <= 0)
        return CWString();
    return CWString(text);
}

void TrackHover(HWND hWnd, bool& tracking) {
    if (tracking)
        return;
    TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, hWnd, 1};
    tracking = ::TrackMouseEvent(&track) != FALSE;
}

} // namespace

// ---- CViewToolBarButton ----------------------------------------------------

kvatl::CWndClassInfo& CViewToolBarButton::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvObdToolBarButton", "BUTTON"}};
    return info;
}

CViewToolBarButton::CViewToolBarButton(kvatl::CMessageMap* owner) : m_owner(owner) {}

CViewToolBarButton::~CViewToolBarButton() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

HRESULT CViewToolBarButton::Make(HINSTANCE module, HWND parent, const RECT& rc, UINT id,
                                 HBITMAP normal, HBITMAP pressed, UINT label, UINT tip) {
    if (!module || !parent || !normal || !pressed)
        return E_FAIL;
    const SIZE size = BitmapSize(pressed);
    m_bitmapWidth = size.cx;
    m_bitmapHeight = size.cy;
    m_normal = normal;
    m_pressed = pressed;
    if (!Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, id))
        return E_FAIL;
    m_caption = LoadCaption(module, label);
    ::SetWindowTextW(m_hWnd, m_caption.c_str());
    if (tip > 0)
        m_tooltip = MakeTooltip(m_hWnd, parent, tip, module);
    return S_OK;
}

void CViewToolBarButton::SetChecked(bool checked) {
    m_checked = checked;
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void CViewToolBarButton::Draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool down = pressed || m_checked;
    RECT all{0, 0, w, h};
    ::FillRect(dc, &all, kvcom::unique_hbrush(::CreateSolidBrush(kToolBarColour)).get());
    if (!down && m_hover)
        DrawHoverFrame(dc, h);
    const int shift = down ? 1 : 0;
    DrawBitmapAt(dc, down ? m_pressed : m_normal, (h - m_bitmapWidth) / 2 + shift,
                 (h - m_bitmapHeight) / 2 + shift, m_bitmapWidth, m_bitmapHeight);
    if (!m_compact) {
        // Put back out of the context before its holder deletes it.
        kvcom::unique_hfont font(CreateCaptionFont());
        HGDIOBJ old = ::SelectObject(dc, font.get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, disabled ? RGB(192, 192, 192) : RGB(255, 255, 255));
        RECT area{h + 2 + shift, shift, w + shift, h + shift};
        DrawToolBarCaption(dc, m_caption, area, h);
        ::SelectObject(dc, old);
    }
}

BOOL CViewToolBarButton::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case BM_GETCHECK:
        // An owner-drawn button keeps no check state of its own.
        lResult = m_checked ? BST_CHECKED : BST_UNCHECKED;
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        lResult = 0;
        if (item && item->CtlType == ODT_BUTTON &&
            item->CtlID == static_cast<UINT>(::GetDlgCtrlID(hWnd))) {
            Draw(*item);
            lResult = TRUE;
        }
        return TRUE;
    }
    case WM_MOUSEMOVE:
        TrackHover(hWnd, m_tracking);
        break;
    case WM_MOUSEHOVER:
        m_hover = true;
        ::InvalidateRect(hWnd, nullptr, FALSE);
        lResult = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        m_tracking = m_hover = false;
        ::InvalidateRect(hWnd, nullptr, FALSE);
        lResult = 0;
        return TRUE;
    case WM_LBUTTONDBLCLK:
        // Two clicks, two commands.
        lResult = ::SendMessageW(hWnd, WM_LBUTTONDOWN, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        DestroyTooltip(m_tooltip);
        return FALSE;
    default:
        break;
    }
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapToolBar)
                   : FALSE;
}

// ---- CViewToolBarMenuButton ------------------------------------------------

kvatl::CWndClassInfo& CViewToolBarMenuButton::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvObdToolBarMenuButton"}};
    return info;
}

CViewToolBarMenuButton::CViewToolBarMenuButton(kvatl::CMessageMap* owner) : m_owner(owner) {}

CViewToolBarMenuButton::~CViewToolBarMenuButton() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

HRESULT CViewToolBarMenuButton::Make(HINSTANCE module, HWND parent, const RECT& rc, UINT id,
                                     HBITMAP normal, HBITMAP open, UINT label, UINT tip) {
    if (!module || !parent || !normal || !open)
        return E_FAIL;
    const SIZE size = BitmapSize(open);
    m_bitmapWidth = size.cx;
    m_bitmapHeight = size.cy;
    m_normal = normal;
    m_open = open;
    if (!Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE, 0, id))
        return E_FAIL;
    m_menu.reset(::CreatePopupMenu());
    m_caption = LoadCaption(module, label);
    ::SetWindowTextW(m_hWnd, m_caption.c_str());
    m_tooltip = MakeTooltip(m_hWnd, parent, tip, module);
    return S_OK;
}

void CViewToolBarMenuButton::SetMenu(HMENU menu) {
    m_menu.reset(menu);
}

void CViewToolBarMenuButton::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const int w = client.right, h = client.bottom;
    ::FillRect(
        dc, &client,
        kvcom::unique_hbrush(::CreateSolidBrush(m_menuOpen ? kOpenMenuColour : kToolBarColour))
            .get());
    if (m_hover && !m_menuOpen)
        DrawHoverFrame(dc, h);
    DrawBitmapAt(dc, m_menuOpen ? m_open : m_normal, (h - m_bitmapWidth) / 2,
                 (h - m_bitmapHeight) / 2, m_bitmapWidth, m_bitmapHeight);
    const bool hasItems = m_menu && ::GetMenuItemCount(m_menu.get()) > 0;
    const COLORREF colour = !m_menuOpen ? RGB(255, 255, 255)
                            : hasItems  ? kToolBarColour
                                        : RGB(128, 128, 128);
    if (!m_compact) {
        kvcom::unique_hfont font(CreateCaptionFont());
        HGDIOBJ old = ::SelectObject(dc, font.get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, colour);
        RECT area{h + 2, 0, w, h};
        DrawToolBarCaption(dc, m_caption, area, h);
        ::SelectObject(dc, old);
    }
    POINT arrow[3] = {{w - 1, h / 2}, {w - 6, h / 2 + 5}, {w - 6, h / 2 - 5}};
    {
        kvcom::unique_hbrush fill(::CreateSolidBrush(colour));
        HGDIOBJ oldBrush = ::SelectObject(dc, fill.get());
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::Polygon(dc, arrow, 3);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
    }
    ::EndPaint(hWnd, &ps);
}

void CViewToolBarMenuButton::OpenMenu(HWND hWnd) {
    if (!m_menu || ::GetMenuItemCount(m_menu.get()) <= 0)
        return;
    m_menuOpen = m_hover = true;
    ::InvalidateRect(hWnd, nullptr, TRUE);
    ::UpdateWindow(hWnd);
    RECT rc{};
    ::GetWindowRect(hWnd, &rc);
    ::TrackPopupMenu(m_menu.get(), TPM_LEFTBUTTON, rc.right, rc.top, 0, ::GetParent(hWnd), nullptr);
    m_menuOpen = m_hover = false;
    if (::IsWindow(hWnd)) {
        ::InvalidateRect(hWnd, nullptr, TRUE);
        ::UpdateWindow(hWnd);
        ::PostMessageW(hWnd, kMenuClosedMessage, 0, 0);
    }
}

BOOL CViewToolBarMenuButton::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_PAINT:
        Paint(hWnd);
        lResult = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        TrackHover(hWnd, m_tracking);
        break;
    case WM_MOUSEHOVER:
        m_hover = true;
        ::InvalidateRect(hWnd, nullptr, FALSE);
        lResult = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        m_tracking = m_hover = false;
        ::InvalidateRect(hWnd, nullptr, FALSE);
        lResult = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        OpenMenu(hWnd);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        DestroyTooltip(m_tooltip);
        m_menu.reset();
        return FALSE;
    default:
        break;
    }
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapToolBar)
                   : FALSE;
}

} // namespace obdcontrol
