/*
 * Prints, exports and copies the result of a control hosted in a form view, through COM interfaces
 * queried from that control. m_toolbar and m_export are cached until ForgetControlInterfaces,
 * while m_print lives for one print run. A run goes from OnPreparePrinting, which calls
 * BeginPrint, through OnPrepareDC and OnPrint for the pages to OnEndPrinting, which calls
 * EndPrint; m_bMorePages carries one page's answer to the next. File export and copying both work
 * between BeginExport and EndExport and pick their formats from the list the control offers.
 */
#include "CLiveView.h"

#include "ExportedPicture.h"

#include "ComponentCallError.h"
#include "LiveViewChildFrame.h"
#include "ReportPageLayout.h"
#include "VerticalToolbarSink.h"
#include "LiveViewsFrame.h"
#include "areas/kelvarin_ids.h"

#include "shell/KVWPreviewView.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "pages/RecordExport.h"
#include "pages/RecordKinds.h"
#include "shell/ShellStrings.h"
#include "style/ReportDrawing.h"
#include "style/StylePresets.h"

#include "kvcom/SafeArrayRead.h"
#include "kvcom/TextConversion.h"
#include "kvcom/Variant.h"
#include "kvui/CPreviewView.h"

#include "DiagnosticContract.h"

#include <memory>
#include <string>

namespace {

// The most pages a print run offers before the control says where it ends.
constexpr UINT kMaxPrintPages = 99;

void Warn(const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Which kinds the control's format list offers; FALSE for a list the host
// cannot use (no list, empty, or a code outside 1 to 6).
struct OfferedFormats {
    bool bitmap = false, text = false, tsv = false, csv = false;
};

bool ReadOfferedFormats(const VARIANT& list, OfferedFormats& offered) {
    std::vector<LONG> codes;
    // The type is checked first because parray has a meaning only in an array variant.
    if (list.vt != (VT_ARRAY | VT_I4) ||
        FAILED(kvcom::ReadSafeArray(list.parray, {VT_I4}, codes)) || codes.empty())
        return false;
    for (const LONG code : codes) {
        switch (code) {
        case kExportImage:
            offered.bitmap = true;
            break;
        case kExportText:
            offered.text = true;
            break;
        case kExportTsv:
        // The selection codes count as the same kind: a list of kExportTsvSelection and kExportCsv
        // sets tsv and csv.
        case kExportTsvSelection:
            offered.tsv = true;
            break;
        case kExportCsv:
        case kExportCsvSelection:
            offered.csv = true;
            break;
        default:
            // One unknown code rejects the whole list. Flags set by earlier codes stay set, so
            // offered may be used only when the result is true.
            return false;
        }
    }
    return true;
}

// Whether a format list holds any code but 0 (0 alone: nothing to export).
bool HasNonzeroCode(const VARIANT& list) {
    // Unknown codes count here, unlike in ReadOfferedFormats: {0} gives false and {0, 3} true, and
    // {9} gives true although copying would refuse that list. An empty or unreadable list gives
    // false.
    std::vector<LONG> codes;
    if (list.vt != (VT_ARRAY | VT_I4) || FAILED(kvcom::ReadSafeArray(list.parray, {VT_I4}, codes)))
        return false;
    for (const LONG code : codes)
        if (code != 0)
            return true;
    return false;
}

// Export in format; the result stays empty when the call fails.
kvcom::unique_variant ExportAs(IDiagnosticExport* exporter, long format) {
    kvcom::unique_variant result;
    if (FAILED(exporter->Export(format, result.get())))
        result.reset();
    return result;
}

} // namespace

CLiveView::CLiveView(UINT templateId) : CFormView(templateId), m_pSettings(GetAppSettings()) {
    MapCommand(ID_FILE_PRINT, &CLiveView::OnFilePrintCommand);
    MapCommand(ID_FILE_PRINT_DIRECT, &CLiveView::OnFilePrintDirectCommand);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CLiveView::OnFilePrintPreviewCommand);
    MapCommand(ID_EXPORT_RECORD, &CLiveView::OnFileExport);
    MapCommand(ID_EDIT_COPY, &CLiveView::OnEditCopy);
    MapUpdate(ID_FILE_PRINT, &CLiveView::OnUpdatePrint);
    MapUpdate(ID_FILE_PRINT_DIRECT, &CLiveView::OnUpdatePrint);
    MapUpdate(ID_FILE_PRINT_PREVIEW, &CLiveView::OnUpdatePrint);
    MapUpdate(ID_EXPORT_RECORD, &CLiveView::OnUpdateExport);
    MapUpdate(ID_EDIT_COPY, &CLiveView::OnUpdateExport);
}

