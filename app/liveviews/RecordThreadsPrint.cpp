// The record list's print-out: the selected record's notes (through the
// page's note control, on the main thread) under "Record Notes", then the
// record's own pages (through its thread) under "Diagnostic Result".
#include "RecordThreads.h"

#include "DiagnosticContract.h"

#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "style/ReportDrawing.h"
#include "style/StylePresets.h"

namespace {

constexpr char kPrintNotesSetting[] = "Print Diagnostic Notes";

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The print body font in the page's device context while a control prints
// into it: a control that writes with the context's font writes readable
// text, not the stock font shrunk to a few twips.
class BodyFontScope {
public:
    explicit BodyFontScope(HDC dc) : m_dc(dc) {
        LOGFONT description{};
        FillPrintBodyFont(description);
        if (m_font.CreateFontIndirect(&description))
            m_old = ::SelectObject(m_dc, m_font.m_hObject);
    }
    ~BodyFontScope() {
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }
    BodyFontScope(const BodyFontScope&) = delete;
    BodyFontScope& operator=(const BodyFontScope&) = delete;

private:
    HDC m_dc;
    CFont m_font;
    HGDIOBJ m_old = nullptr;
};

} // namespace

bool CRecordThreads::BeginPrintSections(CDiagnosticsRecordRow* row, IDiagnosticPrint* notePrinter,
                                        bool noteHasText) {
    m_notePrinter.reset();
    CKelvarinSettings* settings = GetAppSettings();
    // The setting is on when it was never written.
    const bool printNotes = !settings || settings->IsSettingEnabled(kPrintNotesSetting);
    if (printNotes && notePrinter && noteHasText) {
        if (FAILED(notePrinter->BeginPrint()))
            return false;
        m_notePrinter = kvcom::com_ptr<IDiagnosticPrint>(notePrinter);
    }
    if (row && LiveThread(*row))
        BeginPrint(*row);
    return true;
}

bool CRecordThreads::PrintPageSections(CDC* dc, CDiagnosticsRecordRow* row, int page,
                                       int sectionFlag, RECT& rect, bool& morePages,
                                       int& bottomReached) {
    const int spacing = GetPrintSpacingTwips();
    morePages = false;
    bottomReached = rect.top;
    // Notes first, while a note printer is kept. Coordinates are MM_TWIPS:
    // down the page is a smaller y.
    if (m_notePrinter) {
        if (!sectionFlag)
            rect.top -= spacing;
        const CString heading = LoadText(IDS_RECORD_NOTES);
        const int below = DrawReportSectionHeader(dc, rect.left, rect.top, rect.right, rect.bottom,
                                                  heading, FALSE);
        if (below > rect.bottom) {
            SHORT more = 0;
            LONG reached = below;
            BodyFontScope font(dc->GetSafeHdc());
            const HRESULT hr = m_notePrinter->PrintPage(
                static_cast<UINT>(reinterpret_cast<UINT_PTR>(dc->GetSafeHdc())), page, sectionFlag,
                rect.left, below, rect.right, rect.bottom, &more, &reached);
            if (FAILED(hr))
                return false;
            if (reached == below) {
                reached = rect.top + spacing; // nothing printed: one spacing back up
            } else {
                DrawReportSectionHeader(dc, rect.left, rect.top, rect.right, rect.bottom, heading,
                                        TRUE);
                sectionFlag = 0;
            }
            morePages = more == -1;
            rect.top = reached;
            bottomReached = reached;
            if (morePages)
                return true; // the notes go on on the next page
        }
    }
    if (!row || !LiveThread(*row))
        return true;
    if (!sectionFlag)
        rect.top -= spacing;
    const CString heading = LoadText(IDS_DIAGNOSTIC_RESULT);
    const int below =
        DrawReportSectionHeader(dc, rect.left, rect.top, rect.right, rect.bottom, heading, FALSE);
    if (below <= rect.bottom) {
        morePages = true; // no room left on this page
        return true;
    }
    RECT area{rect.left, below, rect.right, rect.bottom};
    bool more = morePages;
    int reached = bottomReached;
    {
        BodyFontScope font(dc->GetSafeHdc());
        PrintPage(*row, dc->GetSafeHdc(), page, sectionFlag, area, more, reached);
    }
    morePages = more;
    if (reached == below) {
        rect.top += spacing; // the record printed nothing
        bottomReached = rect.top;
    } else {
        DrawReportSectionHeader(dc, rect.left, rect.top, rect.right, rect.bottom, heading, TRUE);
        bottomReached = reached;
        rect.top = reached;
    }
    return true;
}

void CRecordThreads::EndPrintSections(CDiagnosticsRecordRow* row) {
    if (m_notePrinter)
        m_notePrinter->EndPrint();
    m_notePrinter.reset();
    if (row && LiveThread(*row))
        EndPrint(*row);
}
