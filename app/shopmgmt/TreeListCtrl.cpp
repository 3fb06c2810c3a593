#include "TreeListCtrl.h"

#include <vector>

namespace {

constexpr COLORREF kLineGrey = RGB(128, 128, 128);
constexpr int kIndent = 20;
constexpr int kTextOffset = 22;
constexpr int kMaxText = 260;

bool IsRedirected(UINT msg) {
    switch (msg) {
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMTEXTW:
    case LVM_SETITEMA:
    case LVM_SETITEMW:
    case LVM_GETITEMCOUNT:
        return true;
    default:
        return false;
    }
}

bool IsColumnMessage(UINT msg) {
    return msg == LVM_INSERTCOLUMNA || msg == LVM_INSERTCOLUMNW || msg == LVM_DELETECOLUMN ||
           msg == LVM_SETCOLUMNA || msg == LVM_SETCOLUMNW;
}

void VerticalLine(HDC dc, int x, int top, int bottom) {
    ::MoveToEx(dc, x, top, nullptr);
    ::LineTo(dc, x, bottom);
}

void HorizontalLine(HDC dc, int left, int right, int y) {
    ::MoveToEx(dc, left, y, nullptr);
    ::LineTo(dc, right, y);
}

} // namespace

void CTreeListCtrl::PreSubclassWindow() {
    CSortableListCtrl::PreSubclassWindow();
    ModifyStyle(LVS_SORTASCENDING | LVS_SORTDESCENDING, 0);
    m_dataList.Create(LVS_REPORT, CRect(0, 0, 0, 0), this, kTreeListDataListId);
}

int CTreeListCtrl::DataCount() const {
    return m_dataList.m_hWnd ? m_dataList.GetItemCount() : 0;
}

int CTreeListCtrl::GetVisibleRowCount() const {
    InternalOp op(m_internal);
    return GetItemCount();
}

bool CTreeListCtrl::IsLive(int key) const {
    if (key < 0 || key >= DataCount() || m_removed.count(key))
        return false;
    const int parent = GetParentKey(key);
    return parent < 0 || !m_removed.count(parent);
}

int CTreeListCtrl::GetParentKey(int key) const {
    auto it = m_parents.find(key);
    return it != m_parents.end() ? it->second : -1;
}

BOOL CTreeListCtrl::HasChildren(int key) const {
    for (const auto& [child, parent] : m_parents)
        if (parent == key && IsLive(child))
            return TRUE;
    return FALSE;
}

BOOL CTreeListCtrl::IsLastChild(int key) const {
    const int parent = GetParentKey(key);
    const int count = DataCount();
    for (int later = key + 1; later < count; ++later)
        if (GetParentKey(later) == parent && IsLive(later))
            return FALSE;
    return TRUE;
}

int CTreeListCtrl::GetDepth(int key) const {
    int depth = 0;
    // A loop in the parent map must not hang the painter.
    for (int p = GetParentKey(key); p >= 0 && depth <= DataCount(); p = GetParentKey(p))
        ++depth;
    return depth;
}

bool CTreeListCtrl::IsDescendant(int key, int ancestor) const {
    int guard = 0;
    for (int p = GetParentKey(key); p >= 0 && guard <= DataCount(); p = GetParentKey(p), ++guard)
        if (p == ancestor)
            return true;
    return false;
}

int CTreeListCtrl::FirstChild(int key) {
    m_iterParent = key;
    m_iterPos = -1;
    return NextChild();
}

int CTreeListCtrl::NextChild() {
    if (m_iterParent < 0 && m_iterPos < -1)
        return -1;
    const int count = DataCount();
    for (int k = m_iterPos + 1; k < count; ++k)
        if (GetParentKey(k) == m_iterParent && IsLive(k)) {
            m_iterPos = k;
            return k;
        }
    m_iterParent = -1;
    m_iterPos = -1;
    return -1;
}

