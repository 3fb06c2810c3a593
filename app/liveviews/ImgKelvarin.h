// The view of an image document: the picture drawn at its own size, Edit
// Copy as a bitmap, its document's tab in the document bar, and printing
// with the report page layout (header, footer, the shop text when asked
// for, the title as caption and the picture scaled into the rest).
#pragma once

#include "kvui/kvui.h"

class CImgKelvarin : public CView {
public:
    CImgKelvarin();
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }

    // Where Print sends its pages instead of a printer from the print dialog
    // (a metafile printer); not owned.
    CDC* m_pPrintTarget = nullptr;

protected:
    void OnDestroy() override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

private:
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnFilePrintCommand();
    void OnFilePrintDirectCommand();
    void OnFilePrintPreviewCommand();
    void OnUpdatePrint(CCmdUI* ui) { ui->Enable(TRUE); }
    void RunPrint(BOOL direct);
    // Draws the picture fitted into the rectangle (twips, y upwards), kept
    // in its proportions and centred across; FALSE without a picture.
    BOOL DrawPicture(CDC* dc, const CRect& space);

    bool m_tabAdded = false;
    CFont m_printFont;
    int m_pageLeft = 0, m_pageTop = 0, m_pageRight = 0, m_pageBottom = 0;
    COleDateTime m_printTime;
    BOOL m_bMorePages = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bShopPrinted = FALSE; // the shop text went on an earlier page
    CString m_shopText;
};
