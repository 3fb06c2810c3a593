#include "ImgKelvarinDoc.h"

#include "../MainFrame.h"

CImgKelvarinDoc::~CImgKelvarinDoc() {
    if (m_picture)
        m_picture->Release();
}

BOOL CImgKelvarinDoc::OnOpenDocument(LPCTSTR path) {
    // A file that cannot be read opens nothing; the caller tells the user.
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(file);
    if (m_picture) {
        m_picture->Release();
        m_picture = nullptr;
    }
    // The system's picture loader knows BMP, JPG and GIF; other kinds show
    // their name until the imaging kit is bound.
    CStringW wide(path);
    ::OleLoadPicturePath(const_cast<LPOLESTR>(static_cast<LPCWSTR>(wide)), nullptr, 0, 0,
                         IID_IPicture, reinterpret_cast<void**>(&m_picture));
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CImgChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CSpawnMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_MAXIMIZE;
    return TRUE;
}

void CImgChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CView* view = GetActiveView();
    // The first activation comes before the view is made the active one.
    if (!view)
        view = dynamic_cast<CView*>(
            CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
    auto* doc = view ? dynamic_cast<CImgKelvarinDoc*>(view->GetDocument()) : nullptr;
    if (!activate || !main || !doc)
        return;
    main->ShowImageViewToolbars();
    main->SetActiveImageFrame(doc);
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
        picture->Render(*dc, 8, 8, cx, cy, 0, h, w, -h, nullptr);
        return;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(230, 230, 230));
    CString title = doc ? doc->GetTitle() : CString();
    dc->DrawText(title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