CLiveView::~CLiveView() {
    // After OnDestroy the pointers are already null and this does nothing; it matters for a view
    // that ends without that call.
    ForgetControlInterfaces();
}

long CLiveView::SetToolbarState(long state) {
    if (!m_toolbar) {
        IUnknown* control = GetControlUnknown();
        // A failed query leaves m_toolbar null, so the caller gets 0 and the next call asks the
        // control again.
        if (!control || FAILED(control->QueryInterface(IID_IVerticalToolbar,
                                                       reinterpret_cast<void**>(&m_toolbar))))
            m_toolbar = nullptr;
    }
    if (!m_toolbar)
        return 0;
    return m_toolbar->SetState(state);
}

void CLiveView::ForgetControlInterfaces() {
    if (m_toolbar) {
        m_toolbar->Release();
        m_toolbar = nullptr;
    }
    if (m_export) {
        m_export->Release();
        m_export = nullptr;
    }
    DropPrintInterface();
    if (m_toolbarSource) {
        // Unadvise needs the same sink pointer and the same FALSE as the advise call. The
        // connection holds no counted reference to the sink, so m_toolbarSink may be destroyed
        // only after the connection is cut.
        AfxConnectionUnadvise(m_toolbarSource, DIID_IVerticalToolbarEvents,
                              m_toolbarSink->GetIDispatch(FALSE), FALSE, m_toolbarCookie);
        m_toolbarSource->Release();
        m_toolbarSource = nullptr;
        m_toolbarCookie = 0;
    }
    m_toolbarSink.reset();
}

BOOL CLiveView::ConnectToolbarEvents(IUnknown* control, BOOL applyState) {
    if (!control)
        return FALSE;
    // A second advise would deliver the events twice. The state is not applied again in this case
    // either, even with applyState set.
    if (m_toolbarSource)
        return TRUE;
    auto sink = std::make_unique<CVerticalToolbarSink>(this);
    DWORD cookie = 0;
    // A control without the tool bar's events is simply not mirrored.
    const BOOL advised = AfxConnectionAdvise(control, DIID_IVerticalToolbarEvents,
                                             sink->GetIDispatch(FALSE), FALSE, &cookie);
    if (advised) {
        // The sink moves into the member only after a successful advise; a refused one is deleted
        // on return. The source is counted so that it still exists for the unadvise.
        m_toolbarSink = std::move(sink);
        m_toolbarCookie = cookie;
        m_toolbarSource = control;
        m_toolbarSource->AddRef();
    }
    if (!applyState)
        return advised;
    // A view made from a template has its main frame through its frame.
    ILiveViewsFrame* main = m_pMainFrame;
    if (!main)
        if (auto* frame = dynamic_cast<CLiveViewChildFrame*>(GetParentFrame()))
            main = frame->m_pMainFrame;
    // The state is applied even when the events were refused, since SetToolbarState goes through a
    // separate interface.
    if (main)
        SetToolbarState(main->GetVerticalToolbarState());
    return advised;
}

void CLiveView::DropPrintInterface() {
    // This only releases the interface. After a successful BeginPrint the caller has to call
    // EndPrint first.
    if (m_print) {
        m_print->Release();
        m_print = nullptr;
    }
}

void CLiveView::OnDestroy() {
    // The control goes with the view's window: the cached interfaces too.
    ForgetControlInterfaces();
    CFormView::OnDestroy();
}

void CLiveView::OnSize(UINT type, int cx, int cy) {
    CFormView::OnSize(type, cx, cy);
    // The message takes the lower two thirds: with cy at 300 it starts at 100 and is 200 high.
    // ShowControlMissing uses the same split for the first placement, so the two must change
    // together.
    if (m_missing.m_hWnd)
        m_missing.MoveWindow(0, cy / 3, cx, cy - cy / 3, TRUE);
}