int CTreeListCtrl::RowOfKey(int key) const {
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = key;
    return FindItem(&find);
}

void CTreeListCtrl::InsertRowFor(int key, int row) {
    InternalOp op(m_internal);
    const CString first = m_dataList.GetItemText(key, 0);
    const int at = InsertItem(LVIF_TEXT | LVIF_PARAM, row, first, 0, 0, 0, key);
    if (at < 0)
        return;
    HWND header = ListView_GetHeader(m_dataList.m_hWnd);
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int c = 1; c < columns; ++c)
        SetItemText(at, c, m_dataList.GetItemText(key, c));
}

void CTreeListCtrl::Notify(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, msg, wParam, lParam);
}

void CTreeListCtrl::Expand(int key) {
    const int row = RowOfKey(key);
    if (!HasChildren(key) || IsExpanded(key) || row < 0)
        return;
    m_expanded.insert(key);
    std::vector<int> children;
    for (int child = FirstChild(key); child >= 0; child = NextChild())
        children.push_back(child);
    int at = row + 1;
    for (int child : children)
        InsertRowFor(child, at++);
    RedrawItems(row, row);
    Notify(WM_TREELIST_EXPANDED, static_cast<WPARAM>(key), 0);
}

void CTreeListCtrl::Collapse(int key) {
    if (!m_collapseAllowed || !HasChildren(key) || !IsExpanded(key))
        return;
    m_expanded.erase(key);
    const int row = RowOfKey(key);
    if (row >= 0) {
        InternalOp op(m_internal);
        while (row + 1 < GetVisibleRowCount()) {
            const int shown = static_cast<int>(GetItemData(row + 1));
            if (!IsDescendant(shown, key))
                break;
            m_expanded.erase(shown);
            DeleteItem(row + 1);
        }
        RedrawItems(row, row);
    }
    Notify(WM_TREELIST_COLLAPSED, static_cast<WPARAM>(key), 0);
}

void CTreeListCtrl::ExpandAll(int key) {
    Expand(key);
    std::vector<int> children;
    for (int child = FirstChild(key); child >= 0; child = NextChild())
        children.push_back(child);
    for (int child : children)
        ExpandAll(child);
}

void CTreeListCtrl::SetItemParent(int key, int parentKey) {
    SendMessage(WM_TREELIST_PARENTCHANGED, static_cast<WPARAM>(key), parentKey);
}

BOOL CTreeListCtrl::RemoveRow(int row) {
    InternalOp op(m_internal);
    if (row < 0 || row >= GetVisibleRowCount())
        return FALSE;
    const int key = static_cast<int>(GetItemData(row));
    if (HasChildren(key))
        return FALSE;
    DeleteItem(row);
    m_removed.insert(key);
    if (row > 0)
        RedrawItems(row - 1, row - 1);
    return TRUE;
}

int CTreeListCtrl::SetTreeColumn(int column) {
    const int previous = m_treeColumn;
    m_treeColumn = column;
    if (m_hWnd)
        Invalidate();
    return previous;
}

