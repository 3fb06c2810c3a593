#include "kvui/CDocument.h"
#include "kvui/CFrameWnd.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPreviewView.h"
#include "kvui/CView.h"
#include "kvui/CWinApp.h"

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE)) {
    m_pPD->m_pd.nMinPage = 1;
    m_pPD->m_pd.nMaxPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() = default;

UINT CPrintInfo::GetFromPage() const {
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const {
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    // Without a known page count only the first page is printed.
    if (info)
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info)
        return FALSE;
    // A context of the program's own (a metafile or file printer) needs no printer.
    if (info->m_pTargetDC)
        return TRUE;
    CPrintDialog& pd = *info->m_pPD;
    if (info->m_bPreview) {
        // Without a printer the preview lays pages out on an A4 sheet.
        pd.GetDefaults();
        return TRUE;
    }
    if (info->m_bDirect) {
        if (!pd.GetDefaults())
            return FALSE; // no printer installed
        if (!info->m_bPreview && !pd.CreatePrinterDC())
            return FALSE;
        return TRUE;
    }
    pd.m_pd.Flags |= PD_RETURNDC;
    if (pd.m_pd.nMinPage > pd.m_pd.nMaxPage)
        pd.m_pd.nMaxPage = pd.m_pd.nMinPage;
    pd.m_pd.nFromPage = pd.m_pd.nMinPage;
    pd.m_pd.nToPage = pd.m_pd.nMaxPage;
    if (pd.DoModal() != IDOK)
        return FALSE;
    return pd.m_pd.hDC != nullptr;
}

BOOL CView::PrintJob(CPrintInfo& info) {
    if (!OnPreparePrinting(&info))
        return FALSE;
    CDC ownDC;
    CDC* dc = info.m_pTargetDC;
    if (!dc) {
        // The dialog's context becomes the job's.
        HDC h = info.m_pPD->m_pd.hDC;
        info.m_pPD->m_pd.hDC = nullptr;
        if (!h || !ownDC.Attach(h))
            return FALSE;
        dc = &ownDC;
    }
    dc->m_bPrinting = TRUE;
    CString title = info.m_strDocName;
    if (title.IsEmpty() && GetDocument())
        title = GetDocument()->GetTitle();
    DOCINFO doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = title;
    OnBeginPrinting(dc, &info);
    bool ok = dc->StartDoc(&doc) > 0;
    if (ok) {
        // The page count may grow while the job runs: the end is read each time.
        for (info.m_nCurPage = info.GetFromPage();
             info.m_nCurPage <= info.GetToPage() && info.m_bContinuePrinting; ++info.m_nCurPage) {
            info.m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
            OnPrepareDC(dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            dc->DPtoLP(&info.m_rectDraw);
            if (dc->StartPage() < 0) {
                ok = false;
                break;
            }
            // A new page may have reset the context: prepare it again.
            OnPrepareDC(dc, &info);
            OnPrint(dc, &info);
            if (dc->EndPage() < 0) {
                ok = false;
                break;
            }
        }
        if (ok)
            dc->EndDoc();
        else
            dc->AbortDoc();
    }
    OnEndPrinting(dc, &info);
    return ok;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    const MSG* msg = GetCurrentMessage();
    info.m_bDirect =
        msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT;
    PrintJob(info);
}

void CView::OnFilePrintPreview() {
    auto state = std::make_unique<CPrintPreviewState>();
    if (DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state.get()))
        state.release(); // the preview owns it now
    else
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView*) {
    OnEndPrinting(dc, info);
}

BOOL CView::DoPrintPreview(UINT toolBarId, CView* printView, CRuntimeClass* previewClass,
                           CPrintPreviewState* state) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !printView || !previewClass || !state)
        return FALSE;
    CObject* made = previewClass->CreateObject();
    auto* preview = dynamic_cast<CPreviewView*>(made);
    if (!preview) {
        delete made;
        return FALSE;
    }
    // The preview deletes itself with its window (a view); until then it is ours.
    std::unique_ptr<CPreviewView> hold(preview);
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!printView->OnPreparePrinting(info.get()))
        return FALSE;
    auto bar = std::make_unique<CDialogBar>();
    if (!bar->Create(frame, toolBarId, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR))
        return FALSE;
    bar->SetOwner(preview);
    // The print view steps aside: hidden, off the pane id, restored at close.
    state->nIDMainPane = static_cast<UINT>(GetDlgCtrlID());
    CRect client;
    frame->GetClientRect(&client);
    if (!preview->Create(nullptr, _T(""), WS_CHILD | WS_VISIBLE, client, frame,
                         AFX_IDW_PANE_FIRST + 1)) {
        hold.release(); // a failed creation has deleted the view already
        bar->DestroyWindow();
        return FALSE;
    }
    hold.release();
    preview->m_pOrigView = this;
    preview->m_pPreviewState.reset(state);
    preview->m_pToolBar = std::move(bar);
    if (!preview->SetPrintView(printView, info.release())) {
        preview->m_pPreviewState.release(); // the caller still owns it on failure
        preview->DestroyWindow();
        return FALSE;
    }
    ShowWindow(SW_HIDE);
    SetDlgCtrlID(AFX_IDW_PANE_LAST);
    preview->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    frame->SetActiveView(preview);
    frame->RecalcLayout();
    preview->OnInitialUpdate();
    preview->Invalidate();
    return TRUE;
}
