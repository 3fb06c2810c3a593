// The report list's sorting: quicksort of the display order with a
// secondary key.
#include "ReportCtrl.h"

#include <algorithm>

namespace obdcontrol {

// Text decides first. Check state, then image, matter only when neither cell has text, and a cell
// without text sorts before one with text because its terminator is the smaller character.
int CReportCtrl::CompareCells(const ReportItem& a, const ReportItem& b) {
    const bool aText = a.text && a.text[0];
    const bool bText = b.text && b.text[0];
    if (!aText && !bText) {
        if (a.check != -1 || b.check != -1)
            return a.check < b.check ? -1 : a.check > b.check ? 1 : 0;
        return a.image < b.image ? -1 : a.image > b.image ? 1 : 0;
    }
    const wchar_t* s = aText ? a.text : L"";
    const wchar_t* t = bText ? b.text : L"";
    for (;; ++s, ++t) {
        // Characters are compared by code value, so case counts and digits are not read as
        // numbers: "10" sorts before "9" because 49 is less than 57.
        if (*s != *t)
            return static_cast<unsigned>(*s) < static_cast<unsigned>(*t) ? -1 : 1;
        if (!*s)
            return 0;
    }
}

// A callback in m_compare replaces the built-in order entirely. The two column arguments let
// SortTreeChildren compare rows whose keys lie in different columns.
int CReportCtrl::CompareItems(int item1, int column1, int item2, int column2) {
    if (m_compare)
        return m_compare(item1, column1, item2, column2, m_compareUser);
    ReportCell a, b;
    ReadCell(item1, column1, a);
    ReadCell(item2, column2, b);
    ReportItem ra, rb;
    // These pointers borrow the buffers of a and b, so both cells must stay alive until
    // CompareCells returns.
    ra.text = const_cast<wchar_t*>(a.text.c_str());
    rb.text = const_cast<wchar_t*>(b.text.c_str());
    ra.check = a.check;
    rb.check = b.check;
    ra.image = a.image;
    rb.image = b.image;
    return CompareCells(ra, rb);
}

// Both bounds are inclusive positions in m_order. Rows equal under both keys may change places.
void CReportCtrl::SortRange(int column, int first, int last, bool ascending) {
    if (first >= last || first < 0 || last >= static_cast<int>(m_order.size()))
        return;
    const bool secondary = (m_style & kRsSecondarySort) && m_secondaryColumn >= 0 &&
                           m_secondaryColumn < GetColumnCount();
    const bool secAscending = m_secondaryAscending != 0;
    // Negative: a sorts before b under the keys.
    auto before = [&](int a, int b) {
        int c = CompareItems(a, column, b, column);
        if (c == 0 && secondary) {
            // The secondary key breaks ties in its own direction, whatever the direction of the
            // primary one.
            c = CompareItems(a, m_secondaryColumn, b, m_secondaryColumn);
            return secAscending ? c < 0 : c > 0;
        }
        return ascending ? c < 0 : c > 0;
    };
    // An explicit stack keeps deep ranges off the call stack.
    std::vector<std::pair<int, int>> ranges{{first, last}};
    while (!ranges.empty()) {
        auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (lo >= hi)
            continue;
        // The pivot is an item index held by value, so swaps cannot change it. With keys 3, 1, 2
        // the pivot is 1: the first pass gives 1, 3, 2 and leaves positions 1 to 2, which the next
        // pass turns into 1, 2, 3.
        const int pivot = m_order[static_cast<size_t>((lo + hi) / 2)];
        int i = lo, j = hi;
        while (i <= j) {
            while (i <= hi && before(m_order[static_cast<size_t>(i)], pivot))
                ++i;
            while (j >= lo && before(pivot, m_order[static_cast<size_t>(j)]))
                --j;
            if (i <= j) {
                std::swap(m_order[static_cast<size_t>(i)], m_order[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        ranges.emplace_back(lo, j);
        ranges.emplace_back(i, hi);
    }
}

BOOL CReportCtrl::SortItems(int column, bool ascending) {
    if (IsVirtual() || !IsActiveColumn(column))
        return FALSE;
    EndEdit(TRUE, nullptr);
    // The header stores a display position, not a column index; GetSortColumn converts it back for
    // Resort. It is set before the empty check, so an empty list still shows the mark.
    if (CReportHeaderCtrl* header = GetHeaderCtrl())
        header->SetSortIndicator(GetColumnPosition(column), ascending);
    if (IsTree()) {
        ReportRow* f = GetRow(GetItemOfRow(m_focusRow));
        ReportTreeNode* focusNode = f ? f->node : nullptr;
        SortTreeChildren(column, &m_root, ascending, true);
        RebuildTreeOrder();
        if (focusNode)
            m_focusRow = GetRowOfItem(focusNode->item);
        if (m_hWnd)
            Invalidate(FALSE);
        return TRUE;
    }
    if (m_order.empty())
        return FALSE;
    // m_focusRow is a display row, so the focused item is noted before sorting and mapped back to
    // its new row afterwards.
    const int focusItem = GetItemOfRow(m_focusRow);
    SortRange(column, 0, static_cast<int>(m_order.size()) - 1, ascending);
    m_mapStale = true;
    if (focusItem >= 0) {
        m_focusRow = GetRowOfItem(focusItem);
        if (m_hWnd)
            EnsureVisible(focusItem, true);
    }
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CReportCtrl::Resort() {
    int column = -1;
    bool ascending = true;
    if (!GetSortColumn(&column, &ascending))
        return FALSE;
    return SortItems(column, ascending);
}

// Both outputs are optional and are written even on failure, when column receives -1.
BOOL CReportCtrl::GetSortColumn(int* column, bool* ascending) const {
    CReportHeaderCtrl* header = GetHeaderCtrl();
    bool asc = true;
    const int pos = header ? header->GetSortIndicator(&asc) : -1;
    const int col = pos >= 0 ? GetColumnAtPosition(pos) : -1;
    if (column)
        *column = col;
    if (ascending)
        *ascending = asc;
    return col >= 0;
}

} // namespace obdcontrol
