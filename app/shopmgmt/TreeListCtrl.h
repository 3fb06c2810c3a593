// A report list whose rows form a tree: every item lives in a hidden data
// list; the visible list shows the rows of items whose ancestors are all
// expanded, with lines and a "+"/"-" box in the tree column. Code fills it
// with the ordinary list messages.
#pragma once

#include "SortableListCtrl.h"

#include <map>
#include <set>

// Messages to the parent window (and the re-parent request to the control).
constexpr UINT WM_TREELIST_PARENTCHANGED = WM_USER + 149; // wParam key, lParam new parent
constexpr UINT WM_TREELIST_EXPANDED = WM_USER + 150;      // wParam key
constexpr UINT WM_TREELIST_COLLAPSED = WM_USER + 151;     // wParam key
constexpr UINT TLN_CELLIMAGECLICK = WM_USER + 152;        // WM_NOTIFY code, NMLISTVIEW layout
constexpr UINT kTreeListDataListId = 4369;

class CTreeListCtrl : public CSortableListCtrl {
public:
    CTreeListCtrl() = default;

    void EnableSortHeader(BOOL) override {}
    void SetGridLines(BOOL) override {}
    void DrawSubItem(CDC* dc, CRect cell, int format, int row, int column) override;

    virtual BOOL RemoveRow(int row);
    virtual int SetTreeColumn(int column);
    virtual void ExpandAll(int key);
    virtual int FirstChild(int key);
    virtual int NextChild();
    virtual int GetDepth(int key) const;
    virtual BOOL HitTestExpandBox(int x, int y);
    virtual BOOL HitTestCellImage(int row, int column, int x, int y);
    virtual void OnDataChanged(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    void Expand(int key);
    void Collapse(int key);
    void SetItemParent(int key, int parentKey);
    int GetParentKey(int key) const;
    BOOL IsExpanded(int key) const { return m_expanded.count(key) != 0; }
    BOOL HasChildren(int key) const;
    BOOL IsLastChild(int key) const;
    void SetCollapseAllowed(BOOL on) { m_collapseAllowed = on; }
    CListCtrl& GetDataList() { return m_dataList; }
    // Rows shown, as opposed to the item count, which counts data items.
    int GetVisibleRowCount() const;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;

private:
    // Raised while the control changes its own rows: messages then reach the visible list.
    class InternalOp {
    public:
        explicit InternalOp(int& count) : m_count(count) { ++m_count; }
        ~InternalOp() { --m_count; }
        InternalOp(const InternalOp&) = delete;
        InternalOp& operator=(const InternalOp&) = delete;

    private:
        int& m_count;
    };

    int RowOfKey(int key) const;
    bool IsLive(int key) const;
    bool IsDescendant(int key, int ancestor) const;
    int DataCount() const;
    // A visible row for key at row, with the texts of all columns.
    void InsertRowFor(int key, int row);
    // The cell's left edge and vertical centre as the painter shrinks it.
    BOOL TreeCellGeometry(int row, int* left, int* centre);
    void Notify(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnKey(UINT key);

    BOOL m_collapseAllowed = TRUE;
    CListCtrl m_dataList;
    int m_iterParent = -1;
    int m_iterPos = -1;
    int m_treeColumn = 0;
    mutable int m_internal = 0;
    std::map<int, int> m_parents;
    std::set<int> m_expanded;
    std::set<int> m_removed;
};
