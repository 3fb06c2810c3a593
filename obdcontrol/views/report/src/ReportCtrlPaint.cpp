// The report list's layout, scrolling, fonts and painting.
#include "ReportCtrl.h"

#include "obdgdi/DrawHelpers.h"

#include <algorithm>

namespace obdcontrol {

namespace {

int TextHeight(HFONT font) {
    HDC dc = ::GetDC(nullptr);
    if (!dc)
        return -1;
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return tm.tmHeight + tm.tmExternalLeading;
}

} // namespace

COLORREF CReportCtrl::BaseColor() const {
    const DWORD window = m_hWnd ? static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)) : 0;
    return (window & WS_DISABLED) ? m_clr[kClrDisabled] : m_clr[kClrBack];
}

void CReportCtrl::GetSysColors() {
    m_clr[kClrBack] = m_bkOverride != CLR_INVALID ? m_bkOverride : ::GetSysColor(COLOR_WINDOW);
    m_clr[kClrSelBack] = ::GetSysColor(COLOR_HIGHLIGHT);
    m_clr[kClrSelBackNoFocus] = ::GetSysColor(COLOR_BTNFACE);
    m_clr[kClrText] = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clr[kClrSelText] = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_clr[kClrSelTextNoFocus] = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clr[kClrGrid] = ::GetSysColor(COLOR_BTNFACE);
    m_clr[kClrDisabled] = ::GetSysColor(COLOR_BTNFACE);
    m_clr[kClr3dLight] = ::GetSysColor(COLOR_3DLIGHT);
    m_clr[kClr3dShadow] = ::GetSysColor(COLOR_BTNSHADOW);
    m_clr[kClr3dHighlight] = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clr[kClr3dDkShadow] = ::GetSysColor(COLOR_3DDKSHADOW);
}

LRESULT CReportCtrl::OnSysColorChange(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    GetSysColors();
    Invalidate(FALSE);
    return 0;
}

void CReportCtrl::RecalcFontSizes() {
    const int h = TextHeight(m_font.get());
    if (h > 0)
        m_rowHeight = h + 2 + ((m_style & kRsHGrid) ? 1 : 0);
    if (m_images)
        m_rowHeight = std::max<int>(m_rowHeight, m_imageSize.cy + 1);
    m_checkSize = SIZE{m_rowHeight - 2, m_rowHeight - 2};
}

LRESULT CReportCtrl::OnSetFont(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    DefWindowProc(msg, wParam, lParam);
    HFONT font = reinterpret_cast<HFONT>(wParam);
    LOGFONTW lf{};
    if (!font || !::GetObjectW(font, sizeof(lf), &lf))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    m_font.reset(::CreateFontIndirectW(&lf));
    lf.lfWeight = FW_BOLD;
    m_boldFont.reset(::CreateFontIndirectW(&lf));
    if (CReportHeaderCtrl* header = GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), lParam);
    RecalcFontSizes();
    RecalcTotalHeight();
    if (m_redraw) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        if (LOWORD(lParam))
            Invalidate(FALSE);
    }
    return 0;
}

LRESULT CReportCtrl::OnGetFont(UINT, WPARAM, LPARAM, BOOL&) {
    return reinterpret_cast<LRESULT>(m_font.get());
}

void CReportCtrl::SetRowHeight(int height) {
    if (height <= 0)
        return;
    m_rowHeight = height;
    RecalcTotalHeight();
    if (m_hWnd) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        Layout(rc.right, rc.bottom);
        Invalidate(FALSE);
    }
}

LRESULT CReportCtrl::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    EndEdit(TRUE, nullptr);
    Layout(LOWORD(lParam), HIWORD(lParam));
    return 0;
}

