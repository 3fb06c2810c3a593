#include "ControlBars.h"

#include "resource.h"
#include "shell/KelvarinSettings.h"

#include <algorithm>

// --- status bar

CColorStatusBar::CColorStatusBar() {
    LOGFONTA lf{};
    lf.lfHeight = -8;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    // A height of -8 is points in the bar's font: map it for the screen.
    {
        kvcom::unique_screen_dc screen(::GetDC(nullptr));
        lf.lfHeight = -::MulDiv(8, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    m_font.reset(::CreateFontIndirectA(&lf));
}

CStatusPaneItem* CColorStatusBar::GetPaneItem(int index) {
    if (index < 0 || index >= GetCount() || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return &m_items[static_cast<size_t>(index)];
}

void CColorStatusBar::SetPaneItem(int index, const CStatusPaneItem* item) {
    CStatusPaneItem* own = GetPaneItem(index);
    if (!own)
        return;
    own->background = item ? item->background : ::GetSysColor(COLOR_MENU);
    own->text = item ? item->text : ::GetSysColor(COLOR_MENUTEXT);
    Invalidate(FALSE);
}

void CColorStatusBar::SetPaneColors(int index, COLORREF background, COLORREF text) {
    CStatusPaneItem* own = GetPaneItem(index);
    if (!own)
        return;
    own->text = text;
    own->background = background;
    own->fillBackground = TRUE;
    own->opaqueText = TRUE;
    Invalidate(FALSE);
}

BOOL CColorStatusBar::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_SETTEXT) {
        ShowPrompt(reinterpret_cast<LPCTSTR>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return CStatusBar::OnWndMsg(msg, wParam, lParam, result);
}

void CColorStatusBar::ShowPrompt(LPCTSTR text) {
    CString idle;
    idle.LoadString(AFX_IDS_IDLEMESSAGE);
    CString prompt = text ? text : _T("");
    if (prompt == idle)
        prompt.Empty();
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    if (!m_hWnd || GetCount() == 0)
        return;
    // The control holds what the pane shows, for anyone who reads it.
    ApplyText(0);
    Invalidate(FALSE);
    UpdateWindow();
}

CString CColorStatusBar::DisplayText(int index) const {
    return index == 0 && !m_prompt.IsEmpty() ? m_prompt : CStatusBar::GetPaneText(index);
}

void CColorStatusBar::OnPaint() {
    CPaintDC paint(m_hWnd);
    CRect client;
    GetClientRect(&client);
    // Declared in this order so the bitmap, once put back out of the DC, is
    // deleted before the DC.
    kvcom::unique_hdc memory(::CreateCompatibleDC(paint));
    kvcom::unique_hbitmap bitmap(::CreateCompatibleBitmap(paint, client.Width(), client.Height()));
    HDC mem = memory.get();
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap.get());
    HGDIOBJ oldFont = ::SelectObject(mem, m_font.get());
    CDC dc(mem);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF white = RGB(255, 255, 255);
    auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) {
        kvcom::unique_hpen pen(::CreatePen(PS_SOLID, 1, c));
        HGDIOBJ old = ::SelectObject(mem, pen.get());
        ::MoveToEx(mem, x0, y0, nullptr);
        ::LineTo(mem, x1, y1);
        ::SelectObject(mem, old);
    };
    for (int i = 0; i < GetCount(); ++i) {
        CStatusPaneItem* item = GetPaneItem(i);
        if (!item)
            continue;
        CRect r;
        GetItemRect(i, &r);
        UINT style = GetPaneStyle(i);
        if (!(style & SBPS_NOBORDERS)) {
            COLORREF topLeft = (style & SBPS_POPOUT) ? white : shadow;
            COLORREF bottomRight = (style & SBPS_POPOUT) ? shadow : white;
            line(r.left, r.bottom - 1, r.left, r.top, topLeft);
            line(r.left, r.top, r.right, r.top, topLeft);
            line(r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
            line(r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
        }
        r.DeflateRect(1, 1);
        dc.FillSolidRect(&r,
                         item->fillBackground ? item->background : ::GetSysColor(COLOR_BTNFACE));
        ::SetBkMode(mem, item->opaqueText ? OPAQUE : TRANSPARENT);
        ::SetBkColor(mem, item->fillBackground ? item->background : ::GetSysColor(COLOR_BTNFACE));
        ::SetTextColor(mem, (style & SBPS_DISABLED) ? RGB(128, 128, 128) : item->text);
        CString text = DisplayText(i);
        CRect t = r;
        t.DeflateRect(2, 0);
        ::DrawTextA(mem, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CWnd* parent = GetParent();
    if (parent && !parent->IsZoomed()) {
        COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        int x = client.right, y = client.bottom;
        for (int d : {15, 11, 7, 3})
            line(x - d, y, x, y - d, shadow);
        for (int d : {14, 10, 6, 2})
            line(x - d, y, x, y - d, light);
        for (int d : {13, 9, 5, 1})
            line(x - d, y, x, y - d, shadow);
    }
    ::BitBlt(paint, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldFont);
    ::SelectObject(mem, oldBitmap);
}

// --- backdrop of the MDI client

BOOL CBackdropWnd::LoadBackdropBitmap() {
    LOGFONTA lf{};
    lf.lfHeight = -40;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = TRUE;
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    m_font.reset(::CreateFontIndirectA(&lf));
    return m_font ? TRUE : FALSE;
}

BOOL CBackdropWnd::OnEraseBkgnd(HDC dc) {
    CRect r;
    GetClientRect(&r);
    // A vertical blend from deep blue to slate, with the product name.
    for (int y = 0; y < r.Height(); y += 4) {
        int t = r.Height() ? y * 255 / r.Height() : 0;
        CRect band(0, y, r.right, y + 4);
        CDC(dc).FillSolidRect(&band, RGB(20 + t / 6, 40 + t / 5, 90 + t / 4));
    }
    CString title;
    title.LoadString(IDS_PRODUCT_TITLE);
    HGDIOBJ old = ::SelectObject(dc, m_font.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(150, 175, 215));
    CRect t(r.left, r.bottom - 80, r.right - 24, r.bottom - 16);
    ::DrawTextA(dc, title, -1, &t, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    ::SelectObject(dc, old);
    return TRUE;
}

void CBackdropWnd::OnSize(UINT type, int cx, int cy) {
    Default();
    (void)type;
    (void)cx;
    (void)cy;
    Invalidate(TRUE);
}
