// Printing and print preview of the main tabbed view: the repair order as a
// paginated report (header, shop text, sections, footer on every page), the
// diagnostics page's records after it, and the web page's own printing.
#include "KelvarinView.h"

#include "KVWPreviewView.h"
#include "KelvarinSettings.h"
#include "ReportDrawing.h"
#include "StylePresets.h"
#include "areas/kelvarin_ids.h"

#include "kvui/CPreviewView.h"

#include <memory>

namespace {

// Section types in the order the report shows them (the shop section heads
// every page instead).
constexpr int kBodyOrder[] = {1, 0, 2, 3, 5, 6, 7, 8};
// This type is missing from kBodyOrder, so Paginate never places it; OnPrint draws its text under
// the header instead.
constexpr int kShopSection = 4;
constexpr int kRONotesSection = 6;

struct SectionSetting {
    int type;
    const char* print;
};
// CollectSections indexes this table by section type, so entry n must describe type n. A new type
// needs an entry here and a wider range check there.
constexpr SectionSetting kPrintSettings[] = {
    {0, "Print Vehicle Info"}, {1, "Print Customer Info"}, {2, "Print RO Info"},
    {3, "Print Symptom Info"}, {4, "Print Shop Info"},     {5, "Print Technician Info"},
    {6, "Print RO Notes"},     {7, "Print Web Surfer"},    {8, "Print Tech Notes"},
};

// Without settings every part of the report is printed.
BOOL SettingOn(CKelvarinSettings* settings, const char* name) {
    return !settings || settings->IsSettingEnabled(name);
}

int LineHeight(CDC* dc) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// The wrapped height of text in a column width wide (y up: a positive height).
int WrappedHeight(CDC* dc, const CString& text, int left, int right, int top) {
    // With y running upwards the bottom lies below the top: a top of -1000 and a bottom of -1480
    // give 480. The other sign is handled as well, so the result is never negative.
    CRect r(left, top, right, top);
    CalcWrappedTextRect(dc, text, r);
    return top - r.bottom > 0 ? top - r.bottom : r.bottom - top;
}

// How many characters of text fit in height when wrapped to the column,
// ending at a blank where one exists; 0 when not even one line fits.
int FittingCount(CDC* dc, const CString& text, int left, int right, int top, int height) {
    // Binary search in which the first lo characters are known to fit. Rounding mid up makes lo
    // grow when hi is lo + 1; rounding down would loop for ever. With 10 characters of which 6
    // fit, mid takes 5, 8, 6 and 7, and lo ends at 6.
    int lo = 0, hi = text.GetLength();
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (WrappedHeight(dc, text.Left(mid), left, right, top) <= height)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Moves the cut back behind the last blank: for "oil filter" with 7 fitting, the blank at 3
    // gives 4, so "filter" starts the next part. A word with no blank before it is cut in the
    // middle.
    if (lo > 0 && lo < text.GetLength()) {
        int blank = text.Left(lo).ReverseFind(_T(' '));
        if (blank > 0)
            lo = blank + 1;
    }
    return lo;
}

// At least one word (or character) of a text that never fits anywhere.
int ForcedCount(const CString& text) {
    // "oil filter" gives 4, a text without blanks 1. The result is 0 for an empty text alone, so a
    // caller that cuts this much off always gets further.
    int blank = text.Find(_T(' '));
    return blank > 0 ? blank + 1 : (text.IsEmpty() ? 0 : 1);
}

} // namespace

// Falls back to the application's settings because m_pSettings may not be set before
// OnBeginPrinting.
bool CKelvarinView::IsDetailed() const {
    return SettingOn(m_pSettings ? m_pSettings : GetAppSettings(), "Print Mode Detailed") != FALSE;
}

void CKelvarinView::OnFilePrintCommand() {
    RunPrint(FALSE);
}

void CKelvarinView::OnFilePrintDirectCommand() {
    RunPrint(TRUE);
}

void CKelvarinView::OnFilePrint() {
    RunPrint(FALSE);
}

void CKelvarinView::OnFilePrintDirect() {
    RunPrint(TRUE);
}

