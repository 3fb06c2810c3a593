// Print preview: a view the program may derive from (run-time class given
// to DoPrintPreview) that takes the print view's place in its frame, under a
// tool bar made from dialog template 30723 (Print, Next, Previous, One/Two
// pages, Zoom in/out, Close). The print view prints the whole job once, as
// a print run would, page after page into metafiles of the printer's page
// (the default printer, else an A4 page of the screen); the preview draws
// them scaled into its window. So a view that carries its report on from
// page to page shows the same pages however the user pages back and forth,
// and the page count is known before the first page is shown.
#pragma once

#include "kvui/CControlBar.h"
#include "kvui/CPrintInfo.h"
#include "kvui/CView.h"

#include "kvcom/UniqueHandle.h"

#include <memory>
#include <vector>

// Commands of the preview tool bar (template AFX_IDD_PREVIEW_TOOLBAR).
#ifndef AFX_ID_PREVIEW_CLOSE
#define AFX_ID_PREVIEW_CLOSE 58112
#define AFX_ID_PREVIEW_NUMPAGE 58113
#define AFX_ID_PREVIEW_NEXT 58114
#define AFX_ID_PREVIEW_PREV 58115
#define AFX_ID_PREVIEW_PRINT 58116
#define AFX_ID_PREVIEW_ZOOMIN 58117
#define AFX_ID_PREVIEW_ZOOMOUT 58118
#endif
#ifndef AFX_IDW_PREVIEW_BAR
#define AFX_IDW_PREVIEW_BAR 59398
#endif

// What DoPrintPreview needs to restore when the preview closes; the preview
// owns it from a successful DoPrintPreview on.
struct CPrintPreviewState {
    virtual ~CPrintPreviewState() = default;
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
    HMENU hMenu = nullptr;
    DWORD dwStates = 0;
};

class CPreviewView : public CScrollView {
public:
    CPreviewView();
    ~CPreviewView() override;

    // Page being shown (the first of two in two-page mode).
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    void SetCurrentPage(UINT page, BOOL redraw = TRUE);
    int GetZoomState() const { return m_nZoomState; }
    CView* GetPrintView() const { return m_pPrintView; }
    CPrintInfo* GetPreviewInfo() const { return m_pPreviewInfo.get(); }
    // The page as it would be printed, or NULL (the caller deletes it).
    HENHMETAFILE RenderPage(UINT page);
    // How many pages the job printed.
    UINT GetPageCount() const { return static_cast<UINT>(m_laidOut.size()); }
    // A job that never ends its pages is cut here.
    static constexpr UINT kMaxPreviewPages = 500;
    // Where page slot index (0 or 1) is drawn in the client area.
    CRect PageRect(int slot) const;

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;

    // Commands of the preview tool bar
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateNextPage(CCmdUI* ui);
    void OnUpdatePrevPage(CCmdUI* ui);
    void OnUpdateNumPageChange(CCmdUI* ui);
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnUpdateZoomOut(CCmdUI* ui);

protected:
    friend class CView;
    BOOL SetPrintView(CView* printView, CPrintInfo* ownedInfo);
    // The print view's whole job, into m_laidOut.
    void LayOutPages();
    UINT LastPage() const;

    CView* m_pPrintView = nullptr;
    CView* m_pOrigView = nullptr;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    std::unique_ptr<CPrintPreviewState> m_pPreviewState;
    std::unique_ptr<CDialogBar> m_pToolBar;
    std::unique_ptr<CDC> m_pPrinterDC; // the printer the pages are laid out for
    using unique_henhmetafile =
        kvcom::unique_any<kvcom::handle_traits<HENHMETAFILE, &::DeleteEnhMetaFile>>;
    std::vector<unique_henhmetafile> m_laidOut; // page 1 first
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    int m_nZoomState = 0; // 0 whole page, 1 and 2 closer
    SIZE m_pageMM{210, 297};
};
