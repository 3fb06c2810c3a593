/*
 * Shows a derived class's lines as a scrollable grid of character cells and keeps the range
 * selected with the mouse. Mouse positions pass through HitTest, which adds the scroll offsets and
 * lets LineFromY and ColumnFromX walk the cells; the result feeds CTextSelection. Painting goes
 * the other way: OnPaint finds the first line in the dirty area, asks the selection for that
 * line's columns and hands text and range to DrawLine. The scroll positions live in the window's
 * own scroll bars, so each step reads them from there.
 */
#include "SW_EditorBase.h"

#include "kvui/CDC.h"

#include <windowsx.h>

#include <algorithm>

void CTextSelection::Set(int line, int column) {
    anchorLine = startLine = endLine = line;
    anchorColumn = startColumn = endColumn = column;
}

void CTextSelection::Extend(int line, int column) {
    const bool anchorFirst = anchorLine < line || (anchorLine == line && anchorColumn <= column);
    if (anchorFirst) {
        startLine = anchorLine, startColumn = anchorColumn;
        endLine = line, endColumn = column;
    } else {
        startLine = line, startColumn = column;
        endLine = anchorLine, endColumn = anchorColumn;
    }
}

bool CTextSelection::ColumnRange(int line, int columnCount, int& first, int& last) const {
    if (IsEmpty() || line < startLine || line > endLine)
        return false;
    first = line == startLine ? startColumn : 0;
    last = line == endLine ? endColumn - 1 : columnCount - 1;
    return first <= last;
}

// ANSI_FIXED_FONT is fixed-pitch, which lets MeasureCell take the width of one letter as the width
// of each column.
CSW_EditorBase::CSW_EditorBase() : m_font(static_cast<HFONT>(::GetStockObject(ANSI_FIXED_FONT))) {
    MapMessage(WM_HSCROLL, &CSW_EditorBase::OnHScroll);
    MapMessage(WM_VSCROLL, &CSW_EditorBase::OnVScroll);
    MapMessage(WM_MOUSEWHEEL, &CSW_EditorBase::OnMouseWheel);
    MapMessage(WM_LBUTTONDOWN, &CSW_EditorBase::OnLButtonDown);
    MapMessage(WM_LBUTTONUP, &CSW_EditorBase::OnLButtonUp);
    MapMessage(WM_MOUSEMOVE, &CSW_EditorBase::OnMouseMove);
}

BOOL CSW_EditorBase::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, "SW_EditorBase", style, rect, parent, id);
}

// Index 1 colours lines that begin with '<', index 2 those with '>', and index 0 the rest; any
// other index is ignored. Nothing is repainted here.
void CSW_EditorBase::SetColor(int index, COLORREF color) {
    if (index >= 0 && index < 3)
        m_colors[index] = color;
}

// Measures once and keeps the result. It uses an information context for the display, not the
// window, so the sizes can be had before the window exists. If no context can be made the sizes
// stay 0, and the next call tries again.
void CSW_EditorBase::MeasureCell() {
    if (m_nCellHeight && m_nCellWidth)
        return;
    HDC ic = ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    if (!ic)
        return;
    HGDIOBJ old = ::SelectObject(ic, m_font);
    SIZE extent{};
    ::GetTextExtentPoint32A(ic, "W", 1, &extent);
    ::SelectObject(ic, old);
    ::DeleteDC(ic);
    if (!m_nCellHeight)
        m_nCellHeight = extent.cy;
    if (!m_nCellWidth)
        m_nCellWidth = extent.cx;
}

int CSW_EditorBase::GetLineHeight(int) {
    MeasureCell();
    return m_nCellHeight;
}

int CSW_EditorBase::GetColumnWidth(int) {
    MeasureCell();
    return m_nCellWidth;
}

int CSW_EditorBase::LineFromY(int& y) {
    const int count = GetLineCount();
    int top = 0;
    for (int line = 0; line < count; ++line) {
        const int height = GetLineHeight(line);
        if (y >= top && y < top + height) {
            y = top;
            return line;
        }
        top += height;
    }
    return -1;
}

int CSW_EditorBase::ColumnFromX(int& x) {
    const int count = GetColumnCount();
    if (count == 0) {
        x = 0;
        return 0;
    }
    int left = 0;
    for (int column = 0; column < count; ++column) {
        const int width = GetColumnWidth(column);
        if (x >= left && x < left + width) {
            x = left;
            return column;
        }
        left += width;
    }
    // Right of the last column the answer is count, one past the end. As the selection's end is
    // exclusive, this is what lets a drag take in the last column.
    x = left;
    return count;
}

BOOL CSW_EditorBase::HitTest(POINT& point, int& line, int& column) {
    const int scrollX = ::GetScrollPos(m_hWnd, SB_HORZ);
    const int scrollY = ::GetScrollPos(m_hWnd, SB_VERT);
    int y = point.y + scrollY;
    line = LineFromY(y);
    if (line < 0)
        return FALSE;
    int x = point.x + scrollX;
    column = ColumnFromX(x);
    if (column < 0)
        return FALSE;
    // The caller gets the point back in client coordinates, moved to the top left corner of the
    // cell that was hit.
    point.x = x - scrollX;
    point.y = y - scrollY;
    return TRUE;
}