// A web page prints itself, and its Print takes the opposite flag: TRUE for the normal command,
// FALSE for direct printing. For the report, the preview flag is cleared first because
// OnPreparePrinting and OnPrepareDC read it.
void CKelvarinView::RunPrint(BOOL direct) {
    if (SelectedKind() == kPageWeb) {
        if (IWebSurferPage* web = GetSelectedWebPage())
            web->Print(!direct);
        return;
    }
    CommitROViewer();
    m_bPrintPreview = FALSE;
    CPrintInfo info;
    info.m_bDirect = direct;
    info.m_pTargetDC = m_pPrintTarget;
    PrintJob(info);
}

void CKelvarinView::OnFilePrintPreview() {
    CommitROViewer();
    // Both flags are set before the preview starts, since the printing methods read
    // m_bPrintPreview while it is being set up.
    m_bPrintPreview = TRUE;
    if (m_pDiagnosticsPage)
        m_pDiagnosticsPage->SetPreviewFlag(TRUE);
    auto state = std::make_unique<CPrintPreviewState>();
    // The preview owns the state once it is up.
    if (DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CKVWPreviewView),
                       state.get())) {
        state.release();
    } else {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        state.reset();
        // These are the same resets as in OnEndPrintPreview; keep the two in step.
        m_bPrintPreview = FALSE;
        if (m_pDiagnosticsPage)
            m_pDiagnosticsPage->SetPreviewFlag(FALSE);
        if (m_pDiagnosticsWnd && m_pDiagnosticsWnd->m_hWnd)
            m_pDiagnosticsWnd->PostMessage(WM_SETFOCUS);
    }
}

void CKelvarinView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) {
    CView::OnEndPrintPreview(dc, info, point, view);
    m_bPrintPreview = FALSE;
    if (m_pDiagnosticsPage)
        m_pDiagnosticsPage->SetPreviewFlag(FALSE);
    // Posted, so the page takes the focus after the closing of the preview has finished.
    if (m_pDiagnosticsWnd && m_pDiagnosticsWnd->m_hWnd)
        m_pDiagnosticsWnd->PostMessage(WM_SETFOCUS);
}

BOOL CKelvarinView::OnPreparePrinting(CPrintInfo* info) {
    if (m_bPrintPreview || info->m_bPreview) {
        info->SetMinPage(1);
        // The number of pages isn't known before the first page is laid out. A preview starts with
        // one, and OnPrint raises the maximum as more are needed.
        info->SetMaxPage(1);
    } else {
        info->SetMinPage(1);
        // The print dialog can't offer a page range, as no page count exists yet.
        info->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
    }
    if (!info->m_pTargetDC && m_pPrintTarget)
        info->m_pTargetDC = m_pPrintTarget;
    bool diagnostics = SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage;
    if (diagnostics)
        m_pDiagnosticsPage->PreparePrinting(info);
    if (!DoPreparePrinting(info)) {
        // PreparePrinting has already run on the diagnostics page, so a cancelled dialog needs the
        // matching EndPrinting here.
        if (diagnostics)
            m_pDiagnosticsPage->EndPrinting();
        return FALSE;
    }
    return TRUE;
}

void CKelvarinView::OnBeginPrinting(CDC* dc, CPrintInfo*) {
    m_pSettings = GetAppSettings();
    // OnPrepareDC copies this flag into m_bContinuePrinting before the first OnPrint. If it were
    // FALSE, the job would end without a page.
    m_bMorePages = TRUE;
    m_bFirstPage = TRUE;
    m_bPaginated = FALSE;
    m_nLastPage = -1;
    m_printTime = COleDateTime::GetCurrentTime();

    int margin = GetPrintMarginTwips();
    // Turns device pixels into twips, 1440 to the inch: 5100 pixels at 600 dpi give 12240.
    int width = ::MulDiv(dc->GetDeviceCaps(HORZRES), 1440, dc->GetDeviceCaps(LOGPIXELSX));
    int height = ::MulDiv(dc->GetDeviceCaps(VERTRES), 1440, dc->GetDeviceCaps(LOGPIXELSY));
    // In MM_TWIPS y falls down the page, so top and bottom are negative. A margin of 720 on a page
    // 15840 high gives a top of -720 and a bottom of -15120.
    m_rectPage.SetRect(margin, -margin, width - margin, margin - height);
    m_rectContent = m_rectPage;
    // In detailed mode the left third holds the labels: a page rectangle from 720 to 11520 puts
    // the values at 4320.
    if (IsDetailed())
        m_rectContent.left += m_rectContent.Width() / 3;

    LOGFONT lf{};
    // The fonts of the previous job are still here, as OnEndPrinting keeps them, and a CFont must
    // be empty before a new font is created in it.
    m_sectionFont.DeleteObject();
    m_labelFont.DeleteObject();
    m_bodyFont.DeleteObject();
    FillReportSectionFont(lf);
    m_sectionFont.CreateFontIndirect(&lf);
    lf = LOGFONT{};
    FillReportBoldFont(lf);
    m_labelFont.CreateFontIndirect(&lf);
    lf = LOGFONT{};
    FillPrintBodyFont(lf);
    m_bodyFont.CreateFontIndirect(&lf);
    CollectSections();
}

