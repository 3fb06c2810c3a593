#include "kvui/CImageList.h"

#include <memory>
#include <unordered_map>

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    return Create(MAKEINTRESOURCE(bitmapId), cx, grow, mask);
}

BOOL CImageList::Create(LPCTSTR bitmapName, int cx, int grow, COLORREF mask) {
    return Attach(ImageList_LoadImage(AfxGetResourceHandle(), bitmapName, cx, grow, mask,
                                      IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list || m_hImageList)
        return FALSE;
    m_hImageList = list;
    m_owned = true;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList)
        return FALSE;
    HIMAGELIST h = Detach();
    return m_owned ? ImageList_Destroy(h) : TRUE;
}

int CImageList::Add(CBitmap* image, CBitmap* mask) {
    if (!image)
        return -1;
    return ImageList_Add(m_hImageList, *image, mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF mask) {
    if (!image)
        return -1;
    return ImageList_AddMasked(m_hImageList, *image, mask);
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
    if (!list)
        return nullptr;
    // Non-owning wrappers, one per handle, for the thread's life.
    thread_local std::unordered_map<HIMAGELIST, std::unique_ptr<CImageList>> wrappers;
    auto& w = wrappers[list];
    if (!w) {
        w = std::make_unique<CImageList>();
        w->m_owned = false;
    }
    w->m_hImageList = list;
    return w.get();
}
