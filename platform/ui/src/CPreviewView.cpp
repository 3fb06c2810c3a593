#include "kvui/CFrameWnd.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPreviewView.h"

#include <algorithm>

CPreviewView::CPreviewView() {
    MapCommand(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose);
    MapCommand(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint);
    MapCommand(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage);
    MapCommand(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage);
    MapCommand(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange);
    MapCommand(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn);
    MapCommand(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut);
    MapUpdate(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage);
    MapUpdate(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage);
    MapUpdate(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange);
    MapUpdate(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn);
    MapUpdate(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut);
}

CPreviewView::~CPreviewView() = default;

BOOL CPreviewView::SetPrintView(CView* printView, CPrintInfo* ownedInfo) {
    m_pPrintView = printView;
    m_pPreviewInfo.reset(ownedInfo);
    CPrintInfo& info = *m_pPreviewInfo;
    // Pages are laid out for the default printer when there is one.
    if (info.m_pPD->m_pd.hDevNames && info.m_pPD->CreatePrinterDC()) {
        m_pPrinterDC = std::make_unique<CDC>();
        m_pPrinterDC->Attach(info.m_pPD->m_pd.hDC);
        info.m_pPD->m_pd.hDC = nullptr;
        m_pageMM =
            SIZE{m_pPrinterDC->GetDeviceCaps(HORZSIZE), m_pPrinterDC->GetDeviceCaps(VERTSIZE)};
    }
    m_nPages = std::clamp<UINT>(info.m_nNumPreviewPages, 1, 2);
    m_nCurrentPage = info.GetMinPage();
    LayOutPages();
    return TRUE;
}

void CPreviewView::LayOutPages() {
    m_laidOut.clear();
    CPrintInfo& info = *m_pPreviewInfo;
    CMetaFilePrinterDC dc(nullptr, m_pPrinterDC ? m_pPrinterDC->m_hDC : nullptr, m_pageMM);
    m_pPrintView->OnBeginPrinting(&dc, &info);
    DOCINFO doc{sizeof(doc), _T("Preview"), nullptr, nullptr, 0};
    if (dc.StartDoc(&doc) < 0)
        return;
    // As the print loop runs it: a view may raise the last page while it
    // prints, or end the job in its preparation of the next page.
    info.m_bContinuePrinting = TRUE;
    for (info.m_nCurPage = info.GetMinPage();
         info.m_nCurPage <= info.GetMaxPage() &&
         info.m_nCurPage < info.GetMinPage() + kMaxPreviewPages;
         ++info.m_nCurPage) {
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        m_pPrintView->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        dc.DPtoLP(&info.m_rectDraw);
        if (dc.StartPage() < 0)
            break;
        m_pPrintView->OnPrepareDC(&dc, &info);
        m_pPrintView->OnPrint(&dc, &info);
        if (dc.EndPage() < 0)
            break;
    }
    dc.EndDoc();
    for (HENHMETAFILE page : dc.Pages())
        m_laidOut.emplace_back(::CopyEnhMetaFile(page, nullptr));
    info.m_bContinuePrinting = TRUE;
}

UINT CPreviewView::LastPage() const {
    const UINT first = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
    return m_laidOut.empty() ? first : first + GetPageCount() - 1;
}

HENHMETAFILE CPreviewView::RenderPage(UINT page) {
    if (!m_pPreviewInfo || page < m_pPreviewInfo->GetMinPage())
        return nullptr;
    const UINT index = page - m_pPreviewInfo->GetMinPage();
    if (index >= m_laidOut.size() || !m_laidOut[index])
        return nullptr;
    return ::CopyEnhMetaFile(m_laidOut[index].get(), nullptr);
}

CRect CPreviewView::PageRect(int slot) const {
    CRect client;
    GetClientRect(&client);
    const int margin = 12;
    int slots = static_cast<int>(m_nPages);
    int zoom = 1 + m_nZoomState;
    // Each slot keeps the paper's proportions, as large as fits (times the zoom).
    int availW = (client.Width() - margin * (slots + 1)) / slots;
    int availH = client.Height() - 2 * margin;
    if (availW <= 0 || availH <= 0 || m_pageMM.cx <= 0 || m_pageMM.cy <= 0)
        return CRect();
    int h = availH * zoom;
    int w = ::MulDiv(h, m_pageMM.cx, m_pageMM.cy);
    if (w > availW * zoom) {
        w = availW * zoom;
        h = ::MulDiv(w, m_pageMM.cy, m_pageMM.cx);
    }
    int left = margin + slot * (availW + margin) + (availW - w) / 2;
    return CRect(left, margin, left + w, margin + h);
}

