// CReportCtrl: the multi-column report list of the OBD control, a window of
// its own ("ReportCtrl") with a header, rows of cells with texts, images,
// checks and colours, selection, sorting with a secondary key, editing through
// the parent, tree rows and a virtual mode in which the parent owns the rows.
// It talks to its parent only through WM_NOTIFY.
#pragma once

#include "ReportCellText.h"
#include "ReportHeaderCtrl.h"
#include "ReportTypes.h"

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"

#include <memory>
#include <vector>

namespace obdcontrol {

// Holds one row as its packed cell string plus the values that belong to the row as a whole. The
// control keeps rows through unique_ptr<ReportRow>, so the virtual destructor is needed for a
// derived row to be destroyed correctly through that base pointer.
class ReportRow {
public:
    virtual ~ReportRow() = default;
    // A cell is found by counting separators: cell 0 starts at the beginning and cell 2 just after
    // the second separator. Change cells through ReportCellText, because a stray separator in a
    // text would shift every later cell by one.
    CWString cells;
    int rowColor = -1;
    int previewHeight = 0;
    int indent = -1;
    UINT state = 0;
    LPARAM data = 0;
    // Borrowed: the nodes belong to m_nodes of the control, so this pointer must not be deleted
    // here and must not outlive its node.
    ReportTreeNode* node = nullptr;
};

using ReportCompareFunc = int(CALLBACK*)(int item1, int column1, int item2, int column2,
                                         LPARAM user);

// Two numberings run through this class. An item is the index of the stored data, a row is a place
// on the display, and m_order leads from row to item. Cell access and the selection list use
// items, while scrolling, focus and range selection use rows, so convert with GetItemOfRow and
// GetRowOfItem before passing an index from one group to the other.
class CReportCtrl : public kvatl::CWindowImpl<CReportCtrl> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo();
    static const CWString& ClassName();
    static const CWString& HeaderClassName();
    static const CWString& TipClassName();

    CReportCtrl();
    ~CReportCtrl() override;
    // A copy would share the window, the raw node pointers and the image lists with the original,
    // so copying is ruled out.
    CReportCtrl(const CReportCtrl&) = delete;
    CReportCtrl& operator=(const CReportCtrl&) = delete;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // Virtual operations (in this order).
    virtual CWString GetItemLine(int item, const wchar_t* separator);
    // The rectangle comes by value, so an override may shrink it while drawing without disturbing
    // the caller's layout.
    virtual void DrawCell(HDC hdc, RECT rect, ReportItem* item);
    virtual void DrawBackground(HDC hdc, const RECT& rect, COLORREF colour);
    virtual int CompareItems(int item1, int column1, int item2, int column2);
    virtual int CompareCells(const ReportItem& a, const ReportItem& b);
    virtual BOOL BeginEdit(int row, int position, int key);
    virtual void EndEdit(BOOL save, ReportEditNotify* record);
    virtual LRESULT Notify(NMHDR* hdr);
    virtual void GetSysColors();
    virtual int GetWheelScrollLines();
    virtual ReportRow* GetCachedRow(int item);
    virtual ReportRow* CacheRow(int item);
    virtual void InvalidateCachedRow(int item);
    // The row returned stays the control's property. In virtual mode there are 128 cache slots for
    // any number of items, so a later fetch may reuse the slot; take what is needed from the row
    // before asking for another. The defaults name no particular column and ask for no particular
    // fields.
    virtual ReportRow* GetRow(int item, int column = -1, UINT mask = 0);
    virtual BOOL SetRow(int item, const ReportRow& row);
    virtual BOOL RequestRow(ReportRow* row, int item, int column, UINT mask);
    // Does nothing here; a derived class overrides it to follow the cell under the mouse.
    virtual void OnHoverCell(int /*item*/, int /*column*/, const wchar_t* /*text*/) {}
    virtual void SelectRows(int first, int last, bool select, bool keep, bool toggle, bool notify);
    virtual void DrawControl(HDC hdc);
    virtual void DrawRow(HDC hdc, RECT rowRect, const RECT& clip, int row, ReportItem* item,
                         bool odd);
    virtual int DrawTreeButton(HDC hdc, const RECT& rect, bool expanded);
    virtual int DrawCellImage(HDC hdc, const RECT& rect, ReportItem* item);
    virtual int DrawCellCheck(HDC hdc, const RECT& rect, ReportItem* item);
    virtual int DrawCellTextFit(HDC hdc, const RECT& rect, ReportItem* item, bool* fits);
    virtual int DrawCellText(HDC hdc, const RECT& rect, ReportItem* item);
    virtual void SortRange(int column, int first, int last, bool ascending);
    virtual void SortTreeChildren(int column, ReportTreeNode* node, bool ascending, bool recursive);