void CLiveView::ShowControlMissing(UINT textId) {
    const CString text = LoadText(textId);
    CRect client;
    GetClientRect(&client);
    const RECT area{0, client.Height() / 3, client.Width(), client.Height()};
    // The static control is created once and reused, which is why the text is set again below for
    // a later call with another textId.
    if (!m_missing.m_hWnd &&
        !m_missing.Create(text, WS_VISIBLE | SS_CENTER | SS_NOPREFIX, area, this))
        return;
    m_missing.SetWindowText(text);
    m_missing.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                          TRUE);
    m_missing.ShowWindow(SW_SHOW);
}

// --- printing

void CLiveView::OnUpdatePrint(CCmdUI* ui) {
    ui->Enable(IsPrintReady());
}

void CLiveView::OnFilePrintCommand() {
    m_bPreview = FALSE;
    RunPrint(FALSE);
}

void CLiveView::OnFilePrintDirectCommand() {
    RunPrint(TRUE);
}

void CLiveView::RunPrint(BOOL direct) {
    RunReportPrint(this, direct, m_pPrintTarget);
}

void CLiveView::OnFilePrintPreviewCommand() {
    // Set before the start because OnPrepareDC hands the flag on while pages are prepared; it is
    // taken back when the preview does not start.
    m_bPreview = TRUE;
    if (!StartReportPreview(this))
        m_bPreview = FALSE;
}

BOOL CLiveView::OnPreparePrinting(CPrintInfo* info) {
    if (!info)
        return FALSE;
    // The number of pages is unknown until the control has drawn them. Preview therefore starts
    // with one page and grows in OnPrint, while printing starts with a high limit and has the page
    // range choice in the dialog disabled.
    if (info->m_bPreview) {
        info->SetMinPage(1);
        info->SetMaxPage(1);
    } else {
        info->SetMinPage(1);
        info->SetMaxPage(kMaxPrintPages);
        info->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
    }
    DropPrintInterface();
    if (IUnknown* control = GetControlUnknown()) {
        if (FAILED(
                control->QueryInterface(IID_IDiagnosticPrint, reinterpret_cast<void**>(&m_print))))
            m_print = nullptr;
    }
    // A control without the print interface does not stop the run: OnPrint then draws the page
    // layout and the caption, and ends after that page.
    if (m_print) {
        const HRESULT hr = m_print->BeginPrint();
        if (FAILED(hr)) {
            DropPrintInterface();
            ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticPrint));
            return FALSE;
        }
    }
    // BeginPrint has already succeeded here, so a cancelled or failed dialog must be matched by
    // EndPrint at once; returning FALSE means that OnEndPrinting will not do it.
    if (!DoPreparePrinting(info)) {
        if (m_print)
            m_print->EndPrint();
        DropPrintInterface();
        return FALSE;
    }
    return TRUE;
}

void CLiveView::OnBeginPrinting(CDC* dc, CPrintInfo*) {
    // Starts as TRUE because OnPrepareDC passes the flag on before page 1, when no page has been
    // able to report a following one.
    m_bMorePages = TRUE;
    m_layout.Begin(dc);
    m_caption = LoadText(IDS_DIAGNOSTIC_RESULT);
    m_shopHeader = ReportShopText(m_pSettings, false);
}

void CLiveView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CFormView::OnPrepareDC(dc, info);
    // Keeps the preview's page count in step with the maximum that OnPrint raises as pages turn
    // up.
    if (PrepareReportDC(dc, info, m_bPreview, m_bMorePages) && info->m_bContinuePrinting)
        info->m_nNumPreviewPages = info->GetMaxPage();
}

void CLiveView::OnPrint(CDC* dc, CPrintInfo* info) {
    // Cleared before anything else, so a missing print interface leaves no further page announced.
    // PrintControlPage sets it again when the control has more to print.
    m_bMorePages = FALSE;
    int contentTop = 0, contentBottom = 0;
    m_layout.DrawPage(dc, static_cast<int>(info->m_nCurPage), m_shopHeader, contentTop,
                      contentBottom);
    const CRect& page = m_layout.Page();
    const int freeTop = DrawReportSectionHeader(dc, page.left, contentTop, page.right,
                                                contentBottom, m_caption, TRUE);
    if (!m_print)
        return;
    // The control gets the part of the page below the caption and above the end of the content
    // area.
    const CRect space(page.left, freeTop, page.right, contentBottom);
    if (FAILED(PrintControlPage(m_print, dc, info->m_nCurPage, space, m_bMorePages))) {
        // The run ends at the failing page; the user has heard why.
        info->m_bContinuePrinting = FALSE;
        return;
    }
    // Grows the run by one page, and only from its last page: in preview page 1 raises the maximum
    // from 1 to 2, page 2 from 2 to 3. Drawing page 1 again later changes nothing. In printing
    // this first happens at page 99.
    if (m_bMorePages && info->m_nCurPage == info->GetMaxPage())
        info->SetMaxPage(info->GetMaxPage() + 1);
}

