/*
 * Keeps the sort keys of a list header in one map and draws a mark on each key column. Priorities
 * run from 1 to the number of keys without gaps: new keys go to the end, and a removal closes the
 * hole it leaves. Key columns are switched to owner drawing, which brings them to DrawItem, while
 * other columns keep the header's normal look.
 */
#include "SortHeaderCtrl.h"

#include "kvui/Gdi.h"

#include <vector>

void CSortHeaderCtrl::SetSortColumn(int column, int direction) {
    auto it = m_sortMap.find(column);
    // A column that is already a key keeps its priority and changes only its direction; a new one
    // becomes the last key. A second key, ascending, is stored as (2 << 8) | 1 = 513.
    const int priority = it != m_sortMap.end() ? (it->second >> 8) : ++m_sortCount;
    m_sortMap[column] = static_cast<WORD>((priority << 8) | (direction ? 1 : 0));
    SetOwnerDraw(column, true);
    Repaint();
}

void CSortHeaderCtrl::RemoveSortColumn(int column) {
    auto it = m_sortMap.find(column);
    if (it == m_sortMap.end())
        return;
    const int removed = it->second >> 8;
    SetOwnerDraw(column, false);
    m_sortMap.erase(it);
    // Keys behind the removed one move up a place: with priorities 1, 2 and 3, removing 2 turns 3
    // into 2. Callers count up from 1 until a lookup fails, so a gap would hide the keys after it.
    for (auto& [col, value] : m_sortMap) {
        const int priority = value >> 8;
        if (priority > removed)
            value = static_cast<WORD>(((priority - 1) << 8) | (value & 0xFF));
    }
    --m_sortCount;
    Repaint();
}

void CSortHeaderCtrl::ClearSort(BOOL redraw) {
    m_sortMap.clear();
    m_sortCount = 0;
    if (m_hWnd) {
        const int count = GetItemCount();
        for (int i = 0; i < count; ++i)
            SetOwnerDraw(i, false);
    }
    if (redraw)
        Repaint();
}

BOOL CSortHeaderCtrl::GetSortColumn(int column, int* direction, int* priority) const {
    auto it = m_sortMap.find(column);
    if (it == m_sortMap.end())
        return FALSE;
    if (direction)
        *direction = it->second & 0xFF;
    if (priority)
        *priority = it->second >> 8;
    return TRUE;
}

BOOL CSortHeaderCtrl::GetSortColumnByPriority(int priority, int* direction, int* column) const {
    for (const auto& [col, value] : m_sortMap)
        if ((value >> 8) == priority) {
            if (direction)
                *direction = value & 0xFF;
            if (column)
                *column = col;
            return TRUE;
        }
    return FALSE;
}

void CSortHeaderCtrl::SetOwnerDraw(int column, bool on) {
    if (!m_hWnd)
        return;
    // The format is read first and written back with one bit changed, which keeps the column's
    // justification and other flags.
    HDITEM item{};
    item.mask = HDI_FORMAT;
    if (!GetItem(column, &item))
        return;
    item.fmt = on ? (item.fmt | HDF_OWNERDRAW) : (item.fmt & ~HDF_OWNERDRAW);
    SetItem(column, &item);
}

void CSortHeaderCtrl::Repaint() {
    if (m_hWnd)
        Invalidate();
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    HDC dc = dis->hDC;
    const int saved = ::SaveDC(dc);
    RECT r = dis->rcItem;
    ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    // A pressed header shifts its content by a few pixels to look pushed in.
    if (dis->itemState & ODS_SELECTED) {
        ::OffsetRect(&r, 1, 2);
        r.right += 1;
    }
    int direction = 0, priority = 0;
    const bool sorted = GetSortColumn(static_cast<int>(dis->itemID), &direction, &priority) != 0;

    TCHAR caption[260] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = caption;
    item.cchTextMax = static_cast<int>(std::size(caption));
    GetItem(static_cast<int>(dis->itemID), &item);

    SIZE x{};
    ::GetTextExtentPoint32(dc, _T("X"), 1, &x);
    // The caption gets a margin one X wide on each side, and a sorted column gives up two more on
    // the right for the mark. With an X of 7 in a header from 0 to 100, the caption runs from 7 to
    // 79 and the mark starts at 86.
    RECT text = r;
    text.left += x.cx;
    text.right -= x.cx;
    if (sorted)
        text.right -= 2 * x.cx;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    if (text.right > text.left) {
        UINT align = DT_LEFT;
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            align = DT_CENTER;
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            align = DT_RIGHT;
        ::DrawText(dc, caption, -1, &text,
                   align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (sorted) {
        const int height = r.bottom - r.top;
        // The mark takes four tenths of the height: in a header 20 high it is 8 pixels, starting 6
        // below the top.
        const int size = height * 4 / 10;
        const int left = (text.right > text.left ? text.right : text.left) + x.cx;
        const int top = r.top + (height - size) / 2;
        // Down for ascending, up for descending; a highlight edge with a shadow
        // moved up-left gives the sunken look of a plain header mark.
        auto drawMark = [&](COLORREF colour, int dx, int dy) {
            CPen pen(PS_SOLID, 1, colour);
            HGDIOBJ old = ::SelectObject(dc, pen.m_hObject);
            POINT p[4];
            if (direction) {
                p[0] = {left + dx, top + dy};
                p[1] = {left + size + dx, top + dy};
                p[2] = {left + size / 2 + dx, top + size + dy};
            } else {
                p[0] = {left + size / 2 + dx, top + dy};
                p[1] = {left + size + dx, top + size + dy};
                p[2] = {left + dx, top + size + dy};
            }
            p[3] = p[0];
            ::Polyline(dc, p, 4);
            ::SelectObject(dc, old);
        };
        drawMark(::GetSysColor(COLOR_BTNHIGHLIGHT), 0, 0);
        drawMark(::GetSysColor(COLOR_BTNSHADOW), -2, -1);
        if (m_sortCount > 1 && priority < 4) {
            // One bar per priority step below the mark, centred in a box 2 X wide.
            const int barsWidth = priority * 1 + (priority - 1) * 2;
            const int boxLeft = left + (size - 2 * x.cx) / 2;
            int barLeft = boxLeft + (2 * x.cx - barsWidth) / 2;
            const int barTop = top + size + 2;
            HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
            for (int i = 0; i < priority; ++i, barLeft += 3) {
                RECT bar{barLeft, barTop, barLeft + 1, barTop + 4};
                ::FillRect(dc, &bar, black);
            }
        }
    }
    ::RestoreDC(dc, saved);
}
