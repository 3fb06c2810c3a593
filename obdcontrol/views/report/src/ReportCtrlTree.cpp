// The report list's tree rows and virtual mode.
#include "ReportCtrl.h"

#include <algorithm>
#include <functional>

namespace obdcontrol {

// Adds the record as an ordinary row, hangs a node for it in the tree and rebuilds the display
// order. It returns null, with no node made, when the style, the parent or InsertItem refuses.
ReportTreeNode* CReportCtrl::InsertTreeItem(const ReportItem* record, ReportTreeNode* parent,
                                            ReportTreeNode* after, int spanColumn) {
    if (!record || !(m_style & kRsTreeEdit) || IsVirtual() || !parent)
        return nullptr;
    parent = Node(parent);
    // The parent must be the root or a node held in m_nodes. The scan compares addresses, so a
    // pointer to a deleted node is turned away before its links are used here.
    if (parent != &m_root && std::none_of(m_nodes.begin(), m_nodes.end(),
                                          [&](const auto& n) { return n.get() == parent; }))
        return nullptr;
    // The focus is remembered as a node, because the rebuild below can move its display row.
    ReportRow* f = GetRow(GetItemOfRow(m_focusRow));
    ReportTreeNode* focusNode = f ? f->node : nullptr;
    ReportItem copy = *record;
    // Asking for the index after the last row keeps the indexes stored in existing nodes valid.
    copy.item = static_cast<int>(m_rows.size());
    const int item = InsertItem(&copy, true);
    if (item < 0)
        return nullptr;
    auto owned = std::make_unique<ReportTreeNode>();
    ReportTreeNode* node = owned.get();
    node->parent = parent;
    node->item = item;
    node->spanColumn = spanColumn;
    node->level = parent->level + 1;
    m_rows[static_cast<size_t>(item)]->node = node;
    // Moving the unique_ptr does not move the node, so the raw pointers in the row and in the
    // sibling links stay valid.
    m_nodes.push_back(std::move(owned));
    // Link among the siblings.
    ReportTreeNode** link = &parent->firstChild;
    if (after == kTreeFirst) {
    } else if (after == kTreeSort) {
        // This relies on siblings already in ascending order of column 0. It stops at the first
        // one not smaller, so a new "C" among "A", "C", "D" lands before the existing "C".
        while (*link && CompareItems((*link)->item, 0, item, 0) < 0)
            link = &(*link)->nextSibling;
    } else if (after == kTreeLast || !after) {
        while (*link)
            link = &(*link)->nextSibling;
    } else {
        // If after is not a child of this parent, the new node goes to the end.
        ReportTreeNode* p = parent->firstChild;
        while (p && p != after)
            p = p->nextSibling;
        if (p)
            link = &p->nextSibling;
        else
            while (*link)
                link = &(*link)->nextSibling;
    }
    node->nextSibling = *link;
    *link = node;
    RebuildTreeOrder();
    if (focusNode)
        m_focusRow = GetRowOfItem(focusNode->item);
    if (m_hWnd) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return node;
}

// Builds a record for the other overload. A negative image, check or colour leaves its mask bit
// off, so the value counts as not given.
ReportTreeNode* CReportCtrl::InsertTreeItem(const wchar_t* text, int image, int check, int colour,
                                            ReportTreeNode* parent, ReportTreeNode* after,
                                            int spanColumn) {
    ReportItem r;
    r.column = 0;
    r.mask = kRiText;
    r.text = const_cast<wchar_t*>(text);
    if (image >= 0) {
        r.mask |= kRiImage;
        r.image = image;
    }
    if (check >= 0) {
        r.mask |= kRiCheck;
        r.check = check;
    }
    if (colour >= 0) {
        r.mask |= kRiTextColor;
        r.color = colour;
    }
    return InsertTreeItem(&r, parent, after, spanColumn);
}

// The walk starts at the parent, so a node is not its own descendant.
bool CReportCtrl::IsDescendant(ReportTreeNode* node, ReportTreeNode* ancestor) {
    node = Node(node);
    ancestor = Node(ancestor);
    for (ReportTreeNode* p = node ? node->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// Removes a node with its whole subtree. The root is refused. A row that fails to delete makes the
// result FALSE, but the others are still processed.
BOOL CReportCtrl::DeleteTreeItem(ReportTreeNode* node) {
    if (!(m_style & kRsTreeEdit) || !node || node == kTreeRoot || node == &m_root)
        return FALSE;
    ReportRow* f = GetRow(GetItemOfRow(m_focusRow));
    ReportTreeNode* focusNode = f ? f->node : nullptr;
    ReportTreeNode* newFocus = focusNode;
    // When the focus lies in the subtree it passes to the next sibling, else to the parent, else
    // to nothing. None of these belongs to the subtree, so newFocus outlives the deletion.
    if (focusNode && (focusNode == node || IsDescendant(focusNode, node)))
        newFocus = node->nextSibling ? node->nextSibling
                                     : (node->parent != &m_root ? node->parent : nullptr);
    // Rows of the subtree, children before parents.
    std::vector<ReportTreeNode*> doomed;
    std::function<void(ReportTreeNode*)> collect = [&](ReportTreeNode* n) {
        for (ReportTreeNode* c = n->firstChild; c; c = c->nextSibling)
            collect(c);
        doomed.push_back(n);
    };
    collect(node);
    // Unlink from the parent.
    ReportTreeNode** link = &node->parent->firstChild;
    while (*link && *link != node)
        link = &(*link)->nextSibling;
    if (*link)
        *link = node->nextSibling;
    // The tree edit style is off just while DeleteItem runs on rows already detached from their
    // nodes, and the saved style is restored afterwards.
    const DWORD style = m_style;
    m_style &= ~static_cast<DWORD>(kRsTreeEdit);
    BOOL ok = TRUE;
    for (ReportTreeNode* n : doomed) {
        // The index is read when its turn comes, so a change made by an earlier deletion is picked
        // up.
        const int item = n->item;
        m_rows[static_cast<size_t>(item)]->node = nullptr;
        if (!DeleteItem(item))
            ok = FALSE;
    }
    m_style = style;
    // Nodes are freed after the rows are done, when no row of the subtree points to them any more.
    for (ReportTreeNode* n : doomed)
        m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                                     [&](const auto& p) { return p.get() == n; }),
                      m_nodes.end());
    RebuildTreeOrder();
    // -2 stands for no focus; -1 cannot serve, because it denotes the entry row.
    m_focusRow = newFocus ? GetRowOfItem(newFocus->item) : -2;
    if (newFocus)
        if (ReportRow* r = GetRow(newFocus->item))
            r->state |= kRsFocused;
    if (m_hWnd) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return ok;
}

// Fills m_order with the visible rows, parents before children. With A expanded over A1 and B
// collapsed over B1 the result is A, A1, B. Call it after a change to links or expanded flags,
// because display rows are looked up through this order.
void CReportCtrl::RebuildTreeOrder() {
    m_order.clear();
    std::function<void(ReportTreeNode*)> walk = [&](ReportTreeNode* n) {
        for (ReportTreeNode* c = n->firstChild; c; c = c->nextSibling) {
            // A node whose index lies outside m_rows is left out together with its subtree.
            if (c->item < 0 || c->item >= static_cast<int>(m_rows.size()))
                continue;
            m_order.push_back(c->item);
            ReportRow* r = m_rows[static_cast<size_t>(c->item)].get();
            r->indent = c->level;
            // The row flags are derived from the node at each rebuild, so node->expanded is the
            // value to change. A node without children gets neither flag.
            r->state &= ~static_cast<UINT>(kRsCollapsed | kRsExpanded);
            if (c->firstChild)
                r->state |= c->expanded ? kRsExpanded : kRsCollapsed;
            if (c->expanded)
                walk(c);
        }
    };
    walk(&m_root);
    m_mapStale = true;
    RecalcTotalHeight();
}

// Action 0 collapses, 1 expands and 2 toggles. If this hides the focused row, the focus climbs to
// an ancestor that is still visible.
BOOL CReportCtrl::Expand(ReportTreeNode* node, int action) {
    if (!IsTree() || !node || action < 0 || action > 2)
        return FALSE;
    node = Node(node);
    ReportRow* f = GetRow(GetItemOfRow(m_focusRow));
    ReportTreeNode* focusNode = f ? f->node : nullptr;
    node->expanded = action == 2 ? !node->expanded : action == 1;
    RebuildTreeOrder();
    if (focusNode) {
        // The loop runs up to the root and keeps the last collapsed ancestor it meets. With C
        // focused under B under A and both ancestors collapsed, target becomes B and then A, the
        // one still on screen.
        ReportTreeNode* target = focusNode;
        // The topmost collapsed ancestor takes the focus of a hidden row.
        for (ReportTreeNode* p = focusNode->parent; p && p != &m_root; p = p->parent)
            if (!p->expanded)
                target = p;
        if (target != focusNode) {
            f->state &= ~static_cast<UINT>(kRsFocused);
            if (ReportRow* t = GetRow(target->item))
                t->state |= kRsFocused;
        }
        m_focusRow = GetRowOfItem(target->item);
        // Selected rows below target are deselected. The binary search needs m_selected in
        // ascending order, and erasing keeps it so.
        for (ReportTreeNode* n : [&] {
                 std::vector<ReportTreeNode*> list;
                 for (const auto& p : m_nodes)
                     if (IsDescendant(p.get(), target))
                         list.push_back(p.get());
                 return list;
             }()) {
            const int item = n->item;
            auto it = std::lower_bound(m_selected.begin(), m_selected.end(), item);
            if (it != m_selected.end() && *it == item) {
                m_selected.erase(it);
                SetRowState(item, 0, kRsSelected);
            }
        }
        if (m_hWnd)
            EnsureVisible(target->item, true);
    }
    if (m_hWnd) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
    return TRUE;
}

// Applies the action down to depth levels below node; a negative depth means no limit. With depth
// 1 from the root, its children change and its grandchildren do not. The root's own flag is left
// alone.
void CReportCtrl::ExpandAll(ReportTreeNode* node, int action, int depth) {
    if (!IsTree() || !node)
        return;
    node = Node(node);
    std::function<void(ReportTreeNode*, int)> walk = [&](ReportTreeNode* n, int d) {
        if (n != &m_root)
            n->expanded = action == 2 ? !n->expanded : action == 1;
        if (depth >= 0 && d >= depth)
            return;
        for (ReportTreeNode* c = n->firstChild; c; c = c->nextSibling)
            walk(c, d + 1);
    };
    walk(node, 0);
    RebuildTreeOrder();
    // Collapsing can leave fewer rows than the focus index, so it is pulled back to the last row.
    if (m_focusRow >= GetRowCount())
        m_focusRow = GetRowCount() - 1;
    if (m_hWnd) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

// A nonzero answer to the first notification vetoes the change; the second is sent after the tree
// has been rebuilt. Without a hit test column 0 is reported.
void CReportCtrl::ToggleNode(ReportTreeNode* node, const ReportHitTest* hit) {
    if (NotifyItem(kRnTreeExpanding, node->item, hit ? hit->column : 0, 0, node, nullptr, 0))
        return;
    Expand(node, 2);
    NotifyItem(kRnTreeExpanded, node->item, hit ? hit->column : 0, 0, node, nullptr, 0);
}

// Relation picks the result: 0 top-level ancestor, 1 next sibling, 2 previous sibling, 3 parent, 4
// first child, 5 the focused node. The hidden root is not returned as an ancestor or parent; null
// comes back instead.
ReportTreeNode* CReportCtrl::GetNextTreeNode(ReportTreeNode* node, int relation) {
    if (!IsTree() || !node)
        return nullptr;
    node = Node(node);
    switch (relation) {
    case 0: {
        ReportTreeNode* n = node;
        while (n->parent && n->parent != &m_root)
            n = n->parent;
        return n == &m_root ? nullptr : n;
    }
    case 1:
        return node->nextSibling;
    case 2: {
        if (!node->parent)
            return nullptr;
        ReportTreeNode* p = node->parent->firstChild;
        if (p == node)
            return nullptr;
        // Siblings are linked forwards only, so the previous one is found by walking from the
        // first child.
        while (p && p->nextSibling != node)
            p = p->nextSibling;
        return p;
    }
    case 3:
        return node->parent == &m_root ? nullptr : node->parent;
    case 4:
        return node->firstChild;
    case 5: {
        ReportRow* f = GetRow(GetItemOfRow(m_focusRow));
        return f ? f->node : nullptr;
    }
    default:
        return nullptr;
    }
}

ReportTreeNode* CReportCtrl::GetTreeNode(int item) {
    if (!IsTree() || item < 0 || item >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(item)]->node;
}

bool CReportCtrl::NodeHasChildren(ReportTreeNode* node) {
    return IsTree() && node && Node(node)->firstChild != nullptr;
}

// The node itself is not counted, while collapsed descendants are. Two children, one of them with
// three leaves, give 2, or 5 when recursive.
int CReportCtrl::CountTreeNodes(ReportTreeNode* node, bool recursive) {
    if (!IsTree() || !node)
        return 0;
    int count = 0;
    for (ReportTreeNode* c = Node(node)->firstChild; c; c = c->nextSibling)
        count += 1 + (recursive ? CountTreeNodes(c, true) : 0);
    return count;
}

// -1 removes the span. A column of 0 or more also becomes the node's sort key in SortTreeChildren.
BOOL CReportCtrl::SetNodeSpanColumn(ReportTreeNode* node, int column) {
    if (!IsTree() || !node || node == kTreeRoot || column < -1 || column >= GetColumnCount())
        return FALSE;
    node->spanColumn = column;
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

// Opens the collapsed ancestors but not the node itself. The rebuild has to come before
// EnsureVisible, since a hidden item has no place in m_order.
void CReportCtrl::EnsureNodeVisible(ReportTreeNode* node, bool fullOnly) {
    if (!IsTree() || !node || node == kTreeRoot)
        return;
    bool changed = false;
    for (ReportTreeNode* p = node->parent; p && p != &m_root; p = p->parent)
        if (!p->expanded) {
            p->expanded = true;
            changed = true;
        }
    if (changed)
        RebuildTreeOrder();
    if (m_hWnd)
        EnsureVisible(node->item, fullOnly);
}

// Insertion sort that moves the children one by one into a new list. It changes links only, so the
// caller must run RebuildTreeOrder before the new order shows.
void CReportCtrl::SortTreeChildren(int column, ReportTreeNode* node, bool ascending,
                                   bool recursive) {
    if (!node)
        return;
    node = Node(node);
    ReportTreeNode* sorted = nullptr;
    ReportTreeNode* child = node->firstChild;
    while (child) {
        // The next child is read now because linking this one into the sorted list overwrites
        // nextSibling.
        ReportTreeNode* next = child->nextSibling;
        if (recursive)
            SortTreeChildren(column, child, ascending, true);
        // A spanning node is compared by the text of its span column, the others by the requested
        // column.
        const int col = child->spanColumn >= 0 ? child->spanColumn : column;
        ReportTreeNode** link = &sorted;
        while (*link) {
            const int otherCol = (*link)->spanColumn >= 0 ? (*link)->spanColumn : column;
            const int c = CompareItems((*link)->item, otherCol, child->item, col);
            // A child goes before the first sibling that does not sort before it.
            if (ascending ? c > 0 : c < 0)
                break;
            link = &(*link)->nextSibling;
        }
        child->nextSibling = *link;
        *link = child;
        child = next;
    }
    node->firstChild = sorted;
}

// ---- Virtual mode ---------------------------------------------------------------

void CReportCtrl::SetItemCount(int count) {
    if (!IsVirtual() || count < 0)
        return;
    m_virtualCount = count;
    RecalcTotalHeight();
    // The focus is first clamped to the last row. For a count of 0 that gives -1, the entry row,
    // which is why the next test turns it into -2.
    if (m_focusRow >= count)
        m_focusRow = count - 1;
    if (count == 0)
        m_focusRow = -2;
    // m_selected is sorted, so the indexes that no longer exist form its tail and go in one cut.
    m_selected.erase(std::lower_bound(m_selected.begin(), m_selected.end(), count),
                     m_selected.end());
    // Cached rows below the new count stay usable; the others are marked empty.
    for (size_t i = 0; i < m_cacheTag.size(); ++i)
        if (m_cacheTag[i] >= count)
            m_cacheTag[i] = -2;
    if (m_hWnd) {
        UpdateScrollBars();
        ::InvalidateRect(m_hWnd, &m_rowsArea, FALSE);
        ::UpdateWindow(m_hWnd);
        SetTopIndex(std::min(count, m_topRow));
    }
}

namespace {
// Maps an item to one of 128 slots, so kCacheSize must not be smaller. The remainder keeps the
// sign in C++, hence the correction: -3 becomes 125.
int SlotOf(int item) {
    int slot = item % 128;
    return slot < 0 ? slot + 128 : slot;
}
} // namespace

// Items 128 apart share a slot, such as 5 and 133, so the tag must match before the row may be
// used. The entry row, item -1, lives outside the cache.
ReportRow* CReportCtrl::GetCachedRow(int item) {
    if (item == -1)
        return m_entryCached ? &m_entryRow : nullptr;
    if (m_cacheTag.empty())
        return nullptr;
    const int slot = SlotOf(item);
    return m_cacheTag[static_cast<size_t>(slot)] == item ? m_cache[static_cast<size_t>(slot)].get()
                                                         : nullptr;
}

// Returns the row to be filled for the item, creating the slots on first use. A row held for
// another item is wiped, so a pointer obtained earlier for that item then shows the new one.
ReportRow* CReportCtrl::CacheRow(int item) {
    if (item == -1)
        return &m_entryRow;
    if (m_cacheTag.empty()) {
        m_cacheTag.assign(kCacheSize, -2);
        m_cache.clear();
        for (int i = 0; i < kCacheSize; ++i)
            m_cache.push_back(std::make_unique<ReportRow>());
    }
    const int slot = SlotOf(item);
    ReportRow* row = m_cache[static_cast<size_t>(slot)].get();
    if (m_cacheTag[static_cast<size_t>(slot)] != item) {
        *row = ReportRow{};
        row->cells = ReportCellText::EmptyRow(GetColumnCount());
        m_cacheTag[static_cast<size_t>(slot)] = item;
    }
    return row;
}

// -2 drops everything and -1 the entry row. Row objects stay allocated; only their tags are
// cleared.
void CReportCtrl::InvalidateCachedRow(int item) {
    if (item == -2) {
        std::fill(m_cacheTag.begin(), m_cacheTag.end(), -2);
        m_entryCached = false;
        return;
    }
    if (item == -1) {
        m_entryCached = false;
        return;
    }
    if (m_cacheTag.empty())
        return;
    const int slot = SlotOf(item);
    if (m_cacheTag[static_cast<size_t>(slot)] == item)
        m_cacheTag[static_cast<size_t>(slot)] = -2;
}

// Asks the parent for the contents with a kRnDispInfo notification and copies the answer into row.
// A negative column fetches the row attributes without a cell. TRUE means the parent was asked,
// not that it supplied anything.
BOOL CReportCtrl::RequestRow(ReportRow* row, int item, int column, UINT mask) {
    if (!row || !m_hWnd || !::GetParent(m_hWnd))
        return FALSE;
    ReportDispInfoNotify nm{};
    nm.hdr.code = static_cast<UINT>(kRnDispInfo);
    wchar_t buffer[256] = {};
    nm.item.item = item;
    nm.item.column = column;
    nm.item.mask = mask;
    if (column >= 0) {
        nm.item.mask |= kRiText;
        nm.item.text = buffer;
        nm.item.textMax = 256;
    }
    // The requested mask bits are still set if the parent ignores them, so these presets are what
    // an unanswered request yields.
    nm.item.color = nm.item.image = nm.item.check = nm.item.rowColor = nm.item.indent =
        nm.item.overlay = -1;
    nm.item.previewHeight = 0;
    nm.item.state = 0;
    Notify(&nm.hdr);
    const ReportItem& r = nm.item;
    // The parent may fill the whole buffer, so the terminator is forced before the length is
    // taken.
    buffer[255] = 0;
    if (column >= 0 && column < GetColumnCount()) {
        // A row whose cell count no longer matches the columns is rebuilt blank before Write
        // addresses a cell by column.
        if (ReportCellText::CountCells(row->cells) != GetColumnCount())
            row->cells = ReportCellText::EmptyRow(GetColumnCount());
        ReportCell cell;
        cell.image = (r.mask & kRiImage) ? r.image : -1;
        cell.overlay = (r.mask & kRiOverlay) ? r.overlay : -1;
        cell.check = (r.mask & kRiCheck) ? r.check : -1;
        cell.color = (r.mask & kRiTextColor) ? r.color : -1;
        if ((r.mask & kRiText) && r.text) {
            // The parent may have pointed text at its own storage.
            const wchar_t* text = r.text == buffer ? buffer : r.text;
            cell.hasText = true;
            cell.text = CWString(text, wcsnlen(text, kReportTextMax));
        }
        if (r.mask & kRiTip) {
            cell.tipMode = r.tipMode;
            cell.tip = CWString(r.tip, wcsnlen(r.tip, kReportTipMax));
        }
        ReportCellText::Write(row->cells, column, cell);
    }
    row->rowColor = (r.mask & kRiRowColor) ? r.rowColor : -1;
    row->previewHeight = (r.mask & kRiPreview) ? r.previewHeight : 0;
    row->state = (r.mask & kRiState) ? r.state : 0;
    row->indent = (r.mask & kRiIndent) ? r.indent : -1;
    // Selection and focus belong to the control, so they are added on top of the state the parent
    // reported.
    if (std::binary_search(m_selected.begin(), m_selected.end(), item))
        row->state |= kRsSelected;
    if (item == GetItemOfRow(m_focusRow) && m_focusRow >= -1)
        row->state |= kRsFocused;
    return TRUE;
}

} // namespace obdcontrol
