// The report list's selection, focus, mouse, keyboard, wheel, editing and
// header notifications.
#include "ReportCtrl.h"

#include <windowsx.h>

#include <algorithm>
#include <cwctype>

namespace obdcontrol {

namespace {

bool KeyDown(int vk) {
    return (::GetKeyState(vk) & 0x8000) != 0;
}

// Case-insensitive match with "*" (any run) and "?" (any one character).
bool WildMatch(const wchar_t* p, const wchar_t* s, int depth = 0) {
    if (depth > 64)
        return false;
    while (*p) {
        if (*p == L'*') {
            while (*p == L'*')
                ++p;
            if (!*p)
                return true;
            for (; *s; ++s)
                if (WildMatch(p, s, depth + 1))
                    return true;
            return false;
        }
        if (!*s)
            return false;
        if (*p != L'?' && std::towlower(*p) != std::towlower(*s))
            return false;
        ++p;
        ++s;
    }
    return *s == 0;
}

} // namespace

void CReportCtrl::SetRowState(int item, UINT set, UINT clear) {
    ReportRow* r = GetRow(item);
    if (!r)
        return;
    r->state = (r->state & ~clear) | set;
    if (IsVirtual() && item >= 0)
        InvalidateCachedRow(item);
}

bool CReportCtrl::ChangeSelection(int row, bool select, bool notify) {
    const int item = GetItemOfRow(row);
    if (item < -1)
        return false;
    const bool now = std::binary_search(m_selected.begin(), m_selected.end(), item);
    if (now == select)
        return false;
    if (notify && NotifyItem(kRnSelecting, item, -1, select ? kRsSelected : 0, nullptr, nullptr, 0))
        return false;
    if (select)
        m_selected.insert(std::lower_bound(m_selected.begin(), m_selected.end(), item), item);
    else
        m_selected.erase(std::lower_bound(m_selected.begin(), m_selected.end(), item));
    if (select)
        SetRowState(item, kRsSelected, 0);
    else
        SetRowState(item, 0, kRsSelected);
    if (notify)
        NotifyItem(kRnSelected, item, -1, select ? kRsSelected : 0, nullptr, nullptr, 0);
    RedrawRows(row, row, false);
    return true;
}

void CReportCtrl::SelectRows(int first, int last, bool select, bool keep, bool toggle,
                             bool notify) {
    if (m_style & kRsSingleSel) {
        keep = false;
        last = first;
    }
    if (first < -1 || first >= GetRowCount())
        return;
    last = std::clamp(last, -1, GetRowCount() - 1);
    if (m_focusRow != first) {
        if (m_focusRow >= -1)
            SetRowState(GetItemOfRow(m_focusRow), 0, kRsFocused);
        RedrawRows(m_focusRow, m_focusRow, false);
        m_focusRow = first;
        SetRowState(GetItemOfRow(first), kRsFocused, 0);
    }
    RedrawRows(first, first, false);
    if (!select)
        return;
    const int lo = std::min(first, last), hi = std::max(first, last);
    for (int row = lo; row <= hi; ++row) {
        const int item = GetItemOfRow(row);
        const bool now = std::binary_search(m_selected.begin(), m_selected.end(), item);
        ChangeSelection(row, toggle ? !now : true, notify);
    }
    if (!keep) {
        std::vector<int> others;
        for (int item : m_selected) {
            const int row = GetRowOfItem(item);
            if (row < lo || row > hi)
                others.push_back(row);
        }
        for (int row : others)
            ChangeSelection(row, false, notify);
    }
    if (m_hWnd)
        ::UpdateWindow(m_hWnd);
}

void CReportCtrl::ClearSelection() {
    std::vector<int> items = m_selected;
    m_selected.clear();
    for (int item : items) {
        SetRowState(item, 0, kRsSelected);
        const int row = GetRowOfItem(item);
        RedrawRows(row, row, false);
    }
}

void CReportCtrl::SelectItem(int item, bool keep) {
    const int row = GetRowOfItem(item);
    if (row < -1)
        return;
    SelectRows(row, row, true, keep, false, false);
}

void CReportCtrl::SelectItems(const int* items, int count, bool keep) {
    if (!items)
        return;
    for (int i = 0; i < count; ++i)
        SelectItem(items[i], i > 0 || keep);
}

void CReportCtrl::SelectAll() {
    if (GetRowCount() <= 0)
        return;
    ClearSelection();
    InvertSelection();
}

void CReportCtrl::InvertSelection() {
    const int focus = m_focusRow;
    for (int row = 0; row < GetRowCount(); ++row) {
        const int item = GetItemOfRow(row);
        const bool now = std::binary_search(m_selected.begin(), m_selected.end(), item);
        ChangeSelection(row, !now, false);
    }
    m_focusRow = focus;
}

int CReportCtrl::SelectMatching(int column, const wchar_t* pattern, bool keep) {
    if (!keep)
        ClearSelection();
    if (!pattern)
        return GetRowCount();
    for (int row = 0; row < GetRowCount(); ++row) {
        CWString text = GetItemText(GetItemOfRow(row), column);
        if (WildMatch(pattern, text.c_str()))
            ChangeSelection(row, true, false);
    }
    return GetRowCount();
}

void CReportCtrl::SelectItemsByData(int /*column*/, LPARAM limit, bool keep) {
    if (!keep)
        ClearSelection();
    for (int row = 0; row < GetRowCount(); ++row)
        if (GetItemData(GetItemOfRow(row)) <= limit)
            ChangeSelection(row, true, false);
}

void CReportCtrl::SelectTreeNode(ReportTreeNode* node, bool keep) {
    if (node && node != kTreeRoot && node->item >= 0)
        SelectItem(node->item, keep);
}

void CReportCtrl::SelectTreeNodes(ReportTreeNode** nodes, int count, bool keep) {
    if (!nodes)
        return;
    for (int i = 0; i < count; ++i)
        SelectTreeNode(nodes[i], i > 0 || keep);
}

int CReportCtrl::GetFirstSelectedItem() const {
    return m_selected.empty() ? -2 : m_selected.front();
}

int CReportCtrl::GetNextSelectedItem(int item) const {
    auto it = std::upper_bound(m_selected.begin(), m_selected.end(), item);
    return it == m_selected.end() ? -2 : *it;
}

int CReportCtrl::GetSelectedItems(int* buffer, int count) const {
    if (buffer)
        for (int i = 0; i < count && i < static_cast<int>(m_selected.size()); ++i)
            buffer[i] = m_selected[static_cast<size_t>(i)];
    return static_cast<int>(m_selected.size());
}

int CReportCtrl::GetFocusedItem(int* column) const {
    if (column)
        *column = m_focusCol;
    return m_focusRow;
}

BOOL CReportCtrl::SetFocusedItem(int row, int column) {
    if (row < -2 || row >= GetRowCount() || column < -1 || column >= GetActiveColumnCount())
        return FALSE;
    if (column >= 0 && (GetColumnId(GetColumnAtPosition(column)) & kColNoFocus))
        return FALSE;
    const int old = m_focusRow;
    if (old >= -1)
        SetRowState(GetItemOfRow(old), 0, kRsFocused);
    m_focusRow = row;
    m_focusCol = column;
    if (row >= -1)
        SetRowState(GetItemOfRow(row), kRsFocused, 0);
    RedrawRows(old, old, false);
    RedrawRows(row, row, false);
    return TRUE;
}

int CReportCtrl::HitTest(ReportHitTest& hit) {
    const POINT pt = hit.pt;
    hit = ReportHitTest{};
    hit.pt = pt;
    hit.flags = 0;
    int row = -2;
    RECT rowRect{};
    if ((m_style & kRsEntryRow) && pt.y >= m_entryArea.top && pt.y < m_entryArea.bottom) {
        row = -1;
        hit.flags |= kHtEntryRow;
        rowRect = RECT{-m_scrollX, m_entryArea.top, m_totalWidth - m_scrollX,
                       m_entryArea.top + m_rowHeight};
    } else if (pt.y < m_rowsArea.top) {
        hit.flags |= kHtAbove;
    } else {
        int y = m_rowsArea.top;
        for (int r = m_topRow; r < GetRowCount() && y <= pt.y; ++r) {
            const int h = RowDrawHeight(r);
            int preview = 0;
            if (m_previews)
                if (ReportRow* rr = GetRow(GetItemOfRow(r)))
                    preview = rr->previewHeight;
            if (pt.y < y + h + preview) {
                row = r;
                rowRect = RECT{-m_scrollX, y, m_totalWidth - m_scrollX, y + h};
                if (pt.y >= y + h)
                    hit.flags |= kHtPreview;
                break;
            }
            y += h + preview;
        }
        if (row == -2)
            hit.flags |= kHtBelow;
    }
    if (pt.x >= m_totalWidth - m_scrollX)
        hit.flags |= kHtRight;
    if (pt.x < -m_scrollX)
        hit.flags |= kHtLeft;
    if (row == -2 || (hit.flags & (kHtRight | kHtLeft))) {
        hit.flags |= kHtNowhere;
        hit.item = -2;
        hit.row = row;
        return -2;
    }
    hit.row = row;
    hit.item = GetItemOfRow(row);
    ReportRow* r = GetRow(hit.item);
    hit.node = r ? r->node : nullptr;
    int x = -m_scrollX;
    for (int pos = 0; pos < GetActiveColumnCount(); ++pos) {
        const int col = GetColumnAtPosition(pos);
        const int w = m_columns[static_cast<size_t>(col)].width;
        if (pt.x >= x && pt.x < x + w) {
            hit.position = pos;
            hit.column = col;
            hit.rect = RECT{x, rowRect.top, x + w, rowRect.bottom};
            int left = x;
            if (pos == 0 && r && r->indent >= 0) {
                left += r->indent * m_rowHeight;
                if ((r->state & (kRsCollapsed | kRsExpanded)) && pt.x >= left - m_rowHeight &&
                    pt.x < left)
                    hit.flags |= kHtTreeButton;
            }
            if (!(hit.flags & (kHtTreeButton | kHtPreview))) {
                RECT part{};
                if (GetItemRect(hit.item, col, &part, 1) && pt.x >= part.left && pt.x < part.right)
                    hit.flags |= kHtImage;
                else if (GetItemRect(hit.item, col, &part, 2) && pt.x >= part.left &&
                         pt.x < part.right)
                    hit.flags |= kHtCheck;
                else
                    hit.flags |= kHtText;
            }
            break;
        }
        x += w;
    }
    return hit.item;
}

LRESULT CReportCtrl::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&) {
    m_hasFocus = true;
    Invalidate(FALSE);
    return 0;
}