void CLiveView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_bMorePages = FALSE;
    m_bPreview = FALSE;
    if (!m_print)
        return;
    // The result is kept so that the interface is released on success and failure alike, before
    // any error is shown.
    const HRESULT hr = m_print->EndPrint();
    DropPrintInterface();
    if (FAILED(hr))
        ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticPrint));
}

// --- export and copy

IDiagnosticExport* CLiveView::ExportInterface() {
    if (!m_export) {
        IUnknown* control = GetControlUnknown();
        if (!control || FAILED(control->QueryInterface(IID_IDiagnosticExport,
                                                       reinterpret_cast<void**>(&m_export))))
            m_export = nullptr;
    }
    return m_export;
}

BOOL CLiveView::CanExport() {
    // Asked at each update of the export and copy commands, because the offered list may change
    // while the cached interface stays the same. No BeginExport is made for this query.
    IDiagnosticExport* exporter = ExportInterface();
    if (!exporter)
        return FALSE;
    kvcom::unique_variant list;
    if (FAILED(exporter->GetExportFormats(list.get())))
        return FALSE;
    return HasNonzeroCode(*list.get()) ? TRUE : FALSE;
}

void CLiveView::OnUpdateExport(CCmdUI* ui) {
    ui->Enable(CanExport());
}

void CLiveView::OnFileExport() {
    IDiagnosticExport* exporter = ExportInterface();
    // A failed BeginExport leaves without EndExport. Once it has succeeded, a failed list, an
    // unusable type and a cancelled dialog all run on to the EndExport below.
    if (!exporter || FAILED(exporter->BeginExport()))
        return;
    kvcom::unique_variant list;
    if (SUCCEEDED(exporter->GetExportFormats(list.get()))) {
        // The export dialog chooses the file and its type; the file's
        // extension stands for the type until it is there.
        const int fileType = DecodeExportFormats(*list.get());
        if (fileType) {
            // With the extension csv the filter becomes "*.csv|*.csv||": the pattern serves as its
            // own description, and the double bar ends the list.
            CString filter = "*." + GetFileTypeExtension(fileType);
            CFileDialog dialog(FALSE, GetFileTypeExtension(fileType), nullptr,
                               OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter + "|" + filter + "||",
                               this);
            if (dialog.DoModal() == IDOK)
                ExportToPath(dialog.GetPathName(), fileType, FALSE);
        }
    }
    const HRESULT hr = exporter->EndExport();
    if (FAILED(hr))
        ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticExport));
}

BOOL CLiveView::ExportToPath(const CString& path, int fileType, BOOL allFrames) {
    // Expects the caller to have called BeginExport and to call EndExport afterwards, as
    // OnFileExport does. A file type without an export format gives FALSE with no message; the
    // later failures warn the user here.
    IDiagnosticExport* exporter = ExportInterface();
    const int format = GetExportFormatForFileType(fileType, allFrames);
    if (!exporter || !format)
        return FALSE;
    if (format != kExportImage) {
        CFile file;
        CFileException error;
        // The file is opened before the control is asked for data, so a path that cannot be
        // written is reported without waiting for the export. An existing file is emptied by
        // modeCreate.
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive,
                       &error)) {
            Warn(LoadText(IDS_EXPORT_CREATE_FAILED) + "  " + GetFileErrorText(error));
            return FALSE;
        }
        CWaitCursor wait;
        kvcom::unique_variant result = ExportAs(exporter, format);
        std::string text;
        if (!ExportedText(*result.get(), text)) {
            // Abort closes the file without throwing, unlike Close, so the warning is reached.
            file.Abort();
            Warn(LoadText(IDS_EXPORT_CONTROL_ERROR));
            return FALSE;
        }
        try {
            // An empty text is a valid result: nothing is written and an empty file is left. Close
            // stays inside the try because it can also report a write error.
            if (!text.empty())
                file.Write(text.data(), static_cast<UINT>(text.size()));
            file.Close();
        } catch (const CFileException&) {
            // The framework's file errors come by value.
            file.Abort();
            Warn(LoadText(IDS_EXPORT_CREATE_FAILED) + "  " + LoadText(IDS_KV_FILE_ERROR_HARD_IO));
            return FALSE;
        }
        return TRUE;
    }
    CWaitCursor wait;
    kvcom::unique_variant result = ExportAs(exporter, kExportImage);
    // The picture arrives as a memory handle in a 32-bit integer. A failed export leaves the
    // variant empty, so the type is tested before the value is read.
    if (result->vt != VT_I4 || result->lVal == 0) {
        Warn(LoadText(IDS_EXPORT_CONTROL_ERROR));
        return FALSE;
    }
    CExportedDib dib(reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(result->lVal)));
    return SaveDIBWithImagingKit(dib.block(), path, this) ? TRUE : FALSE;
}