void CSW_EditorBase::DrawLine(CDC& dc, int, const CString& text, int firstSelected,
                              int lastSelected) {
    if (text.IsEmpty())
        return;
    // The first character picks the colour for the whole line; it is drawn like the others.
    const int colour = text[0] == '<' ? 1 : (text[0] == '>' ? 2 : 0);
    // With TA_UPDATECP, TextOut ignores its coordinates, draws at the current position and moves
    // that on by the character's width. The caller must therefore set the position with MoveToEx
    // first. Drawing single characters allows the colours to change at any cell.
    const UINT oldAlign = ::SetTextAlign(dc, TA_UPDATECP);
    const COLORREF oldText = ::GetTextColor(dc);
    const COLORREF oldBack = ::GetBkColor(dc);
    for (int i = 0; i < text.GetLength(); ++i) {
        const bool selected = i >= firstSelected && i <= lastSelected;
        ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_colors[colour]);
        ::SetBkColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : oldBack);
        const char c = text[i];
        ::TextOutA(dc, 0, 0, &c, 1);
    }
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    ::SetTextAlign(dc, oldAlign);
}

int CSW_EditorBase::TotalHeight() {
    int total = 0;
    for (int line = 0, count = GetLineCount(); line < count; ++line)
        total += GetLineHeight(line);
    return total;
}

int CSW_EditorBase::TotalWidth() {
    int total = 0;
    for (int column = 0, count = GetColumnCount(); column < count; ++column)
        total += GetColumnWidth(column);
    return total;
}

void CSW_EditorBase::UpdateScrollBars() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const struct {
        int bar, content, page;
    } bars[2] = {{SB_HORZ, TotalWidth(), client.right}, {SB_VERT, TotalHeight(), client.bottom}};
    for (const auto& b : bars) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        // When the content fits, range and page stay 0, and Windows hides a bar whose range is
        // empty.
        if (b.content > b.page) {
            info.nMax = b.content;
            info.nPage = static_cast<UINT>(b.page);
        }
        ::SetScrollInfo(m_hWnd, b.bar, &info, TRUE);
    }
}

void CSW_EditorBase::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    UpdateScrollBars();
}

BOOL CSW_EditorBase::ScrollTo(int bar, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return FALSE;
    // The last position that still fills the page: content 1000 and page 300 give 701.
    // UpdateScrollBars sets nMax to the content size itself, not to one less.
    const int limit = std::max(0, info.nMax - std::max(0, static_cast<int>(info.nPage) - 1));
    position = std::clamp(position, 0, limit);
    // The FALSE for a bar that is already at its limit matters to OnMouseWheel, which then tries
    // the other bar.
    if (position == info.nPos)
        return FALSE;
    // The pixels move against the scroll direction, hence the minus signs below. ScrollWindow
    // invalidates the strip it uncovers, so only that part is painted anew.
    const int change = position - info.nPos;
    ::SetScrollPos(m_hWnd, bar, position, TRUE);
    if (bar == SB_HORZ)
        ::ScrollWindow(m_hWnd, -change, 0, nullptr, nullptr);
    else
        ::ScrollWindow(m_hWnd, 0, -change, nullptr, nullptr);
    return TRUE;
}

BOOL CSW_EditorBase::ScrollBy(int bar, int code, int trackPosition) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return FALSE;
    const int step = GetLineCount() > 0 ? GetLineHeight(0) : 0;
    const int limit = std::max(0, info.nMax - std::max(0, static_cast<int>(info.nPage) - 1));
    switch (code) {
    case SB_LINEUP:
        return ScrollTo(bar, info.nPos - step);
    case SB_LINEDOWN:
        return ScrollTo(bar, info.nPos + step);
    case SB_PAGEUP:
        return ScrollTo(bar, info.nPos - 500);
    case SB_PAGEDOWN:
        return ScrollTo(bar, info.nPos + 500);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return ScrollTo(bar, trackPosition);
    case SB_TOP:
        return ScrollTo(bar, 0);
    case SB_BOTTOM:
        return ScrollTo(bar, limit);
    default:
        return FALSE;
    }
}

LRESULT CSW_EditorBase::OnHScroll(WPARAM wParam, LPARAM) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // The thumb position is fetched here because the message itself carries only 16 bits of it,
    // too few for long content.
    info.fMask = SIF_TRACKPOS;
    ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
    ScrollBy(SB_HORZ, LOWORD(wParam), info.nTrackPos);
    return 0;
}

LRESULT CSW_EditorBase::OnVScroll(WPARAM wParam, LPARAM) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    ScrollBy(SB_VERT, LOWORD(wParam), info.nTrackPos);
    return 0;
}

