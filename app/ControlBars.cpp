#include "ControlBars.h"

#include "resource.h"
#include "shell/KelvarinSettings.h"

#include <algorithm>

// --- tool bar

void CMainFrmToolBar::SetButtonSizes(int width, int height, int imageWidth, int imageHeight) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(imageWidth, imageHeight));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(width, height));
    SendMessage(TB_SETMAXTEXTROWS, 1, 0);
}

void CMainFrmToolBar::AddButton(UINT command, BYTE style, int image, LPCSTR text) {
    // The text list of a tool bar takes double-NUL-terminated strings.
    CString texts(text);
    texts += '\0';
    int stringIndex = static_cast<int>(
        SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(texts))));
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = static_cast<int>(command);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = static_cast<BYTE>(BTNS_BUTTON | style);
    b.iString = stringIndex;
    SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
}

void CMainFrmToolBar::AddMenuItem(UINT command, LPCSTR text) {
    m_menuItems.push_back({command, text});
}

void CMainFrmToolBar::AddDropDownButton(UINT bandId) {
    TBBUTTON b{};
    b.iBitmap = 31;
    b.idCommand = static_cast<int>(bandId);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = BTNS_BUTTON | BTNS_WHOLEDROPDOWN;
    b.iString = -1;
    SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
}

int CMainFrmToolBar::GetRequiredWidth() const {
    int count = GetCount();
    RECT r{};
    if (count == 0 || !SendMessage(TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&r)))
        return 0;
    return r.right;
}

int CMainFrmToolBar::GetOrdinaryButtonsWidth() const {
    int width = 0;
    for (int i = 0; i < GetCount(); ++i) {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
        RECT r{};
        if (!(b.fsStyle & BTNS_WHOLEDROPDOWN) &&
            SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)))
            width += r.right - r.left;
    }
    return width;
}

int CMainFrmToolBar::GetFirstButtonHeight() const {
    RECT r{};
    if (!SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
        return 0;
    return r.bottom - r.top;
}

void CMainFrmToolBar::TrackDropDownMenu(POINT at, CWnd* frame) {
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    for (const MenuItem& item : m_menuItems) {
        UINT state = MF_STRING;
        int index = CommandToIndex(item.command);
        if (index >= 0 && !(SendMessage(TB_GETSTATE, item.command, 0) & TBSTATE_ENABLED))
            state |= MF_GRAYED;
        ::AppendMenuA(menu, state, item.command, item.text);
    }
    UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                                     0, frame->m_hWnd, nullptr));
    ::DestroyMenu(menu);
    if (chosen)
        frame->PostMessage(WM_COMMAND, chosen, 0);
}

// --- status bar

CColorStatusBar::CColorStatusBar() {
    LOGFONTA lf{};
    lf.lfHeight = -8;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    // A height of -8 is points in the bar's font: map it for the screen.
    HDC screen = ::GetDC(nullptr);
    lf.lfHeight = -::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    m_font = ::CreateFontIndirectA(&lf);
}

CColorStatusBar::~CColorStatusBar() {
    if (m_font)
        ::DeleteObject(m_font);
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

void CColorStatusBar::OnPaint() {
    CPaintDC paint(m_hWnd);
    CRect client;
    GetClientRect(&client);
    HDC mem = ::CreateCompatibleDC(paint);
    HBITMAP bitmap = ::CreateCompatibleBitmap(paint, client.Width(), client.Height());
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    HGDIOBJ oldFont = ::SelectObject(mem, m_font);
    CDC dc(mem);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF white = RGB(255, 255, 255);
    auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, c);
        HGDIOBJ old = ::SelectObject(mem, pen);
        ::MoveToEx(mem, x0, y0, nullptr);
        ::LineTo(mem, x1, y1);
        ::SelectObject(mem, old);
        ::DeleteObject(pen);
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
        CString text = GetPaneText(i);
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
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
}

// --- document bar

BOOL CDocumentBar::Create(CWnd* parent, UINT templateId, UINT style, BOOL resizeDocked) {
    m_resizeDocked = resizeDocked;
    return CDialogBar::Create(parent, templateId, style, AFX_IDW_DIALOGBAR + 1);
}

CSize CDocumentBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    CSize size = CDialogBar::CalcFixedLayout(stretch, horz);
    if (m_resizeDocked && m_hWnd) {
        if (CWnd* parent = GetParent()) {
            CRect r;
            parent->GetClientRect(&r);
            size.cx = r.Width();
        }
    }
    return size;
}

void CDocumentBar::SyncTabs() {
    HWND tabs = ::GetDlgItem(m_hWnd, IDC_DOCUMENT_TABS);
    CFrameWnd* frame = m_pDockSite;
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame);
    if (!tabs || !mdi)
        return;
    std::vector<CString> titles;
    for (HWND child = ::GetWindow(mdi->m_hWndMDIClient, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || ::GetWindow(child, GW_OWNER))
            continue;
        char text[256] = {};
        ::GetWindowTextA(child, text, sizeof(text));
        titles.push_back(text);
    }
    std::sort(titles.begin(), titles.end(),
              [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    if (titles == m_titles)
        return;
    m_titles = titles;
    ::SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < titles.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(titles[i]));
        ::SendMessage(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    CRect r;
    GetClientRect(&r);
    ::MoveWindow(tabs, 0, 1, r.Width(), r.Height() - 1, TRUE);
}

LRESULT CDocumentBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    SyncTabs();
    return CDialogBar::OnIdleUpdateCmdUI(wParam, lParam);
}

// --- backdrop of the MDI client

CBackdropWnd::~CBackdropWnd() {
    if (m_font)
        ::DeleteObject(m_font);
}

BOOL CBackdropWnd::LoadBackdropBitmap() {
    LOGFONTA lf{};
    lf.lfHeight = -40;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = TRUE;
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    m_font = ::CreateFontIndirectA(&lf);
    return m_font != nullptr;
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
    HGDIOBJ old = ::SelectObject(dc, m_font);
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