void CReportCtrl::Layout(int width, int height) {
    if (!m_hWnd)
        return;
    int headerHeight = 0;
    CReportHeaderCtrl* header = GetHeaderCtrl();
    const int headerWidth = std::max(width, m_totalWidth);
    if (header) {
        if (m_style & kRsNoHeader) {
            ::ShowWindow(header->m_hWnd, SW_HIDE);
        } else {
            RECT rc{0, 0, headerWidth, height};
            WINDOWPOS wp{};
            HDLAYOUT layout{&rc, &wp};
            ::SendMessageW(header->m_hWnd, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
            headerHeight = wp.cy;
            ::SetWindowPos(header->m_hWnd, nullptr, -m_scrollX, 0, headerWidth, headerHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }
    m_headerArea = RECT{0, 0, width, headerHeight};
    int top = headerHeight;
    if (m_style & kRsEntryRow) {
        m_entryArea =
            RECT{0, top, width, top + m_rowHeight + 2 * ::GetSystemMetrics(SM_CYDLGFRAME)};
        top = m_entryArea.bottom;
    } else {
        m_entryArea = RECT{0, top, width, top};
    }
    m_rowsArea = RECT{0, top, width, std::max(top, height)};
    UpdateScrollBars();
}

int CReportCtrl::RowDrawHeight(int row) {
    const int item = GetItemOfRow(row);
    ReportRow* r = item >= -1 ? GetRow(item) : nullptr;
    if (!r)
        return m_rowHeight;
    int height = m_rowHeight;
    if (!(r->state & kRsCustomDraw)) {
        for (int pos = 0; pos < GetActiveColumnCount(); ++pos) {
            const int col = GetColumnAtPosition(pos);
            if (col < 0 || !(m_columns[static_cast<size_t>(col)].format & kColWordWrap))
                continue;
            ReportCell cell;
            if (ReportCellText::Read(r->cells, col, cell) && !cell.text.empty())
                height =
                    std::max(height, MeasureTextHeight(cell.text.c_str(),
                                                       GetColumnWidth(col) - 2 * m_margin, true));
        }
    }
    return height;
}

int CReportCtrl::MeasureTextHeight(const wchar_t* text, int width, bool wrap) {
    if (!wrap || !text || width <= 0)
        return m_rowHeight;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return m_rowHeight;
    HGDIOBJ old = ::SelectObject(dc, m_font.get());
    RECT rc{0, 0, width, 0};
    ::DrawTextW(dc, text, -1, &rc,
                DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_LEFT);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return std::max<int>(m_rowHeight, rc.bottom - rc.top);
}

int CReportCtrl::GetFontLinesHeight(HFONT font, int lines) {
    const int h = TextHeight(font);
    return h < 0 ? -1 : lines * h;
}

int CReportCtrl::MeasureText(HFONT font, const wchar_t* text, RECT* rect) {
    if (!text)
        return 0;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return -1;
    HGDIOBJ old = ::SelectObject(dc, font ? font : m_font.get());
    RECT rc = rect ? *rect : RECT{0, 0, m_totalWidth, 0};
    ::DrawTextW(dc, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    if (rect)
        *rect = rc;
    return rc.bottom - rc.top;
}

int CReportCtrl::GetVisibleCount(bool fullOnly) {
    const int avail = m_rowsArea.bottom - m_rowsArea.top;
    int y = 0, count = 0;
    for (int row = m_topRow; row < GetRowCount(); ++row) {
        int h = RowDrawHeight(row);
        if (m_previews)
            if (ReportRow* r = GetRow(GetItemOfRow(row)))
                h += r->previewHeight;
        if (y + h > avail) {
            if (!fullOnly && y < avail)
                ++count;
            break;
        }
        y += h;
        ++count;
    }
    // Rows below the last one count at the row height, so pages stay full.
    if (GetRowCount() - m_topRow <= count && m_rowHeight > 0)
        count += std::max(0, (avail - y) / m_rowHeight);
    return count;
}

int CReportCtrl::LastFullRowFromTop() {
    const int visible = GetVisibleCount(true);
    return std::min(GetRowCount() - 1, m_topRow + std::max(0, visible - 1));
}

void CReportCtrl::UpdateScrollBars() {
    if (!m_hWnd)
        return;
    const int width = m_rowsArea.right - m_rowsArea.left;
    SCROLLINFO si{sizeof(si)};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (m_hscrollAllowed && m_totalWidth > width && width > 0) {
        m_scrollX = std::clamp(m_scrollX, 0, m_totalWidth - width);
        si.nMin = 0;
        si.nMax = m_totalWidth - 1;
        si.nPage = static_cast<UINT>(width);
        si.nPos = m_scrollX;
    } else {
        m_scrollX = 0;
        si.nMax = 0;
        si.nPage = 0;
        si.nPos = 0;
    }
    ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    // Rows: the position is the top row.
    const int rows = GetRowCount();
    int full = 0;
    {
        const int avail = m_rowsArea.bottom - m_rowsArea.top;
        int y = 0;
        for (int r = rows - 1; r >= 0; --r) {
            y += m_rowHeight;
            if (y > avail)
                break;
            ++full;
        }
    }
    SCROLLINFO sv{sizeof(sv)};
    sv.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (m_pixelScroll) {
        const int avail = m_rowsArea.bottom - m_rowsArea.top;
        if (m_totalHeight > avail) {
            m_scrollY = std::clamp(m_scrollY, 0, m_totalHeight - avail);
            sv.nMax = m_totalHeight - 1;
            sv.nPage = static_cast<UINT>(avail);
            sv.nPos = m_scrollY;
        } else {
            m_scrollY = 0;
        }
    } else if (rows > full) {
        const int visible = std::max(1, GetVisibleCount(true));
        m_topRow = std::clamp(m_topRow, 0, std::max(0, rows - full));
        sv.nMin = 0;
        sv.nMax = rows - 1;
        sv.nPage = static_cast<UINT>(visible);
        sv.nPos = m_topRow;
    } else {
        m_topRow = 0;
    }
    ::SetScrollInfo(m_hWnd, SB_VERT, &sv, TRUE);
    if (CReportHeaderCtrl* header = GetHeaderCtrl()) {
        RECT hr{};
        ::GetWindowRect(header->m_hWnd, &hr);
        POINT p{hr.left, hr.top};
        ::ScreenToClient(m_hWnd, &p);
        if (p.x != -m_scrollX && !(m_style & kRsNoHeader))
            ::SetWindowPos(header->m_hWnd, nullptr, -m_scrollX, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CReportCtrl::SetTopIndex(int row) {
    const int rows = GetRowCount();
    m_topRow = std::clamp(row, 0, std::max(0, rows - 1));
    UpdateScrollBars();
    Invalidate(FALSE);
}

bool CReportCtrl::IsItemVisible(int item, bool fullOnly) {
    const int row = GetRowOfItem(item);
    if (row == -1)
        return (m_style & kRsEntryRow) != 0;
    if (row < 0 || row < m_topRow)
        return false;
    return row < m_topRow + GetVisibleCount(fullOnly);
}

void CReportCtrl::EnsureVisible(int item, bool fullOnly) {
    const int row = GetRowOfItem(item);
    if (row < 0)
        return;
    if (row < m_topRow) {
        SetTopIndex(row);
        return;
    }
    const int visible = std::max(1, GetVisibleCount(fullOnly));
    if (row >= m_topRow + visible) {
        // Make it the last fully visible row.
        int top = row;
        int y = RowDrawHeight(row);
        const int avail = m_rowsArea.bottom - m_rowsArea.top;
        while (top > 0 && y + RowDrawHeight(top - 1) <= avail) {
            --top;
            y += RowDrawHeight(top);
        }
        SetTopIndex(top);
    }
}

void CReportCtrl::ScrollPageUp() {
    DoScroll(SB_VERT, SB_PAGEUP);
}

void CReportCtrl::ScrollPageDown() {
    DoScroll(SB_VERT, SB_PAGEDOWN);
}

void CReportCtrl::DoScroll(int bar, int code, int pos) {
    EndEdit(TRUE, nullptr);
    if (bar == SB_HORZ) {
        const int width = m_rowsArea.right - m_rowsArea.left;
        const int max = std::max(0, m_totalWidth - width);
        int x = m_scrollX;
        switch (code) {
        case SB_LINELEFT:
            x -= width / 8;
            break;
        case SB_LINERIGHT:
            x += width / 8;
            break;
        case SB_PAGELEFT:
            x -= width;
            break;
        case SB_PAGERIGHT:
            x += width;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            x = pos;
            break;
        case SB_LEFT:
            x = 0;
            break;
        case SB_RIGHT:
            x = max;
            break;
        default:
            return;
        }
        x = std::clamp(x, 0, max);
        if (x != m_scrollX) {
            m_scrollX = x;
            UpdateScrollBars();
            Invalidate(FALSE);
        }
        return;
    }
    const int rows = GetRowCount();
    if (m_pixelScroll) {
        const int avail = m_rowsArea.bottom - m_rowsArea.top;
        int y = m_scrollY;
        switch (code) {
        case SB_LINEUP:
            y -= m_rowHeight;
            break;
        case SB_LINEDOWN:
            y += m_rowHeight;
            break;
        case SB_PAGEUP:
            y -= avail;
            break;
        case SB_PAGEDOWN:
            y += avail;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            y = pos;
            break;
        case SB_TOP:
            y = 0;
            break;
        case SB_BOTTOM:
            y = m_totalHeight;
            break;
        default:
            return;
        }
        m_scrollY = std::clamp(y, 0, std::max(0, m_totalHeight - avail));
        // The top row is the one the pixel position falls into.
        int acc = 0, top = 0;
        for (; top < rows; ++top) {
            int h = m_rowHeight;
            if (m_previews)
                if (ReportRow* r = GetRow(GetItemOfRow(top)))
                    h += r->previewHeight;
            if (acc + h > m_scrollY)
                break;
            acc += h;
        }
        m_topRow = std::min(top, std::max(0, rows - 1));
        UpdateScrollBars();
        Invalidate(FALSE);
        return;
    }
    const int visible = std::max(1, GetVisibleCount(true));
    int top = m_topRow;
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        if (top + visible < rows)
            ++top;
        break;
    case SB_PAGEUP:
        top -= visible;
        break;
    case SB_PAGEDOWN:
        top += visible;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        top = pos;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = rows;
        break;
    default:
        return;
    }
    // The last screen stays full.
    top = std::clamp(top, 0, std::max(0, rows - visible));
    if (top != m_topRow) {
        m_topRow = top;
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

LRESULT CReportCtrl::OnHScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
    SCROLLINFO si{sizeof(si), SIF_TRACKPOS};
    ::GetScrollInfo(m_hWnd, SB_HORZ, &si);
    DoScroll(SB_HORZ, LOWORD(wParam), si.nTrackPos);
    return 0;
}

LRESULT CReportCtrl::OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
    SCROLLINFO si{sizeof(si), SIF_TRACKPOS};
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    DoScroll(SB_VERT, LOWORD(wParam), si.nTrackPos);
    return 0;
}

int CReportCtrl::RowTop(int row) {
    if (row == -1)
        return m_entryArea.top;
    int y = m_rowsArea.top;
    if (row >= m_topRow) {
        for (int r = m_topRow; r < row && y < m_rowsArea.bottom + 1; ++r) {
            y += RowDrawHeight(r);
            if (m_previews)
                if (ReportRow* rr = GetRow(GetItemOfRow(r)))
                    y += rr->previewHeight;
        }
        return y;
    }
    for (int r = m_topRow - 1; r >= row; --r)
        y -= RowDrawHeight(r);
    return y;
}

BOOL CReportCtrl::GetItemRect(int item, int column, RECT* rect, int part) {
    if (!rect || column < 0 || column >= GetColumnCount())
        return FALSE;
    const int row = GetRowOfItem(item);
    if (row == -2 || (row == -1 && !(m_style & kRsEntryRow)))
        return FALSE;
    const int pos = GetColumnPosition(column);
    if (pos < 0)
        return FALSE;
    int x = -m_scrollX;
    for (int p = 0; p < pos; ++p)
        x += m_columns[static_cast<size_t>(GetColumnAtPosition(p))].width;
    const int top = RowTop(row);
    const int h = row == -1 ? m_rowHeight : RowDrawHeight(row);
    RECT cell{x, top, x + m_columns[static_cast<size_t>(column)].width, top + h};
    ReportRow* r = GetRow(item);
    if (r && pos == 0 && r->indent >= 0)
        cell.left += r->indent * m_rowHeight;
    if (part == 4)
        cell.right = std::max<int>(cell.right, m_totalWidth - m_scrollX);
    RECT visibleArea = row == -1 ? m_entryArea : m_rowsArea;
    RECT test{};
    if (!::IntersectRect(&test, &cell, &visibleArea))
        return FALSE;
    if (part == 0 || part == 4) {
        *rect = cell;
        return TRUE;
    }
    ReportCell c;
    if (!r || !ReportCellText::Read(r->cells, column, c))
        return FALSE;
    const DWORD fmt = m_columns[static_cast<size_t>(column)].format;
    int left = cell.left + m_margin;
    const int imageW =
        c.image != -1 ? m_imageSize.cx : (fmt & kColReserveImage ? m_imageSize.cx : 0);
    if (part == 1) {
        if (c.image == -1 || !m_images)
            return FALSE;
        *rect = RECT{left, cell.top, left + m_imageSize.cx, cell.bottom};
        return TRUE;
    }
    if (imageW > 0)
        left += imageW + m_margin;
    const int checkW = m_checks ? m_checkImageSize.cx : m_checkSize.cx;
    if (part == 2) {
        if (c.check == -1)
            return FALSE;
        *rect = RECT{left, cell.top, left + checkW, cell.bottom};
        return TRUE;
    }
    if (c.check != -1 || (fmt & kColReserveCheck))
        left += checkW + m_margin;
    if (part == 3) {
        if (c.text.empty())
            return FALSE;
        *rect = RECT{left, cell.top, cell.right - m_margin, cell.bottom};
        return rect->right > rect->left;
    }
    return FALSE;
}

BOOL CReportCtrl::GetCellContentWidth(int item, int column, RECT* rect, bool textOnly) {
    if (!rect)
        return FALSE;
    ReportCell c;
    ReportRow* r = nullptr;
    if (!ReadCell(item, column, c, &r) || !r)
        return FALSE;
    int width = m_margin;
    if (!textOnly && c.image != -1)
        width += m_imageSize.cx + m_margin;
    if (!textOnly && c.check != -1)
        width += (m_checks ? m_checkImageSize.cx : m_checkSize.cx) + m_margin;
    if (!c.text.empty()) {
        HDC dc = ::GetDC(m_hWnd);
        if (dc) {
            HGDIOBJ old =
                ::SelectObject(dc, (r->state & kRsBold) ? m_boldFont.get() : m_font.get());
            SIZE sz{};
            ::GetTextExtentPoint32W(dc, c.text.c_str(), static_cast<int>(c.text.size()), &sz);
            ::SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
            width += sz.cx + m_margin;
        }
    }
    *rect = RECT{0, 0, width, m_rowHeight};
    return TRUE;
}

void CReportCtrl::RedrawItems(int first, int last) {
    RedrawRows(GetRowOfItem(first), last == first ? -2 : GetRowOfItem(last), false);
}

void CReportCtrl::RedrawRows(int first, int last, bool update) {
    if (!m_hWnd || !m_redraw)
        return;
    if (first >= -1 && (first == last || last == -2)) {
        const int top = RowTop(first);
        int h = first == -1 ? m_rowHeight : RowDrawHeight(first);
        if (first >= 0 && m_previews)
            if (ReportRow* r = GetRow(GetItemOfRow(first)))
                h += r->previewHeight;
        RECT rc{m_rowsArea.left, top, m_rowsArea.right, top + h + 1};
        if (first == -1)
            rc = m_entryArea;
        ::InvalidateRect(m_hWnd, &rc, FALSE);
    } else {
        RECT rc = m_rowsArea;
        ::InvalidateRect(m_hWnd, &rc, FALSE);
    }
    if (update)
        ::UpdateWindow(m_hWnd);
}

LRESULT CReportCtrl::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_editor && ::IsWindow(m_editor)) {
        RECT er{};
        ::GetWindowRect(m_editor, &er);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&er), 2);
        ::ValidateRect(m_hWnd, &er);
    }
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return 0;
    HPALETTE oldPal = nullptr;
    if (m_palette && (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
        oldPal = ::SelectPalette(dc, m_palette.get(), FALSE);
        ::RealizePalette(dc);
    }
    const RECT clip = ps.rcPaint;
    const int cx = clip.right - clip.left, cy = clip.bottom - clip.top;
    HDC mem = m_doubleBuffer && cx > 0 && cy > 0 ? ::CreateCompatibleDC(dc) : nullptr;
    HBITMAP bmp = mem ? ::CreateCompatibleBitmap(dc, cx, cy) : nullptr;
    if (mem && bmp) {
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        ::SetWindowOrgEx(mem, clip.left, clip.top, nullptr);
        ::IntersectClipRect(mem, clip.left, clip.top, clip.right, clip.bottom);
        DrawControl(mem);
        ::SetWindowOrgEx(mem, 0, 0, nullptr);
        ::BitBlt(dc, clip.left, clip.top, cx, cy, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, oldBmp);
    } else {
        DrawControl(dc);
    }
    if (bmp)
        ::DeleteObject(bmp);
    if (mem)
        ::DeleteDC(mem);
    if (oldPal)
        ::SelectPalette(dc, oldPal, TRUE);
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

void CReportCtrl::DrawBackground(HDC hdc, const RECT& rect, COLORREF colour) {
    if (!m_bkImage || m_bkWidth <= 0 || m_bkHeight <= 0) {
        FillSolidRect(hdc, rect, colour);
        return;
    }
    FillSolidRect(hdc, rect, colour);
    RECT area{};
    if (!::IntersectRect(&area, &rect, &m_rowsArea))
        return;
    HDC src = ::CreateCompatibleDC(hdc);
    if (!src)
        return;
    HGDIOBJ old = ::SelectObject(src, m_bkImage.get());
    const int x0 = area.left - ((m_scrollX + area.left) % m_bkWidth);
    const int y0 = area.top - (area.top % m_bkHeight);
    for (int y = y0; y < area.bottom; y += m_bkHeight)
        for (int x = x0; x < area.right; x += m_bkWidth) {
            const int l = std::max<int>(x, area.left), t = std::max<int>(y, area.top);
            const int r = std::min<int>(x + m_bkWidth, area.right);
            const int b = std::min<int>(y + m_bkHeight, area.bottom);
            ::BitBlt(hdc, l, t, r - l, b - t, src, l - x, t - y, SRCCOPY);
        }
    ::SelectObject(src, old);
    ::DeleteDC(src);
}

void CReportCtrl::DrawControl(HDC hdc) {
    RECT clip{};
    ::GetClipBox(hdc, &clip);
    const COLORREF base = BaseColor();
    DrawBackground(hdc, clip, base);
    const int penStyle = m_gridPen == 0 ? PS_DOT : m_gridPen == 1 ? PS_DASH : PS_SOLID;
    kvatl::unique_hpen pen(::CreatePen(penStyle, 1, m_clr[kClrGrid]));
    HGDIOBJ oldPen = ::SelectObject(hdc, pen.get());
    HGDIOBJ oldFont = ::SelectObject(hdc, m_font.get());
    ::SetBkMode(hdc, TRANSPARENT);
    const bool hgrid = (m_style & kRsHGrid) != 0;
    const bool vgrid = (m_style & kRsVGrid) != 0;
    const bool editing = m_editor && ::IsWindow(m_editor);
    const int right = m_totalWidth - m_scrollX;

    if (m_style & kRsEntryRow) {
        const int strip = 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
        RECT band{m_entryArea.left, m_entryArea.bottom - strip, m_entryArea.right,
                  m_entryArea.bottom};
        FillSolidRect(hdc, band, m_clr[kClrDisabled]);
        Draw3dRect(hdc, band, m_clr[kClr3dHighlight], m_clr[kClr3dDkShadow]);
        RECT rowRect{-m_scrollX, m_entryArea.top, std::max<int>(right, m_entryArea.right),
                     m_entryArea.bottom - strip};
        ReportItem item;
        DrawRow(hdc, rowRect, clip, -1, &item, false);
        if (m_hasFocus && !editing && m_focusRow == -1 && m_focusCol < 0) {
            RECT fr = rowRect;
            if (hgrid || vgrid) {
                ++fr.left;
                --fr.right;
            }
            ::SetBkColor(hdc, base);
            ::SetTextColor(hdc, m_clr[kClrText]);
            ::DrawFocusRect(hdc, &fr);
        }
    }

    const int rows = GetRowCount();
    int lastBottom = m_rowsArea.top;
    bool allDrawn = true;
    if (rows > 0) {
        int y = m_rowsArea.top;
        if (m_pixelScroll) {
            int acc = 0;
            for (int r = 0; r < m_topRow; ++r) {
                acc += m_rowHeight;
                if (m_previews)
                    if (ReportRow* rr = GetRow(GetItemOfRow(r)))
                        acc += rr->previewHeight;
            }
            y -= m_scrollY - acc;
        }
        int row = m_topRow;
        for (; row < rows && y < clip.bottom; ++row) {
            const int item = GetItemOfRow(row);
            if (item < 0)
                continue;
            ReportRow* r = GetRow(item);
            if (!r)
                continue;
            const int h = RowDrawHeight(row);
            const int preview = m_previews ? r->previewHeight : 0;
            if (y + h + preview <= clip.top) {
                y += h + preview;
                lastBottom = y;
                continue;
            }
            RECT rowRect{-m_scrollX, y, std::max<int>(right, m_rowsArea.right), y + h};
            ReportItem ri;
            ri.item = item;
            DrawRow(hdc, rowRect, clip, row, &ri, (row & 1) != 0);
            if (preview > 0) {
                ReportPreviewNotify nm{};
                nm.hdr.code = static_cast<UINT>(kRnPreview);
                nm.item = item;
                nm.state = r->state;
                nm.hdc = hdc;
                nm.rect =
                    RECT{rowRect.left, rowRect.bottom, rowRect.right, rowRect.bottom + preview};
                nm.data = r->data;
                Notify(&nm.hdr);
            }
            if (hgrid) {
                ::MoveToEx(hdc, rowRect.left, rowRect.bottom - 1, nullptr);
                ::LineTo(hdc, std::min<int>(right, rowRect.right), rowRect.bottom - 1);
            }
            if (m_hasFocus && !editing && row == m_focusRow &&
                (!(m_style & kRsCellFocus) || m_focusCol < 0)) {
                RECT fr{rowRect.left, rowRect.top, std::min<int>(right, rowRect.right),
                        rowRect.bottom};
                if (hgrid || vgrid) {
                    ++fr.left;
                    --fr.right;
                    --fr.bottom;
                }
                ::SetBkColor(hdc, base);
                ::SetTextColor(hdc, m_clr[kClrText]);
                ::DrawFocusRect(hdc, &fr);
            }
            y += h + preview;
            lastBottom = y;
        }
        allDrawn = row >= rows;
    } else {
        // The empty-list text, one row high, 2 pixels below the header.
        if (!m_emptyText.empty()) {
            const int width =
                m_totalWidth > 0 ? std::min<int>(m_rowsArea.right, m_totalWidth) : m_rowsArea.right;
            RECT band{0, m_rowsArea.top + 2, width, m_rowsArea.top + 2 + m_rowHeight};
            ::SetTextColor(hdc, m_clr[kClrText]);
            ::DrawTextW(hdc, m_emptyText.c_str(), static_cast<int>(m_emptyText.size()), &band,
                        DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
    }

    if ((m_style & kRsGridBelow) || hgrid || vgrid) {
        const int bottom = (m_style & kRsGridBelow) ? m_rowsArea.bottom : lastBottom;
        if (rows > 0 || (m_style & kRsGridBelow)) {
            ::MoveToEx(hdc, -m_scrollX, m_rowsArea.top, nullptr);
            ::LineTo(hdc, -m_scrollX, bottom);
            ::MoveToEx(hdc, right - 1, m_rowsArea.top, nullptr);
            ::LineTo(hdc, right - 1, bottom);
        }
        if (hgrid && (m_style & kRsGridBelow) && allDrawn && m_rowHeight > 0) {
            int y = lastBottom + m_rowHeight;
            for (int n = 0; y <= clip.bottom && n < rows - m_topRow; ++n, y += m_rowHeight) {
                ::MoveToEx(hdc, -m_scrollX, y - 1, nullptr);
                ::LineTo(hdc, right, y - 1);
            }
        }
    }
    if (vgrid) {
        int x = -m_scrollX;
        for (int pos = 0; pos < GetActiveColumnCount(); ++pos) {
            x += m_columns[static_cast<size_t>(GetColumnAtPosition(pos))].width;
            ::MoveToEx(hdc, x - 1, m_rowsArea.top, nullptr);
            ::LineTo(hdc, x - 1, lastBottom);
        }
    }
    ::SelectObject(hdc, oldFont);
    ::SelectObject(hdc, oldPen);
}

void CReportCtrl::DrawRow(HDC hdc, RECT rowRect, const RECT& clip, int row, ReportItem* item,
                          bool odd) {
    const int itemIndex = GetItemOfRow(row);
    ReportRow* r = GetRow(itemIndex);
    if (!r || !item)
        return;
    const COLORREF base = BaseColor();
    COLORREF colour = base;
    if (r->rowColor >= 0 && r->rowColor < static_cast<int>(m_colors.size()))
        colour = m_colors[static_cast<size_t>(r->rowColor)];
    else if (odd && (m_style & kRsAltShading) && !m_colors.empty())
        colour = m_colors[0];
    const bool selected = (r->state & kRsSelected) != 0;
    if (selected) {
        if (m_hasFocus)
            colour = m_clr[kClrSelBack];
        else if (m_style & kRsShowSelAlways)
            colour = m_clr[kClrSelBackNoFocus];
    }
    if (!m_bkImage || colour != base || row == -1)
        FillSolidRect(hdc, rowRect, colour);
    ::SetBkColor(hdc, colour);
    HGDIOBJ oldFont = (r->state & kRsBold) ? ::SelectObject(hdc, m_boldFont.get()) : nullptr;
    int x = rowRect.left;
    const int indentPx = r->indent >= 0 ? r->indent * m_rowHeight : 0;
    for (int pos = 0; pos < GetActiveColumnCount() && x < clip.right; ++pos) {
        const int col = GetColumnAtPosition(pos);
        if (col < 0)
            continue;
        const int width = m_columns[static_cast<size_t>(col)].width;
        RECT cell{x, rowRect.top, x + width, rowRect.bottom};
        x += width;
        if (pos == 0 && indentPx > 0)
            cell.left += indentPx;
        if (cell.right < clip.left)
            continue;
        ReportCell c;
        ReportCellText::Read(r->cells, col, c);
        COLORREF text = c.color >= 0 && c.color < static_cast<int>(m_colors.size())
                            ? m_colors[static_cast<size_t>(c.color)]
                            : m_clr[kClrText];
        const bool ownColour = c.color >= 0 && c.color < static_cast<int>(m_colors.size());
        if (selected) {
            if (m_hasFocus) {
                if (!((m_style & kRsSelKeepsColors) && ownColour))
                    text = m_clr[kClrSelText];
            } else if (m_style & kRsShowSelAlways) {
                if (!((m_style & kRsSelKeepsColors) && ownColour))
                    text = m_clr[kClrSelTextNoFocus];
            }
        }
        const bool focusedCell =
            row == m_focusRow && pos == m_focusCol && (row == -1 || (m_style & kRsCellFocus));
        if (focusedCell) {
            FillSolidRect(hdc, cell, base);
            text = m_clr[kClrText];
        }
        ::SetTextColor(hdc, text);
        if (pos == 0 && (r->state & (kRsCollapsed | kRsExpanded))) {
            RECT button{cell.left - m_rowHeight, cell.top, cell.left, cell.bottom};
            DrawTreeButton(hdc, button, (r->state & kRsExpanded) != 0);
        }
        if (r->node && r->node->spanColumn >= 0 && r->node->spanColumn < GetColumnCount()) {
            RECT span{cell.left, cell.top, rowRect.right, cell.bottom};
            ReportItem ri;
            ri.item = itemIndex;
            ri.column = r->node->spanColumn;
            ri.mask = ~0u;
            wchar_t buffer[kReportTextMax + 1] = {};
            ri.text = buffer;
            ri.textMax = kReportTextMax + 1;
            ReportCell sc;
            ReportCellText::Read(r->cells, ri.column, sc);
            FillItem(*r, sc, ri, ri.mask);
            RECT inner{span.left + m_margin, span.top, span.right - m_margin, span.bottom};
            DrawCell(hdc, inner, &ri);
            break;
        }
        wchar_t buffer[kReportTextMax + 1] = {};
        item->item = itemIndex;
        item->column = col;
        item->text = buffer;
        item->textMax = kReportTextMax + 1;
        FillItem(*r, c, *item, kRiText);
        RECT inner{cell.left + m_margin, cell.top, cell.right - m_margin, cell.bottom};
        DrawCell(hdc, inner, item);
        item->text = nullptr;
        if (focusedCell && m_hasFocus) {
            RECT fr = cell;
            if (m_style & (kRsHGrid | kRsVGrid)) {
                ++fr.left;
                --fr.right;
                --fr.bottom;
            }
            ::SetBkColor(hdc, base);
            ::DrawFocusRect(hdc, &fr);
        }
    }
    if (oldFont)
        ::SelectObject(hdc, oldFont);
}

void CReportCtrl::DrawCell(HDC hdc, RECT rect, ReportItem* item) {
    ReportRow* r = GetRow(item->item);
    if (r && (r->state & kRsCustomDraw)) {
        ReportCellDrawNotify nm{};
        nm.hdr.code = static_cast<UINT>(kRnCellDraw);
        nm.item = item;
        nm.hdc = hdc;
        nm.rect = rect;
        if (Notify(&nm.hdr))
            return;
    }
    int w = DrawCellImage(hdc, rect, item);
    if (w > 0) {
        if (item->image != -1 && w > rect.right - rect.left)
            return;
        rect.left += w + m_margin;
    }
    w = DrawCellCheck(hdc, rect, item);
    if (w > 0)
        rect.left += w + m_margin;
    if (rect.right > rect.left)
        DrawCellText(hdc, rect, item);
}

int CReportCtrl::DrawCellImage(HDC hdc, const RECT& rect, ReportItem* item) {
    const DWORD fmt = item->column >= 0 && item->column < GetColumnCount()
                          ? m_columns[static_cast<size_t>(item->column)].format
                          : 0;
    if (item->image == -1 || !m_images)
        return (fmt & kColReserveImage) ? m_imageSize.cx : 0;
    const int width = rect.right - rect.left;
    if (width <= 0)
        return 0;
    if (width < m_imageSize.cx)
        return m_imageSize.cx; // asked for, does not fit
    const int top = (rect.top + rect.bottom) / 2 - m_imageSize.cy / 2 + 1;
    UINT style = ILD_NORMAL;
    COLORREF blend = CLR_NONE;
    const bool selected = (item->state & kRsSelected) != 0;
    const bool focused = (item->state & kRsFocused) != 0;
    switch (m_imageStyle) {
    case 0:
        if (item->state & kRsBlend25) {
            style = ILD_BLEND25;
            blend = m_blend;
        } else if (item->state & kRsBlend50) {
            style = ILD_BLEND50;
            blend = m_blend;
        }
        break;
    case 1:
        if (selected) {
            style = ILD_BLEND50;
            blend = CLR_DEFAULT;
        }
        break;
    case 2:
        if (focused) {
            style = ILD_BLEND25;
            blend = BaseColor();
        }
        break;
    default:
        if (selected) {
            style = ILD_BLEND50;
            blend = CLR_DEFAULT;
        } else if (focused) {
            style = ILD_BLEND25;
            blend = BaseColor();
        }
        break;
    }
    ImageList_DrawEx(m_images, item->image, hdc, rect.left, top,
                     std::min<int>(m_imageSize.cx, width), m_imageSize.cy, CLR_DEFAULT, blend,
                     style);
    if (item->overlay >= 0)
        ImageList_DrawEx(m_images, item->overlay, hdc, rect.left, top,
                         std::min<int>(m_imageSize.cx, width), m_imageSize.cy, CLR_NONE, blend,
                         style | ILD_TRANSPARENT);
    return m_imageSize.cx;
}

int CReportCtrl::DrawCellCheck(HDC hdc, const RECT& rect, ReportItem* item) {
    const DWORD fmt = item->column >= 0 && item->column < GetColumnCount()
                          ? m_columns[static_cast<size_t>(item->column)].format
                          : 0;
    const int checkW = m_checks ? m_checkImageSize.cx : m_checkSize.cx;
    if (item->check < 0)
        return (fmt & kColReserveCheck) ? checkW : 0;
    if (checkW >= rect.right - rect.left)
        return 0;
    const int mid = (rect.top + rect.bottom) / 2;
    if (m_checks) {
        const int top = mid - m_checkImageSize.cy / 2 + 1;
        ImageList_Draw(m_checks, item->check, hdc, rect.left, top, ILD_TRANSPARENT);
        return checkW;
    }
    const int value = item->check & 7;
    RECT box{rect.left, mid - m_checkSize.cy / 2, rect.left + m_checkSize.cx,
             mid - m_checkSize.cy / 2 + m_checkSize.cy};
    UINT state = value < 4 ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (value & 1)
        state |= DFCS_CHECKED;
    if (m_checkLook == 0)
        state |= DFCS_FLAT;
    else if (m_checkLook == 1)
        state |= DFCS_MONO;
    ::DrawFrameControl(hdc, &box, DFC_BUTTON, state);
    if (value == 2 || value == 3 || value == 6 || value == 7) {
        kvatl::unique_hpen red(::CreatePen(PS_SOLID, 2, RGB(255, 0, 0)));
        HGDIOBJ old = ::SelectObject(hdc, red.get());
        RECT x{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        if (value >= 4)
            ::OffsetRect(&x, 1, 0);
        ::MoveToEx(hdc, x.left, x.top, nullptr);
        ::LineTo(hdc, x.right, x.bottom);
        ::MoveToEx(hdc, x.right, x.top, nullptr);
        ::LineTo(hdc, x.left, x.bottom);
        ::SelectObject(hdc, old);
    }
    return checkW;
}

int CReportCtrl::DrawCellTextFit(HDC hdc, const RECT& rect, ReportItem* item, bool* fits) {
    if (!item->text || !item->text[0]) {
        if (fits)
            *fits = true;
        return 0;
    }
    const int width = rect.right - rect.left;
    if (width < 1)
        return 0;
    const DWORD fmt = item->column >= 0 && item->column < GetColumnCount()
                          ? m_columns[static_cast<size_t>(item->column)].format
                          : 0;
    const int align = static_cast<int>(fmt & kColAlignMask);
    if (align == kColAlignNone)
        return 0;
    UINT dt = DT_NOPREFIX | DT_TOP;
    dt |= align == kColAlignRight ? DT_RIGHT : align == kColAlignCenter ? DT_CENTER : DT_LEFT;
    if (fmt & kColWordWrap)
        dt |= DT_WORDBREAK | DT_EXPANDTABS;
    else
        dt |= DT_SINGLELINE | DT_END_ELLIPSIS;
    SIZE sz{};
    const int len =
        static_cast<int>(wcsnlen(item->text, static_cast<size_t>(std::max(0, item->textMax))));
    ::GetTextExtentPoint32W(hdc, item->text, len, &sz);
    if (fits)
        *fits = sz.cx <= width;
    RECT rc = rect;
    ::DrawTextW(hdc, item->text, len, &rc, dt);
    return std::min<int>(sz.cx, width);
}

int CReportCtrl::DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) {
    return DrawCellTextFit(hdc, rect, item, nullptr);
}

int CReportCtrl::DrawTreeButton(HDC hdc, const RECT& rect, bool expanded) {
    if (rect.right < rect.left)
        return rect.right;
    const int h = rect.bottom - rect.top;
    const int cx = rect.left + h / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
    FillSolidRect(hdc, box, m_clr[kClrBack]);
    kvatl::unique_hbrush border(::CreateSolidBrush(m_clr[kClr3dShadow]));
    ::FrameRect(hdc, &box, border.get());
    kvatl::unique_hpen pen(::CreatePen(PS_SOLID, 1, m_clr[kClrText]));
    HGDIOBJ old = ::SelectObject(hdc, pen.get());
    ::MoveToEx(hdc, cx - 2, cy, nullptr);
    ::LineTo(hdc, cx + 3, cy);
    if (!expanded) {
        ::MoveToEx(hdc, cx, cy - 2, nullptr);
        ::LineTo(hdc, cx, cy + 3);
    }
    ::SelectObject(hdc, old);
    return rect.left + h;
}

} // namespace obdcontrol
