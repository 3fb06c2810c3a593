#include "ButtonSSL.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace adhoc {

namespace {
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverPeriodMs = 100;
} // namespace

void CButtonSSL::PreSubclassWindow() {
    COddButton::PreSubclassWindow();
    if (!m_font) {
        HFONT source = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        if (!source)
            source = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        if (!source)
            source = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
        LOGFONTW lf{};
        if (source && ::GetObjectW(source, sizeof lf, &lf))
            m_font.reset(::CreateFontIndirectW(&lf));
    }
}

void CButtonSSL::SetHyperlink(const CString& address) {
    m_hyperlink = address.Left(kMaxLinkLength);
}

bool CButtonSSL::IsWebAddress(const CString& text) {
    for (const wchar_t* scheme : {L"http://", L"https://"}) {
        const int n = static_cast<int>(wcslen(scheme));
        if (text.GetLength() > n && text.Left(n).CompareNoCase(scheme) == 0)
            return true;
    }
    return false;
}

void CButtonSSL::OpenHyperlink(const CString& address) {
    ::ShellExecuteW(::GetParent(m_hWnd), L"open", address, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

BOOL CButtonSSL::PreTranslateMessage(MSG* msg) {
    // The tip sees every message first; no tool is ever added here, so it
    // stays silent.
    if (!m_tooltip.m_hWnd && m_tooltip.Create(this)) {
        m_tooltip.Activate(FALSE);
        m_tooltip.SetMaxTipWidth(kTipWidth);
    }
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    return COddButton::PreTranslateMessage(msg);
}

BOOL CButtonSSL::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        // The dialog still hears of the click.
        return FALSE;
    }
    if (msg == WM_CTLCOLORBTN) {
        // Nothing is erased behind the button: it paints every pixel.
        *result = reinterpret_cast<LRESULT>(::GetStockObject(HOLLOW_BRUSH));
        return TRUE;
    }
    return COddButton::OnChildNotify(msg, wParam, lParam, result);
}

void CButtonSSL::SetChecked(bool checked) {
    m_checked = checked;
    m_pressed = checked;
    Redraw();
}

void CButtonSSL::OnClicked() {
    if (IsCheckType()) {
        SetChecked(!m_checked);
    } else if (IsRadioType()) {
        CheckInGroup();
    } else if (!m_hyperlink.IsEmpty() && IsWebAddress(m_hyperlink)) {
        OpenHyperlink(m_hyperlink);
    }
}

void CButtonSSL::CheckInGroup() {
    SetChecked(true);
    HWND dialog = ::GetParent(m_hWnd);
    if (!dialog)
        return;
    // Every other radio button of the group, whichever way round the group
    // wraps; a check box that shares the group keeps its own check.
    for (BOOL previous : {FALSE, TRUE})
        for (HWND other = ::GetNextDlgGroupItem(dialog, m_hWnd, previous); other && other != m_hWnd;
             other = ::GetNextDlgGroupItem(dialog, other, previous))
            if (::SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                ::SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
}

void CButtonSSL::SetStyleFlags(UINT flags) {
    m_styleFlags = flags;
    AutoSize();
    PostMessage(BM_SETSTYLE, m_bIsDefault ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
}

void CButtonSSL::SetButtonIcon(UINT iconId) {
    m_icon.reset(static_cast<HICON>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(iconId),
                                                 IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)));
    m_hasImage = false;
    if (!m_icon)
        return;
    ICONINFO info{};
    if (::GetIconInfo(m_icon.get(), &info)) {
        m_imageWidth = static_cast<int>(info.xHotspot) * 2;
        m_imageHeight = static_cast<int>(info.yHotspot) * 2;
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
    }
    m_images.reset(ImageList_Create(m_imageWidth, m_imageHeight, ILC_COLOR32 | ILC_MASK, 1, 1));
    m_hasImage = m_images && ImageList_AddIcon(m_images.get(), m_icon.get()) >= 0;
    if (m_styleFlags & kAutoSize)
        AutoSize();
}

void CButtonSSL::SetButtonMenu(UINT menuId) {
    m_styleFlags |= kDropDown;
    m_menu.reset(::LoadMenuW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(menuId)));
    m_hasMenu = static_cast<bool>(m_menu);
    if (m_styleFlags & kAutoSize)
        AutoSize();
}

void CButtonSSL::AutoSize() {
    SIZE text{};
    const CString caption = GetWindowText();
    if (HDC dc = ::GetDC(m_hWnd)) {
        HGDIOBJ old = m_font ? ::SelectObject(dc, m_font.get()) : nullptr;
        if (!caption.IsEmpty())
            ::GetTextExtentPoint32W(dc, caption, caption.GetLength(), &text);
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
    }
    int width = std::max(static_cast<int>(text.cx), m_imageWidth) + 2 * kInset;
    if (m_styleFlags & kDropDown)
        width += 19;
    const int height = std::max(static_cast<int>(text.cy), m_imageHeight) + 2 * kInset;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool CButtonSSL::HitMenu(POINT client) const {
    if (!m_menu)
        return false;
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    if (!(m_styleFlags & kWholeButtonMenu))
        r.left = r.right - kDropDownWidth;
    return ::PtInRect(&r, screen) != FALSE;
}

void CButtonSSL::OnLButtonDown(POINT client) {
    if (HitMenu(client) && (m_styleFlags & kDropDown)) {
        m_menuOpen = true;
        Redraw();
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        if (HMENU popup = ::GetSubMenu(m_menu.get(), 0))
            // The dialog receives the chosen command.
            ::TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.right,
                             r.bottom, 0, ::GetParent(m_hWnd), nullptr);
        m_menuOpen = false;
        Redraw();
        return; // the click went to the menu: the button is not left pressed
    }
    m_pressed = true;
    Redraw();
    Default();
}

