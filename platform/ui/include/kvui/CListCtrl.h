// List views: report mode with columns, item data, images and states,
// sorting by a callback, hit tests, extended styles, owner and custom draw.
#pragma once

#include "kvui/CHeaderCtrl.h"
#include "kvui/CImageList.h"
#include "kvui/CWnd.h"

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, WC_LISTVIEW, nullptr, style | WS_CHILD, rect, parent, id);
    }

    // Columns
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    int InsertColumn(int col, const LVCOLUMN* column) {
        return ListView_InsertColumn(m_hWnd, col, column);
    }
    BOOL DeleteColumn(int col) { return ListView_DeleteColumn(m_hWnd, col); }
    int GetColumnWidth(int col) const { return ListView_GetColumnWidth(m_hWnd, col); }
    BOOL SetColumnWidth(int col, int width) { return ListView_SetColumnWidth(m_hWnd, col, width); }
    BOOL GetColumn(int col, LVCOLUMN* column) const {
        return ListView_GetColumn(m_hWnd, col, column);
    }
    BOOL SetColumn(int col, const LVCOLUMN* column) {
        return ListView_SetColumn(m_hWnd, col, column);
    }
    // The header: the list's first child.
    CHeaderCtrl* GetHeaderCtrl() const;

    // Items
    int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
    int InsertItem(const LVITEM* item) { return ListView_InsertItem(m_hWnd, item); }
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, int image);
    int InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int image,
                   LPARAM param);
    BOOL DeleteItem(int index) { return ListView_DeleteItem(m_hWnd, index); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    BOOL GetItem(LVITEM* item) const { return ListView_GetItem(m_hWnd, item); }
    BOOL SetItem(const LVITEM* item) { return ListView_SetItem(m_hWnd, item); }
    BOOL SetItem(int index, int subItem, UINT mask, LPCTSTR text, int image, UINT state,
                 UINT stateMask, LPARAM param);
    CString GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPTSTR text, int len) const;
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const {
        return ListView_GetItemState(m_hWnd, index, mask);
    }
    BOOL SetItemState(int index, UINT state, UINT mask);
    int GetNextItem(int start, int flags) const {
        return ListView_GetNextItem(m_hWnd, start, flags);
    }
    UINT GetSelectedCount() const { return ListView_GetSelectedCount(m_hWnd); }
    // LVFI_STRING and friends; -1 when not found.
    int FindItem(LVFINDINFO* find, int start = -1) const {
        return ListView_FindItem(m_hWnd, start, find);
    }
    BOOL EnsureVisible(int index, BOOL partialOK) {
        return ListView_EnsureVisible(m_hWnd, index, partialOK);
    }
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const {
        return ListView_GetItemRect(m_hWnd, index, rect, code);
    }
    BOOL GetSubItemRect(int index, int subItem, int area, RECT& rect) const {
        return ListView_GetSubItemRect(m_hWnd, index, subItem, area, &rect);
    }
    int GetTopIndex() const { return ListView_GetTopIndex(m_hWnd); }
    int GetCountPerPage() const { return ListView_GetCountPerPage(m_hWnd); }
    BOOL Scroll(SIZE size) { return ListView_Scroll(m_hWnd, size.cx, size.cy); }
    BOOL RedrawItems(int first, int last) { return ListView_RedrawItems(m_hWnd, first, last); }
    BOOL Update(int index) { return ListView_Update(m_hWnd, index); }
    int GetStringWidth(LPCTSTR text) const { return ListView_GetStringWidth(m_hWnd, text); }
    void SetItemCount(int count) { ListView_SetItemCount(m_hWnd, count); }

    // Hit tests: the item under pt (flags receive LVHT_*), or -1.
    int HitTest(POINT pt, UINT* flags = nullptr) const;
    int HitTest(LVHITTESTINFO* info) const { return ListView_HitTest(m_hWnd, info); }
    int SubItemHitTest(LVHITTESTINFO* info) { return ListView_SubItemHitTest(m_hWnd, info); }

    // Sorting: compare gets the two items' data and data, returns <0, 0, >0.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
        return ListView_SortItems(m_hWnd, compare, data);
    }

    // Images and styles
    CImageList* SetImageList(CImageList* list, int which) {
        return CImageList::FromHandle(
            ListView_SetImageList(m_hWnd, CImageList::SafeHandle(list), which));
    }
    CImageList* GetImageList(int which) const {
        return CImageList::FromHandle(ListView_GetImageList(m_hWnd, which));
    }
    DWORD GetExtendedStyle() const { return ListView_GetExtendedListViewStyle(m_hWnd); }
    DWORD SetExtendedStyle(DWORD exStyle) {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle));
    }
    COLORREF GetBkColor() const { return ListView_GetBkColor(m_hWnd); }
    BOOL SetBkColor(COLORREF c) { return ListView_SetBkColor(m_hWnd, c); }
    BOOL SetTextColor(COLORREF c) { return ListView_SetTextColor(m_hWnd, c); }
    BOOL SetTextBkColor(COLORREF c) { return ListView_SetTextBkColor(m_hWnd, c); }

    // In-place label editing (LVS_EDITLABELS).
    HWND EditLabel(int index) { return ListView_EditLabel(m_hWnd, index); }
    HWND GetEditControl() const { return ListView_GetEditControl(m_hWnd); }

    // Owner-drawn report lists (LVS_OWNERDRAWFIXED) paint each row here.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