LRESULT CReportCtrl::OnKillFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    HWND to = reinterpret_cast<HWND>(wParam);
    if (!(to && ::IsChild(m_hWnd, to)))
        m_hasFocus = false;
    Invalidate(FALSE);
    return 0;
}

void CReportCtrl::RangeSelect(int row, bool keep) {
    const int anchor = m_anchor >= -1 && m_anchor < GetRowCount() ? m_anchor : row;
    SelectRows(row, anchor, true, keep, false, true);
}

LRESULT CReportCtrl::OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::SetFocus(m_hWnd);
    m_hasFocus = true;
    ReportHitTest hit;
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HitTest(hit);
    if (IsTree() && (hit.flags & kHtTreeButton) && hit.node) {
        ToggleNode(hit.node, &hit);
        return 0;
    }
    const int oldRow = m_focusRow, oldCol = m_focusCol;
    if ((m_style & kRsCellFocus) && hit.position >= 0)
        m_focusCol = (GetColumnId(hit.column) & kColNoFocus) ? -1 : hit.position;
    if (hit.item >= -1 && hit.row >= -1) {
        const bool shift = (wParam & MK_SHIFT) != 0;
        const bool ctrl = (wParam & MK_CONTROL) != 0;
        if (shift && ctrl) {
            RangeSelect(hit.row, true);
            m_anchor = hit.row;
        } else if (shift) {
            RangeSelect(hit.row, false);
        } else if (ctrl) {
            SelectRows(hit.row, hit.row, true, true, true, true);
            m_anchor = hit.row;
        } else {
            SelectRows(hit.row, hit.row, true, false, false, true);
            m_anchor = hit.row;
            if (oldRow == hit.row && hit.position >= 0 &&
                (oldRow == -1 || (m_style & kRsCellFocus)) && oldCol == m_focusCol)
                BeginEdit(hit.row, hit.position, 1);
        }
    }
    if (NotifyItem(kRnClick, hit.item, hit.column, 0, hit.node, &hit, static_cast<UINT>(wParam))) {
        bHandled = FALSE;
        (void)msg;
    }
    return 0;
}