void CTreeListCtrl::OnDataChanged(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    InternalOp op(m_internal);
    switch (msg) {
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW: {
        const int key = static_cast<int>(*result);
        if (key < 0)
            break;
        const CString first = m_dataList.GetItemText(key, 0);
        InsertItem(LVIF_TEXT | LVIF_PARAM, GetVisibleRowCount(), first, 0, 0, 0, key);
        break;
    }
    case LVM_DELETEALLITEMS:
        DeleteAllItems();
        m_parents.clear();
        m_expanded.clear();
        m_removed.clear();
        break;
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMTEXTW: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        const int row = RowOfKey(static_cast<int>(wParam));
        if (row >= 0 && item)
            SetItemText(row, item->iSubItem,
                        m_dataList.GetItemText(static_cast<int>(wParam), item->iSubItem));
        break;
    }
    case LVM_SETITEMA:
    case LVM_SETITEMW: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item || !(item->mask & LVIF_TEXT))
            break;
        const int row = RowOfKey(item->iItem);
        if (row >= 0)
            SetItemText(row, item->iSubItem, m_dataList.GetItemText(item->iItem, item->iSubItem));
        break;
    }
    case WM_TREELIST_PARENTCHANGED: {
        const int key = static_cast<int>(wParam);
        const int parent = static_cast<int>(lParam);
        if (key < 0 || key >= DataCount() || key == parent || IsDescendant(parent, key))
            break;
        Collapse(key);
        const int row = RowOfKey(key);
        if (row >= 0)
            DeleteItem(row);
        m_expanded.erase(key);
        if (parent < 0)
            m_parents.erase(key);
        else
            m_parents[key] = parent;
        if (parent < 0)
            InsertRowFor(key, GetVisibleRowCount());
        else if (IsExpanded(parent)) {
            const int parentRow = RowOfKey(parent);
            InsertRowFor(key, parentRow >= 0 ? parentRow + 1 : GetVisibleRowCount());
        }
        Notify(WM_TREELIST_PARENTCHANGED, wParam, lParam);
        Invalidate();
        break;
    }
    default:
        break;
    }
}

BOOL CTreeListCtrl::TreeCellGeometry(int row, int* left, int* centre) {
    CRect cell;
    if (!GetSubItemRect(row, m_treeColumn, cell))
        return FALSE;
    // As the row painter shrinks a cell without frames.
    *left = cell.left + 1 + 2 + 4;
    *centre = (cell.top + 1 + cell.bottom - 1) / 2;
    return TRUE;
}

BOOL CTreeListCtrl::HitTestExpandBox(int x, int y) {
    int column = -1;
    const int row = SubItemHitTest(x, y, &column);
    if (row < 0 || column != m_treeColumn)
        return FALSE;
    const int key = static_cast<int>(GetItemData(row));
    if (!HasChildren(key))
        return FALSE;
    int left = 0, centre = 0;
    if (!TreeCellGeometry(row, &left, &centre))
        return FALSE;
    const int boxLeft = left + kIndent * GetDepth(key) + 5;
    const int px = x - 2;
    return px >= boxLeft && px < boxLeft + 9 && y >= centre - 4 && y < centre + 5;
}

BOOL CTreeListCtrl::HitTestCellImage(int row, int column, int x, int y) {
    if (row < 0 || column < 0)
        return FALSE;
    const int key = static_cast<int>(GetItemData(row));
    const CCellImageStrip* strip = FindImageStrip(static_cast<DWORD_PTR>(key), column);
    CRect cell;
    if (!strip || !GetSubItemRect(row, column, cell))
        return FALSE;
    int left = cell.left + 1 + 2 + 4;
    if (column == m_treeColumn)
        left += kIndent * GetDepth(key) + kTextOffset;
    const int centre = (cell.top + cell.bottom) / 2;
    CRect image(left, centre - strip->GetHeight() / 2, left + strip->GetWidth(),
                centre - strip->GetHeight() / 2 + strip->GetHeight());
    image.InflateRect(2, 2);
    return x >= image.left && x < image.right && y >= image.top && y < image.bottom;
}