void CPreviewView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    if (!m_pPreviewInfo)
        return;
    for (UINT slot = 0; slot < m_nPages; ++slot) {
        UINT page = m_nCurrentPage + slot;
        if (page > LastPage())
            break;
        CRect paper = PageRect(static_cast<int>(slot));
        if (paper.IsRectEmpty())
            continue;
        CRect shadow = paper;
        shadow.OffsetRect(3, 3);
        dc->FillSolidRect(&shadow, RGB(0, 0, 0));
        dc->FillSolidRect(&paper, RGB(255, 255, 255));
        dc->Draw3dRect(&paper, RGB(0, 0, 0), RGB(0, 0, 0));
        if (HENHMETAFILE emf = RenderPage(page)) {
            // The printer's page scaled into the paper shown on screen.
            ::PlayEnhMetaFile(dc->m_hDC, emf, &paper);
            ::DeleteEnhMetaFile(emf);
        }
    }
}

void CPreviewView::OnInitialUpdate() {
    // Nothing of a document to show: the preview draws the print view's pages.
}

void CPreviewView::SetCurrentPage(UINT page, BOOL redraw) {
    if (!m_pPreviewInfo)
        return;
    page = std::clamp(page, m_pPreviewInfo->GetMinPage(), LastPage());
    if (page == m_nCurrentPage)
        return;
    m_nCurrentPage = page;
    if (redraw && m_hWnd)
        Invalidate();
}

void CPreviewView::OnNextPage() {
    SetCurrentPage(m_nCurrentPage + 1, TRUE);
}
void CPreviewView::OnPrevPage() {
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    Invalidate();
}

void CPreviewView::OnZoomIn() {
    if (m_nZoomState < 2) {
        ++m_nZoomState;
        Invalidate();
    }
}

void CPreviewView::OnZoomOut() {
    if (m_nZoomState > 0) {
        --m_nZoomState;
        Invalidate();
    }
}

void CPreviewView::OnUpdateNextPage(CCmdUI* ui) {
    ui->Enable(m_pPreviewInfo && m_nCurrentPage + m_nPages - 1 < LastPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* ui) {
    ui->Enable(m_pPreviewInfo && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* ui) {
    ui->SetText(m_nPages == 1 ? _T("&Two Page") : _T("&One Page"));
    ui->Enable(m_pPreviewInfo && LastPage() > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* ui) {
    ui->Enable(m_nZoomState < 2);
}
void CPreviewView::OnUpdateZoomOut(CCmdUI* ui) {
    ui->Enable(m_nZoomState > 0);
}

void CPreviewView::OnPreviewPrint() {
    CView* view = m_pPrintView;
    OnPreviewClose();
    if (view)
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnPreviewClose() {
    CView* orig = m_pOrigView;
    if (!orig)
        return;
    m_pOrigView = nullptr;
    if (m_pPrintView && m_pPreviewInfo) {
        CMetaFilePrinterDC dc(nullptr, m_pPrinterDC ? m_pPrinterDC->m_hDC : nullptr, m_pageMM);
        m_pPrintView->OnEndPrintPreview(&dc, m_pPreviewInfo.get(), POINT{0, 0}, this);
    }
    // The print view takes its place back.
    SetDlgCtrlID(AFX_IDW_PANE_FIRST + 1);
    orig->SetDlgCtrlID(m_pPreviewState ? static_cast<int>(m_pPreviewState->nIDMainPane)
                                       : AFX_IDW_PANE_FIRST);
    orig->ShowWindow(SW_SHOW);
    CFrameWnd* frame = GetParentFrame();
    if (m_pToolBar) {
        if (frame)
            frame->RemoveControlBar(m_pToolBar.get());
        m_pToolBar->DestroyWindow();
    }
    if (frame) {
        frame->SetActiveView(orig);
        frame->RecalcLayout();
    }
    DestroyWindow(); // the view deletes itself
    // Where the pages and their tool bar were, the print view and its child
    // windows paint themselves again in full.
    ::RedrawWindow(orig->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
