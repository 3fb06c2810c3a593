// Views: the windows a document is shown in, inside a frame.
#pragma once

#include "kvui/CWnd.h"

class CDocument;
struct CCreateContext;
struct CPrintInfo;
struct CPrintPreviewState;
class CPreviewView;

// Views delete themselves when their window is gone, like frames.
class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    virtual void OnDraw(CDC*) {}
    // Printing and preview (the print loop and the preview are in
    // CViewPrint.cpp and CPreviewView.cpp). info is NULL on the screen.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    // The print dialog (or, direct, the default printer); FALSE on cancel or no printer.
    BOOL DoPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);
    // ID_FILE_PRINT (dialog) and ID_FILE_PRINT_DIRECT (default printer).
    void OnFilePrint();
    void OnFilePrintPreview();
    // The whole job: OnPreparePrinting, then the page loop; FALSE when cancelled or failed.
    BOOL PrintJob(CPrintInfo& info);
    // Replaces this view in its frame by a preview view of previewClass under
    // the tool bar from toolBarId; FALSE on failure (state stays the caller's).
    BOOL DoPrintPreview(UINT toolBarId, CView* printView, CRuntimeClass* previewClass,
                        CPrintPreviewState* state);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    virtual void OnActivateFrame(UINT, CFrameWnd*) {}

    // Own handlers, then the document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;

protected:
    friend class CDocument;
    CCreateContext* m_pPendingContext = nullptr;
};

class CScrollView : public CView {
public:
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = {0, 0}, SIZE line = {0, 0});
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);
    void ResizeParentToFit(BOOL shrinkOnly = TRUE);

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void UpdateBars();
    void ScrollBy(int bar, UINT code);

    int m_nMapMode = MM_TEXT;
    CSize m_totalLog, m_pageDev, m_lineDev;
};

// A view made from a dialog template (a WS_CHILD dialog), also when created
// by hand as a hidden child and shown later.
class CFormView : public CScrollView {
public:
    explicit CFormView(UINT templateId)
        : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCE(templateId)) {}
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitialUpdate() override;

    UINT m_nIDHelp;
    LPCTSTR m_lpszTemplateName;
};
