#include "ImgKelvarin.h"

#include "ImgKelvarinDoc.h"
#include "../MainFrame.h"
#include "resource.h"

CImgKelvarin::CImgKelvarin() {
    MapCommand(ID_EDIT_COPY, &CImgKelvarin::OnEditCopy);
    MapUpdate(ID_EDIT_COPY, &CImgKelvarin::OnUpdateEditCopy);
}

void CImgKelvarin::OnInitialUpdate() {
    CView::OnInitialUpdate();
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    if (!doc)
        return;
    if (!doc->GetPicture())
        AfxMessageBox(IDS_IMAGE_UNKNOWN_TYPE, MB_OK | MB_ICONEXCLAMATION);
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (main && main->m_wndDocumentBar.m_hWnd) {
        main->m_wndDocumentBar.AddDocumentTab(this,
                                              CImgKelvarinDoc::ImageKindOf(doc->GetPathName()));
        m_tabAdded = true;
    }
}

void CImgKelvarin::OnDestroy() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (m_tabAdded && main && main->m_wndDocumentBar.m_hWnd)
        main->m_wndDocumentBar.RemoveDocumentTab(this);
    m_tabAdded = false;
    CView::OnDestroy();
}

void CImgKelvarin::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(64, 64, 64));
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    IPicture* picture = doc ? doc->GetPicture() : nullptr;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    if (picture && SUCCEEDED(picture->get_Width(&w)) && SUCCEEDED(picture->get_Height(&h))) {
        int cx = ::MulDiv(w, ::GetDeviceCaps(*dc, LOGPIXELSX), 2540);
        int cy = ::MulDiv(h, ::GetDeviceCaps(*dc, LOGPIXELSY), 2540);
        picture->Render(*dc, 1, 1, cx, cy, 0, h, w, -h, nullptr);
        return;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(230, 230, 230));
    CString title = doc ? doc->GetTitle() : CString();
    dc->DrawText(title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CImgKelvarin::OnUpdateEditCopy(CCmdUI* ui) {
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    ui->Enable(doc && doc->GetPicture() != nullptr);
}

// The clipboard is emptied first; it holds the picture as a bitmap when
// that could be made.
void CImgKelvarin::OnEditCopy() {
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    auto* doc = dynamic_cast<CImgKelvarinDoc*>(GetDocument());
    HBITMAP bitmap = doc ? doc->MakeBitmap() : nullptr;
    if (bitmap && !::SetClipboardData(CF_BITMAP, bitmap))
        ::DeleteObject(bitmap);
    ::CloseClipboard();
}
