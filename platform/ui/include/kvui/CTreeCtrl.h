// Tree views.
#pragma once

#include "kvui/CImageList.h"
#include "kvui/CWnd.h"

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, WC_TREEVIEW, nullptr, style | WS_CHILD, rect, parent, id);
    }
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) { return TreeView_InsertItem(m_hWnd, insert); }
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state,
                         UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM after);
    BOOL DeleteItem(HTREEITEM item) { return TreeView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    BOOL GetItem(TVITEM* item) const { return TreeView_GetItem(m_hWnd, item); }
    BOOL SetItem(TVITEM* item) { return TreeView_SetItem(m_hWnd, item); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const {
        return TreeView_GetItemState(m_hWnd, item, mask);
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const {
        return TreeView_GetNextSibling(m_hWnd, item);
    }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const {
        return TreeView_GetPrevSibling(m_hWnd, item);
    }
    HTREEITEM GetParentItem(HTREEITEM item) const { return TreeView_GetParent(m_hWnd, item); }
    HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return TreeView_GetNextItem(m_hWnd, item, code);
    }
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    BOOL SelectItem(HTREEITEM item) { return TreeView_SelectItem(m_hWnd, item); }
    BOOL Expand(HTREEITEM item, UINT code) { return TreeView_Expand(m_hWnd, item, code); }
    BOOL EnsureVisible(HTREEITEM item) { return TreeView_EnsureVisible(m_hWnd, item); }
    HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const;
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
        return TreeView_GetItemRect(m_hWnd, item, rect, textOnly);
    }
    BOOL SortChildren(HTREEITEM item) { return TreeView_SortChildren(m_hWnd, item, FALSE); }
    CImageList* SetImageList(CImageList* list, int which) {
        return CImageList::FromHandle(
            TreeView_SetImageList(m_hWnd, CImageList::SafeHandle(list), which));
    }
    CImageList* GetImageList(int which) const {
        return CImageList::FromHandle(TreeView_GetImageList(m_hWnd, which));
    }
    // Check boxes (TVS_CHECKBOXES): state image 2 is ticked.
    BOOL GetCheck(HTREEITEM item) const {
        return ((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1) != 0;
    }
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE) {
        return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
    }
    HWND EditLabel(HTREEITEM item) { return TreeView_EditLabel(m_hWnd, item); }
};