// The map keeps pointers to the document's own sections, so these must stay in place until
// OnEndPrinting clears it. Everything is emptied before the document is looked up, so a document
// of another kind leaves no old content.
void CKelvarinView::CollectSections() {
    m_printSections.clear();
    m_pageChunks.clear();
    m_shopText.Empty();
    m_shopTextLines.Empty();
    auto* source = dynamic_cast<IRepairOrderDocument*>(GetDocument());
    if (!source)
        return;
    for (const ROWSection* section : source->GetSections()) {
        // Keeps the type within kPrintSettings, which is indexed with it below.
        if (!section || section->type < 0 || section->type > 8)
            continue;
        // The shop text is gathered before the print setting is tested, and OnPrint tests that
        // setting itself. A second shop section is used if the first had no text.
        if (section->type == kShopSection && m_shopText.IsEmpty()) {
            for (const ROWItem& item : section->items) {
                if (item.description.IsEmpty())
                    continue;
                if (!m_shopText.IsEmpty()) {
                    m_shopText += _T(" ");
                    m_shopTextLines += _T("\n");
                }
                m_shopText += item.description;
                m_shopTextLines += item.description;
            }
        }
        if (!SettingOn(m_pSettings, kPrintSettings[section->type].print))
            continue;
        m_printSections.emplace(section->type, section); // the first of a type stays
    }
}

void CKelvarinView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    if (!info)
        return;
    dc->SetMapMode(MM_TWIPS);
    // A preview always continues here; its end comes from the maximum page that OnPrint sets.
    info->m_bContinuePrinting = m_bMorePages || m_bPrintPreview || info->m_bPreview;
}

CRect CKelvarinView::ValuesColumn() const {
    return CRect(m_rectContent.left, 0, m_rectPage.right, 0);
}

// Header, shop text and footer come first because they fix the space left for the sections. Only
// then can the report be paginated and this page's part drawn.
void CKelvarinView::OnPrint(CDC* dc, CPrintInfo* info) {
    int page = static_cast<int>(info->m_nCurPage);
    m_bMorePages = FALSE;
    int spacing = GetPrintSpacingTwips();

    int y = DrawReportPageHeader(dc, m_rectPage, m_printTime, CString());
    if (SettingOn(m_pSettings, "Print Shop Info") && !m_shopText.IsEmpty()) {
        CFont* old = dc->SelectObject(&m_bodyFont);
        CRect shop(m_rectPage.left, y, m_rectPage.right, m_rectPage.bottom);
        CalcWrappedTextRect(dc, m_shopText, shop);
        // Measuring works on the same rectangle, so the full width is put back; DT_CENTER then
        // centres the text on the page.
        shop.left = m_rectPage.left;
        shop.right = m_rectPage.right;
        dc->DrawText(m_shopText, &shop, DT_CENTER | DT_WORDBREAK);
        y = shop.bottom;
        dc->SelectObject(old);
    }
    // The content top is taken from the first page printed and used for all of them, so Paginate
    // can work with one height.
    if (m_bFirstPage) {
        m_nContentTop = y - spacing;
        m_bFirstPage = FALSE;
    }
    int footerTop = DrawReportPageFooter(dc, m_rectPage, page);
    m_rectContent.top = m_nContentTop;
    m_rectContent.bottom = footerTop + spacing;

    // Pagination waits until here because it needs the content top and the footer's position. It
    // runs once per job.
    if (!m_bPaginated)
        Paginate(dc);
    int below = DrawPageChunks(dc, page);

    if (page < m_nLastPage) {
        // The diagnostics records start only after the last section page, in the space below its
        // last chunk. On later pages there are no chunks, so DrawPageChunks returns the content
        // top and the records get the whole height.
        m_bMorePages = TRUE;
    } else if (SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage) {
        CRect rest(m_rectPage.left, below, m_rectPage.right, m_rectContent.bottom);
        bool pageEmpty = m_pageChunks.count(page) == 0;
        if (m_pDiagnosticsPage->PrintRecords(dc, info, rest, pageEmpty))
            m_bMorePages = TRUE;
    }
    // A report never runs away, whatever its texts or its records ask for.
    if (page >= kMaxReportPages)
        m_bMorePages = FALSE;
    // Example: on page 1 with a maximum of 1 and more to print, the maximum becomes 2.
    if (m_bMorePages && info->m_nCurPage == info->GetMaxPage())
        info->SetMaxPage(info->GetMaxPage() + 1);
}