void CLiveView::OnEditCopy() {
    CopyToClipboard();
}

namespace {
// What this process put on the OLE clipboard goes first, then everything else.
void EmptyTheClipboard(HWND owner) {
    ::OleSetClipboard(nullptr);
    // When another window holds the clipboard open this step is skipped without a retry.
    if (::OpenClipboard(owner)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}
} // namespace

void CLiveView::CopyToClipboard() {
    // Emptied before the control is asked, so a copy that fails does not leave older content
    // looking like the new result.
    EmptyTheClipboard(m_hWnd);
    IDiagnosticExport* exporter = ExportInterface();
    if (!exporter || FAILED(exporter->BeginExport()))
        return;
    CWaitCursor wait;
    kvcom::unique_variant list;
    OfferedFormats offered;
    const bool usable = SUCCEEDED(exporter->GetExportFormats(list.get())) &&
                        ReadOfferedFormats(*list.get(), offered);
    if (usable && (offered.bitmap || offered.text || offered.tsv || offered.csv)) {
        auto source = std::make_unique<COleDataSource>();
        BOOL ok = TRUE;
        std::string text;
        // The richest text kind wins: CSV, then TSV, then plain text. With both CSV and TSV
        // offered, the CSV goes in as CSV and the TSV as plain text; with TSV alone, the same
        // string serves for both formats.
        if (offered.csv) {
            // The temporary variant lives until the end of this condition, long enough for
            // ExportedText to fill text. A failed text export leaves ok TRUE, so a picture can
            // still be copied.
            if (ExportedText(*ExportAs(exporter, kExportCsv).get(), text)) {
                ok = AddCsvToDataSource(source.get(), text.c_str());
                if (ok && offered.tsv && ExportedText(*ExportAs(exporter, kExportTsv).get(), text))
                    ok = AddTextToDataSource(source.get(), text.c_str());
            }
        } else if (offered.tsv) {
            if (ExportedText(*ExportAs(exporter, kExportTsv).get(), text)) {
                ok = AddTsvToDataSource(source.get(), text.c_str());
                if (ok)
                    ok = AddTextToDataSource(source.get(), text.c_str());
            }
        } else if (offered.text) {
            if (ExportedText(*ExportAs(exporter, kExportText).get(), text))
                ok = AddTextToDataSource(source.get(), text.c_str());
        }
        if (ok && offered.bitmap) {
            // An offered picture must succeed: if it does not arrive or cannot be added, ok stays
            // FALSE and the text gathered above is discarded too.
            ok = FALSE;
            kvcom::unique_variant picture = ExportAs(exporter, kExportImage);
            if (picture->vt == VT_I4 && picture->lVal != 0) {
                CExportedDib dib(reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(picture->lVal)));
                ok = AddMetafileToDataSource(source.get(), dib.data(), dib.size(), this);
                if (ok)
                    ok = AddBitmapToDataSource(source.get(), dib.data(), dib.size());
            }
        }
        // An empty source is possible with ok still TRUE, when the text export failed and no
        // picture was offered.
        if (ok && !source->IsEmpty()) {
            // The clipboard takes the source over, or it is deleted when refused.
            source.release()->SetClipboard();
        } else {
            source.reset();
            EmptyTheClipboard(m_hWnd);
        }
    }
    // Reached for usable and unusable lists alike, to match the BeginExport above.
    const HRESULT hr = exporter->EndExport();
    if (FAILED(hr))
        ReportComponentCallError(CComponentCallError(hr, IID_IDiagnosticExport));
}