void CButtonSSL::OnMouseMove(WPARAM keys) {
    if ((keys & MK_LBUTTON) && !m_hover)
        return;
    if (::GetCapture() != m_hWnd && ::GetParent(m_hWnd)) {
        m_hover = true;
        SetTimer(kHoverTimer, kHoverPeriodMs);
        ::SetCapture(m_hWnd);
        Redraw();
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (::WindowFromPoint(cursor) != m_hWnd) {
        if (m_hover) {
            m_hover = false;
            Redraw();
        }
        if (!(keys & MK_LBUTTON))
            ::ReleaseCapture();
    }
}

BOOL CButtonSSL::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (m_menuOpen) {
            m_menuOpen = false;
            Redraw();
        } else {
            OnLButtonDown({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        }
        *result = 0;
        return TRUE;
    case WM_LBUTTONUP:
        // A click, if the release makes one, has been handled on return.
        *result = DefWindowProc(msg, wParam, lParam);
        if (IsCheckType() || IsRadioType()) {
            // Released away from the button: no click, and no pressed look
            // left on a button that is not checked.
            if (m_pressed != m_checked) {
                m_pressed = m_checked;
                Redraw();
            }
        } else if (m_pressed) {
            m_pressed = false;
            ::ReleaseCapture();
            Redraw();
        }
        return TRUE;
    case WM_MOUSEMOVE:
        *result = DefWindowProc(msg, wParam, lParam);
        OnMouseMove(wParam);
        return TRUE;
    case WM_TIMER:
        if (wParam == kHoverTimer) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(m_hWnd, &cursor);
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            if (!::PtInRect(&client, cursor)) {
                m_hover = false;
                KillTimer(kHoverTimer);
                Redraw();
            }
        }
        *result = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_SETFOCUS:
        *result = DefWindowProc(msg, wParam, lParam);
        Redraw();
        return TRUE;
    case BM_GETCHECK:
        *result = (IsCheckType() || IsRadioType()) && m_checked ? BST_CHECKED : BST_UNCHECKED;
        return TRUE;
    case BM_SETCHECK:
        SetChecked(wParam == BST_CHECKED);
        *result = 0;
        return TRUE;
    default:
        return COddButton::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CButtonSSL::DrawItem(LPDRAWITEMSTRUCT item) {
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool flat = (m_styleFlags & kFlat) != 0;
    const bool dropDown = (m_styleFlags & kDropDown) != 0;
    // A check or radio button looks pressed while it is checked.
    const bool pressed = m_pressed || m_menuOpen || ((IsCheckType() || IsRadioType()) && m_checked);
    if (m_bIsDefault)
        ::InflateRect(&r, -1, -1);

    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    if (pressed) {
        ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    } else if (!flat) {
        RECT frame = r;
        ::DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH);
    } else if (m_hover) {
        ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    RECT content = r;
    ::InflateRect(&content, -kInset, -kInset);
    if (dropDown)
        content.right -= kDropDownWidth;
    if (m_bIsDefault && !disabled && !flat)
        ::FrameRect(dc, &item->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (((item->itemState & ODS_FOCUS) || pressed) && !flat && !IsCheckType() && !m_menuOpen)
        ::DrawFocusRect(dc, &content);

    const int shift = pressed ? 1 : 0;
    if (m_hasImage) {
        const int width = (r.right - r.left) - (dropDown ? kDropDownWidth : 0);
        const int x = r.left + (width - m_imageWidth) / 2 + shift;
        const int y = r.top + ((r.bottom - r.top) - m_imageHeight) / 2 + shift;
        ImageList_DrawEx(m_images.get(), 0, dc, x, y, 0, 0, CLR_NONE, CLR_NONE,
                         disabled ? ILD_BLEND50 : ILD_NORMAL);
    }
    const CString caption = GetWindowText();
    if (!caption.IsEmpty()) {
        HGDIOBJ old = m_font ? ::SelectObject(dc, m_font.get()) : nullptr;
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        RECT text = content;
        ::DrawTextW(dc, caption, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (old)
            ::SelectObject(dc, old);
    }
    if (dropDown) {
        const int left = r.right - kDropDownWidth;
        if (!flat || m_hover) {
            HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
            HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            HGDIOBJ old = ::SelectObject(dc, shadow);
            ::MoveToEx(dc, left, r.top + 2, nullptr);
            ::LineTo(dc, left, r.bottom - 2);
            ::SelectObject(dc, light);
            ::MoveToEx(dc, left + 1, r.top + 2, nullptr);
            ::LineTo(dc, left + 1, r.bottom - 2);
            ::SelectObject(dc, old);
            ::DeleteObject(shadow);
            ::DeleteObject(light);
        }
        // The arrow: a point and three rows above it, 3, 5 and 7 wide.
        const COLORREF colour = ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        const int cx = left + kDropDownWidth / 2 + shift;
        const int cy = r.top + (r.bottom - r.top) / 2 + 2 + shift;
        ::SetPixel(dc, cx, cy, colour);
        for (int row = 1; row <= 3; ++row)
            for (int dx = -row; dx <= row; ++dx)
                ::SetPixel(dc, cx + dx, cy - row, colour);
        if (m_menuOpen && !disabled) {
            RECT part{left, r.top, r.right, r.bottom};
            ::InflateRect(&part, 1, 1);
            ::DrawEdge(dc, &part, BDR_SUNKENOUTER, BF_RECT);
        }
    }
}

} // namespace adhoc