void CTreeListCtrl::DrawSubItem(CDC* dc, CRect cell, int format, int row, int column) {
    if (column != m_treeColumn) {
        CSortableListCtrl::DrawSubItem(dc, cell, format, row, column);
        return;
    }
    HDC hdc = dc->m_hDC;
    const int key = static_cast<int>(GetItemData(row));
    const int depth = GetDepth(key);
    const int L = cell.left;
    const int C = (cell.top + cell.bottom) / 2;
    const int saved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, cell.left, cell.top - 2, cell.right, cell.bottom + 2);
    CPen grey(PS_SOLID, 1, kLineGrey);
    ::SelectObject(hdc, grey.m_hObject);

    // Ancestors, from the root down, that have later siblings keep their line going.
    std::vector<int> ancestors(static_cast<size_t>(depth));
    int p = GetParentKey(key);
    for (int i = depth - 1; i >= 0 && p >= 0; --i, p = GetParentKey(p))
        ancestors[static_cast<size_t>(i)] = p;
    for (int i = 0; i < depth; ++i)
        if (!IsLastChild(ancestors[static_cast<size_t>(i)]))
            VerticalLine(hdc, L + 10 + kIndent * i, cell.top - 1, cell.bottom + 1);

    const int X = L + kIndent * depth;
    const bool box = HasChildren(key) != 0;
    if (box) {
        HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(hdc, X + 6, C - 4, X + 6 + 9, C - 4 + 9);
        ::SelectObject(hdc, oldBrush);
        HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
        HorizontalLine(hdc, X + 8, X + 13, C);
        if (!IsExpanded(key))
            VerticalLine(hdc, X + 10, C - 2, C + 3);
        ::SelectObject(hdc, oldPen);
    }
    if (key != 0) {
        VerticalLine(hdc, X + 10, cell.top - 1, box ? C - 4 : C);
        if (!IsLastChild(key))
            VerticalLine(hdc, X + 10, box ? C + 5 : C, cell.bottom + 1);
        HorizontalLine(hdc, box ? X + 15 : X + 10, X + 20, C);
    }
    ::RestoreDC(hdc, saved);

    CRect rest = cell;
    rest.left = X + kTextOffset;
    DrawCellContent(hdc, rest, format, row, column);
}

void CTreeListCtrl::OnKey(UINT key) {
    std::vector<int> keys;
    {
        InternalOp op(m_internal);
        for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = GetNextItem(row, LVNI_SELECTED))
            keys.push_back(static_cast<int>(GetItemData(row)));
    }
    for (int k : keys) {
        if (key == VK_LEFT || key == VK_SUBTRACT)
            Collapse(k);
        else if (key == VK_RIGHT || key == VK_ADD)
            Expand(k);
        else if (key == VK_MULTIPLY)
            ExpandAll(k);
    }
}

LRESULT CTreeListCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_internal == 0 && m_dataList.m_hWnd && IsRedirected(msg)) {
        LRESULT result = m_dataList.SendMessage(msg, wParam, lParam);
        OnDataChanged(msg, wParam, lParam, &result);
        return result;
    }
    if (m_internal == 0 && m_dataList.m_hWnd && IsColumnMessage(msg))
        m_dataList.SendMessage(msg, wParam, lParam);
    switch (msg) {
    case WM_TREELIST_PARENTCHANGED: {
        LRESULT result = 0;
        OnDataChanged(msg, wParam, lParam, &result);
        return result;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_SUBTRACT || wParam == VK_ADD ||
            wParam == VK_MULTIPLY) {
            OnKey(static_cast<UINT>(wParam));
            if (wParam == VK_LEFT || wParam == VK_RIGHT)
                return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        int column = -1;
        const int row = SubItemHitTest(x, y, &column);
        if (row >= 0) {
            const int key = static_cast<int>(GetItemData(row));
            if (HitTestExpandBox(x, y)) {
                if (IsExpanded(key))
                    Collapse(key);
                else
                    Expand(key);
            } else if (HitTestCellImage(row, column, x, y)) {
                NMLISTVIEW nm{};
                nm.hdr.hwndFrom = m_hWnd;
                nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
                nm.hdr.code = TLN_CELLIMAGECLICK;
                nm.iItem = row;
                nm.iSubItem = column;
                nm.ptAction = {x, y};
                nm.lParam = static_cast<LPARAM>(key);
                Notify(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
            }
        }
        break;
    }
    default:
        break;
    }
    return CSortableListCtrl::WindowProc(msg, wParam, lParam);
}