    // Columns.
    int InsertColumn(int index, const ReportColumn& column);
    int ActivateColumn(int column, int position);
    BOOL DeactivateColumn(int column);
    BOOL DeactivateAllColumns();
    // A column can be defined without being shown. With five columns defined and two of them
    // inactive, GetColumnCount gives 5 and GetActiveColumnCount gives 3, so a loop over positions
    // must use the active count.
    bool IsActiveColumn(int column) const;
    int GetActiveColumnCount() const { return static_cast<int>(m_headerOrder.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Positions count the shown columns in header order, so a position is not a column index once
    // columns are hidden or dragged; GetColumnPosition goes the other way.
    int GetColumnAtPosition(int position) const;
    int GetColumnPosition(int column) const;
    DWORD GetColumnId(int column) const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    BOOL SetColumn(int column, const ReportColumn& def);
    BOOL GetColumn(int column, ReportColumn& def) const;
    BOOL DeleteColumn(int column);
    void DeleteAllColumns();
    void SetFirstColumnIndent(int pixels);
    CReportHeaderCtrl* GetHeaderCtrl() const;
    int GetTotalWidth() const { return m_totalWidth; }

    // Rows and cells.
    int InsertItem(const ReportItem* item, bool inTree = false);
    // The -1 defaults match those of ReportCell and mean that the cell has no image, check or
    // colour. Index 0 is a real entry, so it cannot stand for "none".
    int InsertItem(int item, const wchar_t* text, int image = -1, int check = -1, int colour = -1);
    int AddItem(const wchar_t* text, int image = -1, int check = -1, int colour = -1);
    int AddItem(const ReportItem* item);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int RecalcTotalHeight();
    int GetItemCount() const;
    BOOL GetItem(ReportItem& item);
    BOOL SetItem(const ReportItem& item, bool rowFieldsOnly = false);
    CWString GetItemText(int item, int column);
    int GetItemText(int item, int column, wchar_t* buffer, int maximum);
    BOOL SetItemText(int item, int column, const wchar_t* text);
    int GetItemImage(int item, int column);
    BOOL SetItemImage(int item, int column, int image);
    int GetItemCheck(int item, int column);
    BOOL SetItemCheck(int item, int column, int check);
    LPARAM GetItemData(int item);
    BOOL SetItemData(int item, LPARAM data);
    int FindItem(const ReportFindInfo& find, int column, int start);
    BOOL CopyToClipboard();
    BOOL SetRowOrder(const std::vector<int>& order);
    BOOL MoveRowUp(int row);
    BOOL MoveRowDown(int row);
    // Returns the display order (row to item), not the selected items; those come from
    // GetSelectedItems or from GetFirstSelectedItem and GetNextSelectedItem. It is a reference to
    // the live vector, so copy it before calling anything that reorders, inserts or deletes.
    const std::vector<int>& GetSelection() const { return m_order; }
    // Looks the item up in the inverse of m_order. With m_order = {2, 0, 1}, item 2 is shown in
    // row 0, so GetRowOfItem(2) is 0 and GetItemOfRow(0) is 2.
    int GetRowOfItem(int item) const;
    int GetItemOfRow(int row) const;
    int GetRowCount() const;

    // Colours, images, background.
    int AddColor(COLORREF colour);
    BOOL RemoveColor(int index);
    void RemoveAllColors();
    COLORREF GetColor(int index) const;
    BOOL SetColor(int index, COLORREF colour);
    void SetBackgroundColor(COLORREF colour);
    BOOL SetImageLists(HIMAGELIST* images, HIMAGELIST* checks);
    HIMAGELIST GetImageList() const { return m_images; }
    BOOL SetBkImage(const wchar_t* resourceName);
    void SetCompareFunction(ReportCompareFunc function, LPARAM user);
    ReportCompareFunc GetCompareFunction() const { return m_compare; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    DWORD GetStyle() const;
    int SetOption(int option, DWORD value);
    DWORD GetOption(int option) const;
    const CWString& GetEmptyText() const { return m_emptyText; }
    void SetRowHeight(int height);
    int GetRowHeight() const { return m_rowHeight; }
    void SetRedraw(bool on);
    SIZE GetCheckSize() const { return m_checkSize; }

    // Layout and scrolling.
    void Layout(int width, int height);
    int MeasureTextHeight(const wchar_t* text, int width, bool wrap);
    BOOL GetItemRect(int item, int column, RECT* rect, int part);
    BOOL GetCellContentWidth(int item, int column, RECT* rect, bool textOnly);
    int GetVisibleCount(bool fullOnly);
    // A display row, not an item; pass it through GetItemOfRow before reading cells.
    int GetTopIndex() const { return m_topRow; }
    void SetTopIndex(int row);
    bool IsItemVisible(int item, bool fullOnly);
    void EnsureVisible(int item, bool fullOnly = true);
    void ScrollPageUp();
    void ScrollPageDown();
    void RedrawItems(int first, int last);
    void RedrawRows(int first, int last, bool update);
    int GetFontLinesHeight(HFONT font, int lines);
    int MeasureText(HFONT font, const wchar_t* text, RECT* rect);
    RECT GetRowsArea() const { return m_rowsArea; }
    // Rows can carry a preview height of their own, so positions should come from this and RowTop
    // rather than from the row number times m_rowHeight.
    int RowDrawHeight(int row);
    int GetScrollX() const { return m_scrollX; }

    // Selection and input.
    int HitTest(ReportHitTest& hit);
    void ClearSelection();
    void SelectItem(int item, bool keep);
    void SelectItems(const int* items, int count, bool keep);
    void SelectAll();
    void InvertSelection();
    int SelectMatching(int column, const wchar_t* pattern, bool keep);
    void SelectItemsByData(int column, LPARAM limit, bool keep);
    void SelectTreeNode(ReportTreeNode* node, bool keep);
    void SelectTreeNodes(ReportTreeNode** nodes, int count, bool keep);
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    int GetFirstSelectedItem() const;
    int GetNextSelectedItem(int item) const;
    int GetSelectedItems(int* buffer, int count) const;
    int GetFocusedItem(int* column = nullptr) const;
    // Takes a display row, so an item number has to go through GetRowOfItem first.
    BOOL SetFocusedItem(int row, int column = -1);
    bool HasFocus() const { return m_hasFocus; }
    HWND GetEditor() const { return m_editor; }

    // Sorting.
    BOOL SortItems(int column, bool ascending);
    BOOL Resort();
    BOOL GetSortColumn(int* column, bool* ascending) const;
    // The secondary sort key, set directly by callers. Where two items are equal in the main
    // column, this column decides; -1 is no column index and so means no secondary key.
    int m_secondaryColumn = -1;
    int m_secondaryAscending = 1;

    // Tree rows.
    ReportTreeNode* InsertTreeItem(const ReportItem* item, ReportTreeNode* parent,
                                   ReportTreeNode* after, int spanColumn = -1);
    ReportTreeNode* InsertTreeItem(const wchar_t* text, int image, int check, int colour,
                                   ReportTreeNode* parent, ReportTreeNode* after,
                                   int spanColumn = -1);
    BOOL DeleteTreeItem(ReportTreeNode* node);
    BOOL Expand(ReportTreeNode* node, int action);
    void ExpandAll(ReportTreeNode* node, int action, int depth);
    ReportTreeNode* GetNextTreeNode(ReportTreeNode* node, int relation);
    ReportTreeNode* GetTreeNode(int item);
    bool NodeHasChildren(ReportTreeNode* node);
    int CountTreeNodes(ReportTreeNode* node, bool recursive);
    bool IsDescendant(ReportTreeNode* node, ReportTreeNode* ancestor);
    BOOL SetNodeSpanColumn(ReportTreeNode* node, int column);
    void EnsureNodeVisible(ReportTreeNode* node, bool fullOnly);
    void RebuildTreeOrder();

    // Virtual mode.
    void SetItemCount(int count);

    // The header's messages that need the control (HDN_*).
    LRESULT OnHeaderNotify(NMHDR* hdr, BOOL& bHandled);

protected:
    // Reads the control's own m_style, so changing that style switches where rows come from:
    // m_rows normally, the parent and the cache in virtual mode.
    bool IsVirtual() const { return (m_style & kRsVirtual) != 0; }
    // Either tree style is enough; the two bits need not be set together.
    bool IsTree() const { return (m_style & (kRsTree | kRsTreeEdit)) != 0; }
    // Turns the marker kTreeRoot into the address of m_root and passes any other pointer through
    // unchanged, null included. Nodes handed in by callers must go through it before they are
    // dereferenced, because the marker is not a real node.
    ReportTreeNode* Node(ReportTreeNode* n) { return n == kTreeRoot ? &m_root : n; }
    bool ReadCell(int item, int column, ReportCell& cell, ReportRow** rowOut = nullptr);
    void FillItem(const ReportRow& row, const ReportCell& cell, ReportItem& out, UINT askMask);
    void RecalcTotalWidth();
    void ReadHeaderOrder();
    void UpdateScrollBars();
    // Const because it touches just the mutable map and its stale flag, which lets const lookups
    // such as GetRowOfItem rebuild the map on demand.
    void RebuildRowMap() const;
    void SetRowState(int item, UINT set, UINT clear);
    bool ChangeSelection(int row, bool select, bool notify);
    int RowTop(int row);
    LRESULT NotifyItem(int code, int item, int column, UINT value, ReportTreeNode* node,
                       const ReportHitTest* hit, UINT keyFlags);
    void ApplyFirstIndent(bool on);
    // Inserting an item renumbers those behind it, so stored item numbers must move too: with
    // items 2 and 5 selected, an insertion at 3 has to leave 2 and 6 selected.
    void ShiftForInsert(int item);
    void DeleteSubtreeRows(ReportTreeNode* node);
    void FreeTree(ReportTreeNode* node);
    int LastFullRowFromTop();
    void RecalcFontSizes();
    void RebuildPalette();
    void DoScroll(int bar, int code, int pos = 0);
    void ToggleNode(ReportTreeNode* node, const ReportHitTest* hit);
    void RangeSelect(int row, bool keep);

    // Messages.
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    // Returning 1 tells Windows that the background is already erased, which avoids flicker.
    // Painting must therefore cover the whole invalid area itself, or old pixels stay visible.
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnSysColorChange(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetFont(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetFont(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnHScroll(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnVScroll(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnRButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);
    // Inside a dialog this brings the arrow keys to OnKeyDown instead of letting them move the
    // focus between controls. Tab and Enter remain with the dialog.
    LRESULT OnGetDlgCode(UINT, WPARAM, LPARAM, BOOL&) { return DLGC_WANTARROWS; }
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL&);
    // Answers the header's query so that it sends the wide forms of its HDN_* notifications.
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_UNICODE; }
    LRESULT OnSetRedraw(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnWinIniChange(UINT, WPARAM, LPARAM, BOOL&);

    // Data.
    std::vector<ReportColumn> m_columns;
    std::vector<int> m_headerOrder; // position -> header item
    // Indexed by item; the display order is kept apart in m_order, so rows can be reordered
    // without moving their data.
    std::vector<std::unique_ptr<ReportRow>> m_rows;
    std::vector<int> m_order; // display row -> item
    // The inverse of m_order: for m_order = {2, 0, 1} it holds {1, 2, 0}.
    mutable std::vector<int> m_rowOfItem;
    // True at first because the map is still empty. Code that changes m_order must set it again,
    // or lookups return old rows.
    mutable bool m_mapStale = true;
    // Holding items rather than rows keeps the selection correct when the display order changes.
    // Insertions must preserve the sorting.
    std::vector<int> m_selected; // sorted items
    ReportRow m_entryRow;
    // A member rather than an entry of m_nodes, so it lives as long as the control and must not be
    // deleted with the other nodes.
    ReportTreeNode m_root;
    std::vector<std::unique_ptr<ReportTreeNode>> m_nodes; // owns every node but the root
    std::vector<COLORREF> m_colors;
    int m_focusRow = -1;
    int m_focusCol = -1;
    int m_anchor = -1;
    int m_totalWidth = 0;
    int m_rowHeight = 10;
    int m_totalHeight = 0;
    int m_defaultWidth = 200;
    int m_firstIndent = 0;
    bool m_indentApplied = false;
    DWORD m_style = 0;
    // Options.
    int m_margin = 6;
    SIZE m_checkSize{8, 8};
    CWString m_emptyText;
    int m_gridPen = 2;
    CWString m_tipFormat{L"%s"};
    DWORD m_notifyMask = 0xFFFFFFFF;
    bool m_rowCaching = true;
    bool m_previews = true;
    bool m_hscrollAllowed = true;
    int m_checkLook = 0;
    int m_imageStyle = 0;
    COLORREF m_blend = 0xFFFFFF;
    bool m_pixelScroll = false;
    // Display.
    COLORREF m_clr[12] = {};
    // CLR_INVALID marks "no override"; 0 could not, since it is plain black.
    COLORREF m_bkOverride = CLR_INVALID;
    // The holder deletes its font, so it may take just a font the control made itself; a handle
    // received with WM_SETFONT still belongs to the sender.
    kvatl::unique_hfont m_font;
    kvatl::unique_hfont m_boldFont;
    kvatl::unique_hbitmap m_bkImage;
    int m_bkWidth = 0, m_bkHeight = 0;
    kvcom::unique_hpalette m_palette;
    // Plain handles, unlike the fonts and bitmap above: destroying the control's members does not
    // free the image lists.
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_checks = nullptr;
    SIZE m_imageSize{0, 0};
    SIZE m_checkImageSize{0, 0};
    bool m_doubleBuffer = true;
    bool m_redraw = true;
    int m_wheelLines = 3;
    RECT m_headerArea{}, m_entryArea{}, m_rowsArea{};
    int m_scrollX = 0;
    int m_topRow = 0;
    // Counterpart of m_topRow, which counts whole rows; m_pixelScroll tells which of the two
    // applies.
    int m_scrollY = 0; // pixel mode
    bool m_hasFocus = false;
    bool m_typing = false;
    HWND m_editor = nullptr;
    // Starts at -2, unlike the other indices here, so a test against -1 does not tell whether an
    // edit is running.
    int m_editItem = -2;
    int m_editColumn = -1;
    ReportCompareFunc m_compare = nullptr;
    LPARAM m_compareUser = 0;
    std::unique_ptr<CReportHeaderCtrl> m_header;
    bool m_ownHeader = false; // a derived class made its own header
    // Virtual mode.
    int m_virtualCount = 0;
    std::vector<std::unique_ptr<ReportRow>> m_cache; // 128 slots
    std::vector<int> m_cacheTag;
    bool m_entryCached = false;

    static constexpr int kCacheSize = 128;
    static constexpr int kDefaultColor = 0; // indices into m_clr
    // Indices into m_clr, running from 0 to 11, which fills its 12 entries exactly; a new colour
    // needs a larger array.
    enum {
        kClrBack,
        kClrSelBack,
        kClrSelBackNoFocus,
        kClrText,
        kClrSelText,
        kClrSelTextNoFocus,
        kClrGrid,
        kClrDisabled,
        kClr3dLight,
        kClr3dShadow,
        kClr3dHighlight,
        kClr3dDkShadow
    };
    COLORREF BaseColor() const;
};

} // namespace obdcontrol
