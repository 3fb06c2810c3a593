// The workstation's own report list: draws its rows itself, sorts on one or
// several columns picked in the header (Ctrl+click adds a key), shows images
// inside cells, draws chosen rows bold or italic, shows a bar during a long
// sort, and can keep its sort order and column layout in the user's profile.
#pragma once

#include "CellImageStrip.h"
#include "ListSorter.h"
#include "SortHeaderCtrl.h"
#include "SortProgressCtrl.h"

#include "kvui/CListCtrl.h"
#include "kvui/Gdi.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

// The text itself when its extent plus margin fits in width, else the longest
// head of it (at least one character) that fits with "..." appended.
CString EllipsizeText(HDC dc, const CString& text, int width, int margin);

class CSortableListCtrl : public CListCtrl {
public:
    explicit CSortableListCtrl(int extraRowHeight = 0) : m_extraRowHeight(extraRowHeight) {}
    ~CSortableListCtrl() override;

    virtual void EnableSortHeader(BOOL on);
    virtual void SetGridLines(BOOL on);
    virtual void DrawSubItem(CDC* dc, CRect cell, int format, int row, int column);

    void SetAutoSort(BOOL on) { m_autoSort = on; }
    BOOL GetAutoSort() const { return m_autoSort; }
    void SetColumnComparator(int column, CListSorter::Comparator compare) {
        m_sorter.SetComparator(column, compare);
    }
    void SetPersistState(BOOL on) { m_persistState = on; }
    void Sort();
    void LoadSortState(LPCTSTR defaultText);
    void SaveState();
    CString GetSortText() const;
    CString GetHeaderText() const;
    void SetColumns(LPCTSTR headerText);
    CSortHeaderCtrl& GetSortHeader() { return m_header; }

    BOOL SetColumnImages(int column, UINT bitmapId, int width, int height, int row);
    BOOL SetCellImages(DWORD_PTR itemData, int column, UINT bitmapId, int width, int height,
                       int row);
    void SetItemBold(DWORD_PTR itemData, BOOL on, BOOL redraw);
    void SetItemItalic(DWORD_PTR itemData, BOOL on, BOOL redraw);
    int GetBoldCount() const { return static_cast<int>(m_boldRows.size()); }
    int GetItalicCount() const { return static_cast<int>(m_italicRows.size()); }
    void SetDrawFocusRect(BOOL on) { m_drawFocusRect = on; }
    void SetHighlightSelection(BOOL on) { m_highlightSelection = on; }

    void SetProgress(int percent);
    // Row under (x, y) and its column, or -1 when the point is in no cell.
    int SubItemHitTest(int x, int y, int* column);
    BOOL GetSubItemRect(int row, int column, CRect& rect) const;
    void FitLastColumn();
    void DeselectAll();
    void SelectOnly(int row);
    int GetTotalColumnWidth() const;
    int GetFittingRowsHeight() const;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    void OnColumnClick(int column);
    // The strip that draws the images of a cell, or none.
    const CCellImageStrip* FindImageStrip(DWORD_PTR itemData, int column) const;
    // Text and image of one cell drawn inside rect (after any tree drawing).
    void DrawCellContent(HDC dc, const CRect& rect, int format, int row, int column);
    CString ProfileName(LPCTSTR prefix) const;
    void RepaintRow(DWORD_PTR itemData);

    BOOL m_autoSort = TRUE;
    CListSorter m_sorter;
    CSortHeaderCtrl m_header;
    BOOL m_persistState = FALSE;
    CFont m_boldFont;
    CFont m_italicFont;
    CFont m_boldItalicFont;
    std::unique_ptr<CSortProgressCtrl> m_progress;
    BOOL m_sortingEnabled = FALSE;
    HWND m_plainHeader = nullptr;
    BOOL m_gridLines = FALSE;
    int m_extraRowHeight = 0;
    BOOL m_drawFocusRect = TRUE;
    BOOL m_highlightSelection = TRUE;
    std::map<int, std::unique_ptr<CCellImageStrip>> m_columnImages;
    // Keyed by the pair: item data of any size never meets another cell's strip.
    std::map<std::pair<DWORD_PTR, int>, std::unique_ptr<CCellImageStrip>> m_cellImages;
    std::set<DWORD_PTR> m_boldRows;
    std::set<DWORD_PTR> m_italicRows;

private:
    // The list's own row height, as first measured, before the extra height.
    int m_baseRowHeight = 0;
    // The font the three row fonts were made from (not owned).
    HFONT m_baseFont = nullptr;
    BOOL m_saveAfterTrack = FALSE;
};