LRESULT CReportCtrl::OnLButtonDblClk(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ReportHitTest hit;
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HitTest(hit);
    if (NotifyItem(kRnDblClick, hit.item, hit.column, 0, hit.node, &hit,
                   static_cast<UINT>(wParam))) {
        bHandled = FALSE;
        return 0;
    }
    if (IsTree() && hit.node && hit.node->firstChild && !(hit.flags & kHtTreeButton)) {
        Expand(hit.node, 2);
        NotifyItem(kRnTreeExpanded, hit.item, hit.column, 0, hit.node, nullptr, 0);
    }
    return 0;
}

LRESULT CReportCtrl::OnRButtonDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    ::SetFocus(m_hWnd);
    m_hasFocus = true;
    ReportHitTest hit;
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HitTest(hit);
    if (hit.item < -1) {
        ClearSelection();
    } else if (!(wParam & (MK_SHIFT | MK_CONTROL))) {
        if (!std::binary_search(m_selected.begin(), m_selected.end(), hit.item)) {
            SelectRows(hit.row, hit.row, true, false, false, true);
            m_anchor = hit.row;
        }
    }
    if (NotifyItem(kRnRightClick, hit.item, hit.column, 0, hit.node, &hit,
                   static_cast<UINT>(wParam)))
        bHandled = FALSE;
    return 0;
}