LRESULT CSW_EditorBase::OnMouseWheel(WPARAM wParam, LPARAM) {
    if (GET_KEYSTATE_WPARAM(wParam) & (MK_SHIFT | MK_CONTROL))
        return 0;
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Three lines is the value used if the system setting can't be read.
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
    auto wheel = [&](int bar) {
        const int n = (lines == WHEEL_PAGESCROLL) ? -1 : ::MulDiv(-delta, lines, 120);
        if (n == -1 || lines == WHEEL_PAGESCROLL)
            return ScrollBy(bar, delta < 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
        BOOL moved = FALSE;
        for (int i = 0; i < std::abs(n); ++i)
            moved |= ScrollBy(bar, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        return moved;
    };
    // Windows keeps these style bits only while a bar is shown. The vertical bar goes first; the
    // horizontal one gets the wheel when the vertical is absent or didn't move.
    BOOL moved = (style & WS_VSCROLL) ? wheel(SB_VERT) : FALSE;
    if (!moved && (style & WS_HSCROLL))
        moved = wheel(SB_HORZ);
    if (moved)
        ::UpdateWindow(m_hWnd);
    return 0;
}

void CSW_EditorBase::InvalidateLines(int first, int last, BOOL erase) {
    // A negative line means that the extent is unknown, so the whole window is repainted.
    if (first < 0 || last < 0) {
        ::InvalidateRect(m_hWnd, nullptr, erase);
        return;
    }
    const int scrollY = ::GetScrollPos(m_hWnd, SB_VERT);
    int top = 0;
    // first and last may come in either order, as a drag can go up or down. The band is summed in
    // content coordinates and shifted by the scroll position only at the end.
    for (int line = 0; line < std::min(first, last); ++line)
        top += GetLineHeight(line);
    int bottom = top;
    for (int line = std::min(first, last); line <= std::max(first, last); ++line)
        bottom += GetLineHeight(line);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT band{client.left, top - scrollY, client.right, bottom - scrollY};
    ::InvalidateRect(m_hWnd, &band, erase);
}

LRESULT CSW_EditorBase::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    Default();
    ::SetFocus(m_hWnd);
    ::SetCapture(m_hWnd);
    // The capture taken above keeps mouse moves coming to this window while the button is held,
    // even outside it.
    m_nPressScrollY = ::GetScrollPos(m_hWnd, SB_VERT);
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int line = -1, column = -1;
    const BOOL hit = HitTest(at, line, column);
    const bool wasEmpty = m_selection.IsEmpty();
    bool extended = false;
    if (hit) {
        if (wParam & MK_SHIFT) {
            m_selection.Extend(line, column);
            extended = true;
        } else {
            m_selection.Set(line, column);
        }
    }
    // Replacing one empty selection with another changes nothing on screen, so that case isn't
    // repainted.
    if (!wasEmpty || extended)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (hit)
        m_nBandTop = m_nBandBottom = line;
    return 0;
}

LRESULT CSW_EditorBase::OnLButtonUp(WPARAM, LPARAM) {
    Default();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return 0;
}

LRESULT CSW_EditorBase::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int line = -1, column = -1;
    if (!HitTest(at, line, column)) {
        m_nMouseLine = m_nMouseColumn = -1;
        return 0;
    }
    // Moves within one cell can't change the selection, so they end here without a repaint.
    if (line == m_nMouseLine && column == m_nMouseColumn)
        return 0;
    const int previous = m_nMouseLine;
    m_nMouseLine = line;
    m_nMouseColumn = column;
    if (wParam & MK_LBUTTON) {
        m_selection.Extend(line, column);
        InvalidateLines(previous < 0 ? line : previous, line, FALSE);
    }
    return 0;
}

void CSW_EditorBase::OnPaint() {
    CPaintDC dc(this);
    const RECT area = dc.m_ps.rcPaint;
    HGDIOBJ oldFont = ::SelectObject(dc, m_font);
    const COLORREF back = ::GetBkColor(dc);
    auto fill = [&](const RECT& r) {
        ::SetBkColor(dc, back);
        ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    // OnEraseBkgnd reports the background as done without drawing it, so it must be filled here.
    fill(area);
    const int scrollX = ::GetScrollPos(m_hWnd, SB_HORZ);
    const int scrollY = ::GetScrollPos(m_hWnd, SB_VERT);
    const int columns = GetColumnCount();
    int y = area.top + scrollY;
    int line = LineFromY(y);
    // LineFromY has moved y to the top of its line, so top may lie above the dirty area and the
    // first line is drawn from its full height. With no line there, y is unchanged and top equals
    // area.top.
    int top = y - scrollY;
    const int count = GetLineCount();
    while (line >= 0 && line < count && top < area.bottom) {
        // This pair marks no selection: no index is both at least -1 and at most -2. It is set
        // again after a false result because ColumnRange may have overwritten it.
        int first = -1, last = -2;
        if (!m_selection.ColumnRange(line, columns, first, last))
            first = -1, last = -2;
        ::MoveToEx(dc, -scrollX, top, nullptr);
        CString text;
        GetLineText(line, text);
        DrawLine(dc, line, text, first, last);
        top += GetLineHeight(line);
        ++line;
    }
    if (top < area.bottom)
        fill(RECT{area.left, std::max(top, static_cast<int>(area.top)), area.right, area.bottom});
    ::SelectObject(dc, oldFont);
}
