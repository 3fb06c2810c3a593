/*
 * Lays out report pages in twips and starts their printing or preview. Begin must run before
 * DrawPage, as it fixes the page rectangle and the time passed to each header. PrepareReportDC
 * switches the device context to MM_TWIPS, where y falls towards the foot of the page; the
 * rectangle's negative y values count on that.
 */
#include "ReportPageLayout.h"

#include "ComponentCallError.h"

#include "shell/KVWPreviewView.h"
#include "shell/KelvarinSettings.h"
#include "style/ReportDrawing.h"
#include "style/StylePresets.h"

#include "kvui/CPreviewView.h"

#include "DiagnosticContract.h"

#include <memory>

void CReportPageLayout::Begin(CDC* dc) {
    m_printTime = COleDateTime::GetCurrentTime();
    const int margin = GetPrintMarginTwips();
    const int logX = dc->GetDeviceCaps(LOGPIXELSX), logY = dc->GetDeviceCaps(LOGPIXELSY);
    m_page.left = margin;
    m_page.top = -margin;
    // Pixels divided by pixels per inch, times 1440, are twips: 4800 pixels at 600 per inch give
    // 11520, and with a margin of 720 the page runs from 720 to 10800. A resolution of 0 cannot be
    // divided by, so the page then gets no width.
    m_page.right = logX ? MulDiv(dc->GetDeviceCaps(HORZRES), 1440, logX) - margin : margin;
    m_page.bottom = logY ? margin - MulDiv(dc->GetDeviceCaps(VERTRES), 1440, logY) : -margin;
}

void CReportPageLayout::DrawPage(CDC* dc, int pageNumber, const CString& shopHeader, int& top,
                                 int& bottom) const {
    const int headerBottom = DrawReportPageHeader(dc, m_page, m_printTime, shopHeader);
    const int footerTop = DrawReportPageFooter(dc, m_page, pageNumber);
    const int spacing = GetPrintSpacingTwips();
    // A header ending at -1000 with a spacing of 200 puts top at -1200; a footer starting at
    // -14000 puts bottom at -13800.
    top = headerBottom - spacing;
    bottom = footerTop + spacing;
}

// For A, an empty value and B, skipEmpty gives one blank between A and B, otherwise two.
CString ReportShopText(CKelvarinSettings* settings, bool skipEmpty) {
    CString text;
    CStringArray names, values;
    if (settings && settings->GetROBrowserShopInfo(names, values))
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            if (!skipEmpty || !values[i].IsEmpty())
                text += values[i] + " ";
    return text;
}

void RunReportPrint(CView* view, BOOL direct, CDC* target) {
    CPrintInfo info;
    info.m_bDirect = direct;
    info.m_pTargetDC = target;
    view->PrintJob(info);
}

BOOL StartReportPreview(CView* view) {
    auto state = std::make_unique<CPrintPreviewState>();
    // The preview owns the state once it is up.
    if (!view->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, view, RUNTIME_CLASS(CKVWPreviewView),
                              state.get())) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return FALSE;
    }
    state.release();
    return TRUE;
}

BOOL PrepareReportDC(CDC* dc, CPrintInfo* info, BOOL preview, BOOL morePages) {
    if (!dc || !info || !dc->IsPrinting())
        return FALSE;
    dc->SetMapMode(MM_TWIPS);
    info->m_bContinuePrinting = preview ? TRUE : morePages;
    return TRUE;
}

HRESULT PrintControlPage(IDiagnosticPrint* print, CDC* dc, UINT page, const CRect& space,
                         BOOL& more) {
    SHORT morePages = 0;
    LONG reached = space.top;
    const HRESULT hr =
        print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(dc->GetSafeHdc())),
                         static_cast<LONG>(page), 1, space.left, space.top, space.right,
                         space.bottom, &morePages, &reached);
    // VARIANT_TRUE is -1, so an answer of 1 counts as no further page, as does a failed call.
    more = SUCCEEDED(hr) && morePages == VARIANT_TRUE;
    if (FAILED(hr))
        ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticPrint));
    return hr;
}