LRESULT CReportCtrl::OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    const int delta = static_cast<short>(HIWORD(wParam));
    if (m_wheelLines == -1) {
        const int pages = delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(pages); ++i)
            PostMessage(WM_VSCROLL, pages > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    } else {
        const int lines = m_wheelLines * delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(lines); ++i)
            PostMessage(WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    bHandled = FALSE; // the default procedure passes it on to the parent
    return 0;
}

LRESULT CReportCtrl::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (m_hasFocus && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) &&
        (m_style & kRsHoverHook) && !m_editor) {
        ReportHitTest hit;
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (HitTest(hit) >= -1 && hit.column >= 0) {
            CWString text = GetItemText(hit.item, hit.column);
            if (!text.empty())
                OnHoverCell(hit.item, hit.column, text.c_str());
        }
    }
    return 0;
}

LRESULT CReportCtrl::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const int vk = static_cast<int>(wParam);
    m_typing = false;
    {
        ReportNotify nm{};
        nm.hdr.code = static_cast<UINT>(kRnKeyDown);
        nm.keyFlags = static_cast<UINT>(vk);
        nm.item = GetItemOfRow(m_focusRow);
        nm.column = m_focusCol;
        if (ReportRow* r = nm.item >= -1 ? GetRow(nm.item) : nullptr)
            nm.data = r->data;
        if (Notify(&nm.hdr))
            return 0;
    }
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const int rows = GetRowCount();
    auto moveTo = [&](int row) {
        if (row < -1 || row >= rows || (row == -1 && !(m_style & kRsEntryRow)))
            return;
        if (ctrl)
            SelectRows(row, row, false, true, false, true);
        else if (shift)
            RangeSelect(row, false);
        else {
            SelectRows(row, row, true, false, false, true);
            m_anchor = row;
        }
        EnsureVisible(GetItemOfRow(row), true);
    };
    switch (vk) {
    case VK_ESCAPE: {
        ClearSelection();
        ReportHitTest hit;
        NotifyItem(kRnClick, -2, -1, 0, nullptr, &hit, 0);
        return 0;
    }
    case VK_SPACE:
        if (m_focusRow >= -1)
            SelectRows(m_focusRow, m_focusRow, true, true, ctrl, true);
        return 0;
    case VK_PRIOR:
        if (m_focusRow == m_topRow)
            ScrollPageUp();
        moveTo(m_topRow);
        return 0;
    case VK_NEXT: {
        if (m_focusRow == LastFullRowFromTop())
            ScrollPageDown();
        moveTo(LastFullRowFromTop());
        return 0;
    }
    case VK_HOME:
    case VK_END: {
        if (rows <= 0)
            return 0;
        const int target = vk == VK_HOME ? 0 : rows - 1;
        if (m_focusRow == target)
            return 0;
        DoScroll(SB_VERT, vk == VK_HOME ? SB_TOP : SB_BOTTOM);
        if (ctrl)
            SelectRows(target, target, false, true, false, true);
        else if (shift)
            RangeSelect(target, false);
        else {
            SelectRows(target, target, true, false, false, true);
            m_anchor = target;
        }
        return 0;
    }
    case VK_UP:
        if (m_focusRow > 0 || (m_focusRow == 0 && (m_style & kRsEntryRow)))
            moveTo(m_focusRow - 1);
        return 0;
    case VK_DOWN:
        moveTo(m_focusRow < 0 ? 0 : m_focusRow + 1);
        return 0;
    case VK_LEFT:
    case VK_RIGHT: {
        const bool left = vk == VK_LEFT;
        if (IsTree() && m_focusCol < 0 && m_focusRow >= 0) {
            ReportRow* r = GetRow(GetItemOfRow(m_focusRow));
            ReportTreeNode* node = r ? r->node : nullptr;
            if (node && left) {
                if (node->firstChild && node->expanded)
                    Expand(node, 0);
                else if (node->parent && node->parent != &m_root)
                    moveTo(GetRowOfItem(node->parent->item));
                else if (m_style & kRsEntryRow)
                    moveTo(-1);
            } else if (node) {
                if (node->firstChild && !node->expanded)
                    Expand(node, 1);
                else if (node->firstChild)
                    moveTo(GetRowOfItem(node->firstChild->item));
            }
            return 0;
        }
        if ((m_style & kRsCellFocus) && m_focusCol >= 0) {
            int pos = m_focusCol;
            for (;;) {
                pos += left ? -1 : 1;
                if (pos < 0 || pos >= GetActiveColumnCount())
                    return 0;
                if (!(GetColumnId(GetColumnAtPosition(pos)) & kColNoFocus))
                    break;
            }
            m_focusCol = pos;
            RedrawRows(m_focusRow, m_focusRow, false);
            return 0;
        }
        DoScroll(SB_HORZ, left ? SB_LINELEFT : SB_LINERIGHT);
        return 0;
    }
    default:
        if (!ctrl)
            m_typing = true;
        return 0;
    }
}

