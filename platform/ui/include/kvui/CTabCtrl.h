// Tab controls.
#pragma once

#include "kvui/CImageList.h"
#include "kvui/CWnd.h"

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, WC_TABCONTROL, nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    LONG InsertItem(int index, LPCTSTR text);
    LONG InsertItem(int index, LPCTSTR text, int image);
    LONG InsertItem(UINT mask, int index, LPCTSTR text, int image, LPARAM param);
    LONG InsertItem(int index, TCITEM* item) { return TabCtrl_InsertItem(m_hWnd, index, item); }
    BOOL DeleteItem(int index) { return TabCtrl_DeleteItem(m_hWnd, index); }
    BOOL DeleteAllItems() { return TabCtrl_DeleteAllItems(m_hWnd); }
    BOOL GetItem(int index, TCITEM* item) const { return TabCtrl_GetItem(m_hWnd, index, item); }
    BOOL SetItem(int index, TCITEM* item) { return TabCtrl_SetItem(m_hWnd, index, item); }
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    int SetCurSel(int index) { return TabCtrl_SetCurSel(m_hWnd, index); }
    int GetCurFocus() const { return TabCtrl_GetCurFocus(m_hWnd); }
    void SetCurFocus(int index) { TabCtrl_SetCurFocus(m_hWnd, index); }
    BOOL GetItemRect(int index, LPRECT rect) const {
        return TabCtrl_GetItemRect(m_hWnd, index, rect);
    }
    // larger: display area -> window rectangle; else window -> display area.
    void AdjustRect(BOOL larger, LPRECT rect) { TabCtrl_AdjustRect(m_hWnd, larger, rect); }
    int HitTest(TCHITTESTINFO* info) const { return TabCtrl_HitTest(m_hWnd, info); }
    BOOL HighlightItem(int index, BOOL highlight = TRUE) {
        return static_cast<BOOL>(
            SendMessage(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(index), MAKELPARAM(highlight, 0)));
    }
    int SetMinTabWidth(int cx) { return TabCtrl_SetMinTabWidth(m_hWnd, cx); }
    CImageList* SetImageList(CImageList* list) {
        return CImageList::FromHandle(TabCtrl_SetImageList(m_hWnd, CImageList::SafeHandle(list)));
    }
    int GetRowCount() const { return TabCtrl_GetRowCount(m_hWnd); }
};