// Works out which text goes on which page without drawing the values. Fonts, widths and row
// heights must match those in DrawPageChunks, or the drawn text won't end where this method
// expects it to.
void CKelvarinView::Paginate(CDC* dc) {
    m_bPaginated = TRUE;
    m_pageChunks.clear();
    int spacing = GetPrintSpacingTwips();
    int top = m_nContentTop, bottom = m_rectContent.bottom;
    int page = 1, y = top;
    bool detailedSetting = IsDetailed();
    auto newPage = [&] {
        ++page;
        y = top;
    };

    for (int type : kBodyOrder) {
        auto found = m_printSections.find(type);
        if (found == m_printSections.end())
            continue;
        const ROWSection& section = *found->second;
        // Lower on the page means a smaller y: with a bottom of -15000, a spacing of 120 and y at
        // -14900, the result -15020 is past the end and a new page begins.
        if (y - spacing < bottom)
            newPage();
        // The caption must fit below the running position; on a fresh page
        // it goes there whatever its height, so the report moves on.
        int captionBelow = DrawReportSectionHeader(dc, m_rectPage.left, y, m_rectPage.right, bottom,
                                                   section.GetCaption(), FALSE);
        if (captionBelow < bottom && y != top) {
            newPage();
            captionBelow = DrawReportSectionHeader(dc, m_rectPage.left, y, m_rectPage.right, bottom,
                                                   section.GetCaption(), FALSE);
        }
        PageChunk chunk;
        chunk.caption = section.GetCaption();
        chunk.type = type;
        chunk.page = page;
        y = captionBelow;

        // The RO notes are set as one paragraph across the full width even in detailed mode.
        bool detailed = detailedSetting && type != kRONotesSection;
        std::vector<std::pair<CString, CString>> lines;
        if (detailed) {
            for (const ROWItem& item : section.items)
                if (!item.name.IsEmpty() && !item.description.IsEmpty())
                    lines.emplace_back(item.name, item.description);
        } else {
            CString paragraph;
            for (const ROWItem& item : section.items)
                if (!item.name.IsEmpty() && !item.description.IsEmpty())
                    paragraph += item.description + _T(" ");
            if (!paragraph.IsEmpty())
                lines.emplace_back(CString(), paragraph);
        }
        int left = detailed ? m_rectContent.left : m_rectPage.left;
        CFont* old = dc->SelectObject(&m_labelFont);
        int labelHeight = detailed ? LineHeight(dc) : 0;
        dc->SelectObject(&m_bodyFont);
        for (auto& line : lines) {
            CString label = line.first, value = line.second;
            while (!value.IsEmpty()) {
                int room = y - bottom;
                int fits = room > 0 ? FittingCount(dc, value, left, m_rectPage.right, y, room) : 0;
                // Without this, a value that fits on no page would move on from page to page until
                // kMaxReportPages.
                if (fits == 0 && y == captionBelow && chunk.values.empty()) {
                    // Nothing fits right under a caption on a fresh page: go on anyway.
                    fits = ForcedCount(value);
                }
                if (fits > 0) {
                    CString part = value.Left(fits);
                    if (detailed)
                        chunk.labels.push_back(label);
                    chunk.values.push_back(part);
                    int height = WrappedHeight(dc, part, left, m_rectPage.right, y);
                    // A row is as high as the taller of its label and value, so a short value
                    // can't pull the next label upwards.
                    y -= height > labelHeight ? height : labelHeight;
                    value = value.Mid(fits);
                    label.Empty(); // the rest continues under a blank label
                }
                if (value.IsEmpty())
                    break;
                // The rest continues on the next page under the same caption.
                m_pageChunks.emplace(chunk.page, chunk);
                if (page >= kMaxReportPages) {
                    // At the page limit the rest of the text is dropped. The chunk is emptied
                    // because it was stored just above and must not be stored again after the
                    // loop.
                    value.Empty();
                    chunk = PageChunk{};
                    break;
                }
                newPage();
                chunk = PageChunk{};
                chunk.caption = section.GetCaption();
                chunk.type = type;
                chunk.page = page;
                y = DrawReportSectionHeader(dc, m_rectPage.left, y, m_rectPage.right, bottom,
                                            chunk.caption, FALSE);
                captionBelow = y;
            }
        }
        dc->SelectObject(old);
        // A section without printable items still gets its caption, if it has one.
        if (!chunk.caption.IsEmpty() || !chunk.values.empty())
            m_pageChunks.emplace(chunk.page, chunk);
        y -= spacing;
        if (page >= kMaxReportPages)
            break;
    }
    // This is 1 when there are no sections, so page 1 still gets its header and footer and then
    // any records.
    m_nLastPage = page;
}