LRESULT CReportCtrl::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&) {
    if (m_typing && m_focusCol >= 0 && (m_focusRow == -1 || (m_style & kRsCellFocus)) &&
        wParam >= 0x20)
        BeginEdit(m_focusRow, m_focusCol, static_cast<int>(wParam));
    m_typing = false;
    return 0;
}

BOOL CReportCtrl::BeginEdit(int row, int position, int key) {
    if (row == -2 || row < -2 || position < 0 || (row == -1 && !(m_style & kRsEntryRow)))
        return FALSE;
    const int item = GetItemOfRow(row);
    ReportRow* r = item >= -1 ? GetRow(item) : nullptr;
    if (!r || (r->state & kRsReadOnly))
        return FALSE;
    const int column = GetColumnAtPosition(position);
    if (column < 0)
        return FALSE;
    EndEdit(TRUE, nullptr);
    RECT cell{};
    if (!GetItemRect(item, column, &cell, 0))
        return FALSE;
    CWString text = GetItemText(item, column);
    m_editItem = item;
    m_editColumn = column;
    ReportEditNotify nm{};
    nm.hdr.code = static_cast<UINT>(kRnBeginEdit);
    nm.item = item;
    nm.column = column;
    nm.rect = cell;
    nm.key = key;
    nm.text = text.c_str();
    nm.data = r->data;
    if (Notify(&nm.hdr) && nm.editor && ::IsWindow(nm.editor)) {
        m_editor = nm.editor;
        ::SetFocus(m_editor);
        return TRUE;
    }
    m_editItem = -2;
    m_editColumn = -1;
    RECT textBox{};
    return !text.empty() && GetItemRect(item, column, &textBox, 3);
}

void CReportCtrl::EndEdit(BOOL save, ReportEditNotify* record) {
    if (!m_editor)
        return;
    HWND editor = m_editor;
    m_editor = nullptr;
    if (save && !IsVirtual() && m_editItem >= -1 && m_editColumn >= 0) {
        if (record && record->text) {
            SetItemText(m_editItem, m_editColumn, record->text);
        } else if (::IsWindow(editor)) {
            wchar_t text[kReportTextMax + 1] = {};
            ::GetWindowTextW(editor, text, kReportTextMax + 1);
            SetItemText(m_editItem, m_editColumn, text);
        }
    }
    if (::IsWindow(editor))
        ::PostMessageW(editor, WM_CLOSE, 0, 0);
    m_editItem = -2;
    m_editColumn = -1;
    if (::GetFocus() != m_hWnd)
        m_hasFocus = false;
    RedrawRows(m_focusRow, m_focusRow, false);
}

