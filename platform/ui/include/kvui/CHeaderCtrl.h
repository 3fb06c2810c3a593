// Header controls (a report list's header is its first child, "SysHeader32").
#pragma once

#include "kvui/CImageList.h"
#include "kvui/CWnd.h"

class CHeaderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, WC_HEADER, nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetItemCount() const { return Header_GetItemCount(m_hWnd); }
    int InsertItem(int pos, HDITEM* item) { return Header_InsertItem(m_hWnd, pos, item); }
    BOOL DeleteItem(int pos) { return Header_DeleteItem(m_hWnd, pos); }
    BOOL GetItem(int pos, HDITEM* item) const { return Header_GetItem(m_hWnd, pos, item); }
    BOOL SetItem(int pos, HDITEM* item) { return Header_SetItem(m_hWnd, pos, item); }
    BOOL GetItemRect(int pos, LPRECT rect) const { return Header_GetItemRect(m_hWnd, pos, rect); }
    CImageList* SetImageList(CImageList* list) {
        return CImageList::FromHandle(Header_SetImageList(m_hWnd, CImageList::SafeHandle(list)));
    }
    CImageList* GetImageList() const { return CImageList::FromHandle(Header_GetImageList(m_hWnd)); }
    int HitTest(HDHITTESTINFO* info) {
        return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // Owner-drawn items (HDF_OWNERDRAW) paint here.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
