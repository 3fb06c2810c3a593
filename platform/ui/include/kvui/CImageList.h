// Image lists of the common controls, owned by the object unless detached.
#pragma once

#include "kvui/Gdi.h"

#include <commctrl.h>

class CImageList : public CObject {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList() override { DeleteImageList(); }

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    // The handle of a list that may be absent (a null pointer gives null).
    static HIMAGELIST SafeHandle(const CImageList* list) {
        return list ? list->m_hImageList : nullptr;
    }

    // flags: ILC_COLOR4/24/32, ILC_MASK, ...
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Images cx wide cut from bitmap resource id; mask CLR_NONE = no mask.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Create(LPCTSTR bitmapName, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const {
        return ImageList_GetImageInfo(m_hImageList, index, info);
    }
    // Index of the first image added, or -1.
    int Add(CBitmap* image, CBitmap* mask);
    int Add(CBitmap* image, COLORREF mask);
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    HICON ExtractIcon(int index) { return ImageList_ExtractIcon(nullptr, m_hImageList, index); }
    BOOL Draw(HDC dc, int index, POINT pt, UINT style) {
        return ImageList_Draw(m_hImageList, index, dc, pt.x, pt.y, style);
    }
    BOOL SetOverlayImage(int image, int overlay) {
        return ImageList_SetOverlayImage(m_hImageList, image, overlay);
    }

    static CImageList* FromHandle(HIMAGELIST list);

private:
    bool m_owned = true;
};