LRESULT CReportCtrl::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) {
        bHandled = FALSE;
        return 0;
    }
    // The editor reports the end of editing.
    if (static_cast<int>(hdr->code) == kRnEndEdit && m_editor && hdr->hwndFrom == m_editor) {
        auto* edit = reinterpret_cast<ReportEditNotify*>(lParam);
        ReportEditNotify copy = *edit;
        copy.item = m_editItem;
        copy.column = m_editColumn;
        const LRESULT cancel = Notify(&copy.hdr);
        EndEdit(!cancel && edit->key != VK_ESCAPE, edit);
        return cancel;
    }
    CReportHeaderCtrl* header = GetHeaderCtrl();
    if (header && hdr->hwndFrom == header->m_hWnd)
        return OnHeaderNotify(hdr, bHandled);
    bHandled = FALSE;
    return 0;
}

LRESULT CReportCtrl::OnHeaderNotify(NMHDR* hdr, BOOL& bHandled) {
    const UINT code = hdr->code;
    auto* nmh = reinterpret_cast<NMHEADERW*>(hdr);
    auto columnOf = [&](int index) {
        HDITEMW item{};
        item.mask = HDI_LPARAM;
        if (!::SendMessageW(GetHeaderCtrl()->m_hWnd, HDM_GETITEMW, index,
                            reinterpret_cast<LPARAM>(&item)))
            return -1;
        return static_cast<int>(item.lParam);
    };
    switch (code) {
    case HDN_ITEMCHANGEDW:
    case HDN_ITEMCHANGEDA: {
        EndEdit(TRUE, nullptr);
        const int column = columnOf(nmh->iItem);
        if (column < 0 || column >= GetColumnCount())
            return 0;
        HDITEMW item{};
        item.mask = HDI_WIDTH | HDI_FORMAT;
        ::SendMessageW(GetHeaderCtrl()->m_hWnd, HDM_GETITEMW, nmh->iItem,
                       reinterpret_cast<LPARAM>(&item));
        ReportColumn& c = m_columns[static_cast<size_t>(column)];
        c.format = (c.format & ~kColAlignMask) | (static_cast<DWORD>(item.fmt) & kColAlignMask);
        c.width = item.cxy;
        RecalcTotalWidth();
        if (!GetHeaderCtrl()->IsFitting())
            UpdateScrollBars();
        Invalidate(FALSE);
        ReportNotify nm{};
        nm.hdr.code = static_cast<UINT>(kRnColumnWidth);
        nm.item = -2;
        nm.column = column;
        Notify(&nm.hdr);
        return 0;
    }
    case HDN_ENDDRAG:
        ReadHeaderOrder();
        Invalidate(FALSE);
        bHandled = FALSE;
        return 0;
    case HDN_ITEMCLICKW:
    case HDN_ITEMCLICKA: {
        EndEdit(TRUE, nullptr);
        const int column = columnOf(nmh->iItem);
        ReportColumnNotify nm{};
        nm.hdr.code = static_cast<UINT>(kRnColumnClick);
        nm.column = column;
        if (Notify(&nm.hdr) || (m_style & kRsNoSortOnClick) || IsVirtual())
            return 0;
        int sorted = -1;
        bool ascending = true;
        GetSortColumn(&sorted, &ascending);
        SortItems(column, !(sorted == column && ascending));
        return 0;
    }
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA: {
        EndEdit(TRUE, nullptr);
        const int column = columnOf(nmh->iItem);
        ReportColumnNotify nm{};
        nm.hdr.code = static_cast<UINT>(kRnDividerDblClick);
        nm.column = column;
        if (Notify(&nm.hdr) || IsVirtual() || column < 0 || (GetColumnId(column) & kColFixedWidth))
            return 0;
        int widest = 0;
        for (int item = 0; item < GetItemCount(); ++item) {
            RECT rc{};
            if (GetCellContentWidth(item, column, &rc, false))
                widest = std::max<int>(widest, rc.right - rc.left);
        }
        SetColumnWidth(column, widest);
        return 0;
    }
    default:
        bHandled = FALSE;
        return 0;
    }
}

} // namespace obdcontrol