int CKelvarinView::DrawPageChunks(CDC* dc, int page) {
    int spacing = GetPrintSpacingTwips();
    int indent = GetPrintIndentTwips();
    int y = m_nContentTop;
    int bottom = m_rectContent.bottom;
    // Chunks of one page come back in the order they were stored, which is the order of
    // kBodyOrder.
    for (auto range = m_pageChunks.equal_range(page); range.first != range.second; ++range.first) {
        const PageChunk& chunk = range.first->second;
        y = DrawReportSectionHeader(dc, m_rectPage.left, y, m_rectPage.right, bottom, chunk.caption,
                                    TRUE);
        // Labels and values are added in pairs in detailed mode, so index i is valid in both; a
        // paragraph chunk has no labels at all.
        bool detailed = !chunk.labels.empty();
        CFont* old = dc->SelectObject(&m_bodyFont);
        for (size_t i = 0; i < chunk.values.size(); ++i) {
            int labelHeight = 0;
            if (detailed) {
                dc->SelectObject(&m_labelFont);
                labelHeight = LineHeight(dc);
                // The label ends one indent before the values column and is drawn on one line, so
                // a long one is cut off there.
                CRect label(m_rectPage.left, y, m_rectContent.left - indent, y - labelHeight);
                dc->DrawText(chunk.labels[i], &label, DT_SINGLELINE | DT_NOPREFIX);
                dc->SelectObject(&m_bodyFont);
            }
            int left = detailed ? m_rectContent.left : m_rectPage.left;
            int height = WrappedHeight(dc, chunk.values[i], left, m_rectPage.right, y);
            CRect value(left, y, m_rectPage.right, y - height);
            dc->DrawText(chunk.values[i], &value, DT_WORDBREAK | DT_NOPREFIX);
            y -= height > labelHeight ? height : labelHeight;
        }
        dc->SelectObject(old);
        y -= spacing;
    }
    // The spacing after the last chunk is already taken off, so the records that OnPrint places
    // here keep their distance.
    return y;
}

void CKelvarinView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_bFirstPage = TRUE;
    m_bMorePages = FALSE;
    // Drops the pointers into the document, which may change its sections once the job is over.
    m_printSections.clear();
    m_pageChunks.clear();
    if (SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage)
        m_pDiagnosticsPage->EndPrinting();
}
