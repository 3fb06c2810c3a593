// The report page the live views and the image documents print on: the page
// inside the print margins in twips (y growing upwards), the time the run
// began, each page's header and footer around the content, and a control's
// page printed into the content through IDiagnosticPrint.
#pragma once

#include "kvui/kvui.h"

struct IDiagnosticPrint;
class CKelvarinSettings;

class CReportPageLayout {
public:
    // At the start of a run: the page from the printer's size, the time now.
    void Begin(CDC* dc);
    // The header (with shopHeader, empty for none) and footer of a page; the
    // content lies between top and bottom, spaced off both.
    void DrawPage(CDC* dc, int pageNumber, const CString& shopHeader, int& top, int& bottom) const;
    const CRect& Page() const { return m_page; }

private:
    CRect m_page;
    COleDateTime m_printTime;
};

// The shop information values each followed by one blank; skipEmpty leaves
// the empty values out.
CString ReportShopText(CKelvarinSettings* settings, bool skipEmpty);

// Print or Print Direct of view into its target (a printer from the print
// dialog when there is none), and Print Preview; a preview that cannot start
// says so and gives FALSE.
void RunReportPrint(CView* view, BOOL direct, CDC* target);
BOOL StartReportPreview(CView* view);

// For a printer's device context: the twips mapping, and whether the run
// goes on (a preview always, a print while the last page asked for more).
// FALSE for any other device context, which stays as it is.
BOOL PrepareReportDC(CDC* dc, CPrintInfo* info, BOOL preview, BOOL morePages);

// Page page of the control into the space; more: the control has another
// page. A failure is told to the user and given back.
HRESULT PrintControlPage(IDiagnosticPrint* print, CDC* dc, UINT page, const CRect& space,
                         BOOL& more);
