/*
 * Carries record and note content to the clipboard or into files, and a clipboard picture into a
 * new record. Work on the selected record runs in a bracket: BeginExport, the format list, one
 * Export for each format wanted, then EndExport, which must follow a successful BeginExport. Text
 * comes through ExportText, a picture as a global memory handle inside a VT_I4 variant. A copy
 * gathers its formats in a COleDataSource and hands it over only when they all succeeded. Batch
 * files are written afterwards from the export items that the threads object holds.
 */
#include "RecordTransfer.h"

#include "ExportedPicture.h"

#include "DiagnosticsImport.h"
#include "DiagnosticsInfo.h"
#include "ExportFolder.h"
#include "documents/ViewerControls.h"

#include "../documents/ExportDlg.h"
#include "areas/kelvarin_ids.h"
#include "../shell/PathFunctions.h"
#include "../pages/RecordExport.h"
#include "../pages/RecordKinds.h"
#include "../shell/ShellStrings.h"

#include "DiagnosticContract.h"
#include "KvImageViewer.h"
#include "kvcom/ComPtr.h"
#include "kvcom/SafeArrayRead.h"
#include "kvcom/TextConversion.h"
#include "kvcom/Variant.h"
#include "kvui/COleControlSite.h"
#include "kvui/COleDataSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// How long a copy waits for a clipboard that another program holds open.
constexpr DWORD kClipboardPatienceMs = 1000;

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

void Warn(const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The codes of a format list a copy looks at; a code outside 1 to 6 makes
// the list unusable, a value that is no array of long notes nothing.
struct OfferedCodes {
    bool usable = true;
    // Indexed by the code itself, hence seven places for 1 to 6; place 0 is never set.
    bool code[7] = {};
};

// The list {1, 5} marks places 1 and 5. With {2, 9} place 2 is marked before the 9 clears usable,
// and the mark stays: FillFromRecord refuses such a list, while FillAllFrames and CanCopyAllFrames
// go by the marks alone.
OfferedCodes ReadCodes(const VARIANT& list) {
    OfferedCodes offered;
    if (list.vt != (VT_ARRAY | VT_I4))
        return offered;
    std::vector<LONG> codes;
    const HRESULT hr = kvcom::ReadSafeArray(list.parray, {VT_I4}, codes);
    if (hr == E_INVALIDARG) // not a one-dimensional array of long
        return offered;
    if (FAILED(hr)) {
        offered.usable = false;
        return offered;
    }
    for (LONG value : codes) {
        if (value < 1 || value > 6) {
            offered.usable = false;
            break;
        }
        offered.code[value] = true;
    }
    return offered;
}

// Puts the data source on the clipboard (it takes the creator's reference),
// trying again for a moment while another program holds the clipboard open.
bool PutOnClipboard(COleDataSource* source) {
    // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFFF0 and a
    // present count of 0x10 give 32 ms. With 20 ms of sleep between tries, at most about fifty fit
    // into the wait.
    const DWORD start = ::GetTickCount();
    for (;;) {
        // The count goes from 1 to 2 here and back to 1 in SetClipboard, so the source is still
        // alive for another try.
        source->AddRef(); // SetClipboard lets one reference go either way
        if (source->SetClipboard()) {
            source->Release();
            return true;
        }
        if (::GetTickCount() - start >= kClipboardPatienceMs) {
            // The creator's reference goes here too, so the caller must not touch the source after
            // either result.
            source->Release();
            return false;
        }
        ::Sleep(20);
    }
}

// OLE's data object is let go first, then the clipboard itself is opened and emptied. If another
// program keeps it open for the whole wait, this gives up without telling the caller.
void EmptyTheClipboard(HWND owner) {
    ::OleSetClipboard(nullptr);
    const DWORD start = ::GetTickCount();
    while (!::OpenClipboard(owner)) {
        if (::GetTickCount() - start >= kClipboardPatienceMs)
            return;
        ::Sleep(20);
    }
    ::EmptyClipboard();
    ::CloseClipboard();
}

// The data source a copy fills; deleted unless it was handed over.
struct SourceHolder {
    COleDataSource* source = new COleDataSource();
    ~SourceHolder() {
        if (source)
            source->Release();
    }
    // source is cleared before the call because PutOnClipboard uses up the reference whether it
    // succeeds or not; left set, the destructor would release it a second time. Only one call is
    // possible, as source is null afterwards.
    bool Hand() {
        COleDataSource* handed = source;
        source = nullptr;
        return PutOnClipboard(handed);
    }
};

// The pointer is borrowed: callers query it for the interface they need and do not release it.
IUnknown* ControlOf(HWND window) {
    COleControlSite* site = window ? COleControlSite::FromHandle(window) : nullptr;
    return site ? site->GetControlUnknown() : nullptr;
}

} // namespace

// Owns none of the three, so the page, the list and the note window must outlive the use of this
// object.
CRecordTransfer::CRecordTransfer(CWnd* page, CDiagnosticsInfo& list, HWND notes)
    : m_page(page), m_list(list), m_notes(notes) {}

// ::GetFocus reports the focus of the calling thread, so this has to run on the thread of the
// page's windows. IsChild is needed because the control may hold the focus in an inner window, at
// whatever depth.
bool CRecordTransfer::IsNoteFocused() const {
    if (!m_notes || !::IsWindowVisible(m_notes))
        return false;
    const HWND focus = ::GetFocus();
    return focus && (focus == m_notes || ::IsChild(m_notes, focus));
}

// A row that is not null also means that GetRecordThreads() is not null; the callers rely on this
// and use the threads object without a check of their own.
CDiagnosticsRecordRow* CRecordTransfer::SelectedRow() const {
    if (!m_list.m_hWnd || !m_list.GetRecordThreads())
        return nullptr;
    return m_list.GetRowAt(m_list.GetSelectedRow());
}

bool CRecordTransfer::ReadFormats(CDiagnosticsRecordRow& row, VARIANT* formats) {
    return m_list.GetRecordThreads()->GetExportFormats(row, formats);
}

bool CRecordTransfer::ExportText(CDiagnosticsRecordRow& row, long format, std::string& text) {
    kvcom::unique_variant data;
    return m_list.GetRecordThreads()->Export(row, format, data.put()) &&
           ExportedText(*data.get(), text);
}

// For a record, each failure, from no selected row to a clipboard that stays blocked, ends in
// EmptyTheClipboard, so that a later paste does not bring up older content in place of this
// record.
BOOL CRecordTransfer::Copy() {
    if (IsNoteFocused())
        return CopyNotes();
    CWaitCursor wait;
    CDiagnosticsRecordRow* row = SelectedRow();
    SourceHolder holder;
    if (!row || !FillFromRecord(holder.source, *row)) {
        EmptyTheClipboard(m_page ? m_page->m_hWnd : nullptr);
        return FALSE;
    }
    if (holder.Hand())
        return TRUE;
    EmptyTheClipboard(m_page ? m_page->m_hWnd : nullptr);
    return FALSE;
}

// Asks the note control directly on the calling thread, without the bracket the records need, and
// takes plain text only. Until the text is in the data source, a failure returns with the
// clipboard untouched.
BOOL CRecordTransfer::CopyNotes() {
    kvcom::com_ptr<IDiagnosticExport> exporter;
    IUnknown* control = ControlOf(m_notes);
    if (!control || FAILED(control->QueryInterface(IID_IDiagnosticExport, exporter.put_void())))
        return FALSE;
    CWaitCursor wait;
    kvcom::unique_variant data;
    std::string text;
    if (FAILED(exporter->Export(kExportText, data.put())) || !ExportedText(*data.get(), text))
        return FALSE;
    SourceHolder holder;
    if (!AddTextToDataSource(holder.source, text.c_str()))
        return FALSE;
    return holder.Hand() ? TRUE : FALSE;
}

// Once BeginExport has succeeded, failures only clear ok, so control always reaches the one
// EndExport at the bottom. An early return in between would leave the export open.
bool CRecordTransfer::FillFromRecord(COleDataSource* source, CDiagnosticsRecordRow& row) {
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!threads->BeginExport(row))
        return false;
    kvcom::unique_variant formats;
    OfferedCodes offered;
    if (ReadFormats(row, formats.put()))
        offered = ReadCodes(*formats.get());
    else
        offered.usable = false;
    const bool* code = offered.code;
    // Codes 4 and 6 do not count here: a list of just {4, 6} gives false, and Copy then empties
    // the clipboard.
    bool ok = offered.usable && (code[5] || code[3] || code[2] || code[1]);
    std::string text;
    // One text branch is taken, in the order 5, 3, 2. For {3, 5} the CSV goes in and the TSV
    // export serves as the plain text; for {3} a single TSV export fills both; for {2, 5} the CSV
    // goes in alone and kExportText is not asked for.
    if (ok && code[5]) {
        ok = ExportText(row, kExportCsv, text) && AddCsvToDataSource(source, text.c_str());
        if (ok && code[3])
            ok = ExportText(row, kExportTsv, text) && AddTextToDataSource(source, text.c_str());
    } else if (ok && code[3]) {
        ok = ExportText(row, kExportTsv, text) && AddTsvToDataSource(source, text.c_str()) &&
             AddTextToDataSource(source, text.c_str());
    } else if (ok && code[2]) {
        ok = ExportText(row, kExportText, text) && AddTextToDataSource(source, text.c_str());
    }
    // The picture comes on top of the text, or alone for {1}, where the chain above is passed with
    // ok still true. If it fails, the text already added is lost too, as Copy drops the whole
    // source.
    if (ok && code[1]) {
        kvcom::unique_variant data;
        // lVal carries an HGLOBAL, and 0 means no picture. Clearing a VT_I4 variant frees no
        // memory, so the block does not depend on the lifetime of data.
        ok = threads->Export(row, kExportImage, data.put()) && data.get()->vt == VT_I4 &&
             data.get()->lVal != 0;
        if (ok) {
            CExportedDib dib(reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(data.get()->lVal)));
            ok = dib.data() && AddMetafileToDataSource(source, dib.data(), dib.size(), m_page) &&
                 AddBitmapToDataSource(source, dib.data(), dib.size());
        }
    }
    threads->EndExport(row);
    return ok;
}

// Works for records only. Unlike in Copy, a missing row or a failed fill leaves the clipboard as
// it was.
BOOL CRecordTransfer::CopyAllFrames() {
    if (IsNoteFocused())
        return FALSE;
    CDiagnosticsRecordRow* row = SelectedRow();
    if (!row)
        return FALSE;
    CWaitCursor wait;
    SourceHolder holder;
    if (!FillAllFrames(holder.source, *row))
        return FALSE;
    return holder.Hand() ? TRUE : FALSE;
}

// For {4, 6} the CSV goes in and the TSV export becomes the plain text; for {4} one TSV export is
// added in both forms. With neither code ok stays false, but EndExport still runs.
bool CRecordTransfer::FillAllFrames(COleDataSource* source, CDiagnosticsRecordRow& row) {
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!threads->BeginExport(row))
        return false;
    kvcom::unique_variant formats;
    bool tsv = false, csv = false;
    if (ReadFormats(row, formats.put())) {
        const OfferedCodes offered = ReadCodes(*formats.get());
        tsv = offered.code[4];
        csv = offered.code[6];
    }
    bool ok = false;
    std::string text;
    if (csv) {
        ok = ExportText(row, kExportCsvSelection, text) && AddCsvToDataSource(source, text.c_str());
        if (ok && tsv)
            ok = ExportText(row, kExportTsvSelection, text) &&
                 AddTextToDataSource(source, text.c_str());
    } else if (tsv) {
        ok = ExportText(row, kExportTsvSelection, text) &&
             AddTsvToDataSource(source, text.c_str()) && AddTextToDataSource(source, text.c_str());
    }
    threads->EndExport(row);
    return ok;
}

BOOL CRecordTransfer::CanExport() {
    CDiagnosticsRecordRow* row = SelectedRow();
    kvcom::unique_variant formats;
    return row && ReadFormats(*row, formats.put()) && DecodeExportFormats(*formats.get()) != 0;
}

// Both answers rest on DecodeExportFormats, whereas Copy goes by ReadCodes and the export itself,
// so TRUE is no promise that Copy will succeed.
BOOL CRecordTransfer::CanCopy() {
    if (!IsNoteFocused())
        return CanExport();
    kvcom::com_ptr<IDiagnosticExport> exporter;
    IUnknown* control = ControlOf(m_notes);
    if (!control || FAILED(control->QueryInterface(IID_IDiagnosticExport, exporter.put_void())))
        return FALSE;
    kvcom::unique_variant formats;
    return SUCCEEDED(exporter->GetExportFormats(formats.put())) &&
           DecodeExportFormats(*formats.get()) != 0;
}

BOOL CRecordTransfer::CanCopyAllFrames() {
    if (IsNoteFocused())
        return FALSE;
    CDiagnosticsRecordRow* row = SelectedRow();
    kvcom::unique_variant formats;
    if (!row || !ReadFormats(*row, formats.put()))
        return FALSE;
    const OfferedCodes offered = ReadCodes(*formats.get());
    return offered.code[4] || offered.code[6];
}

BOOL CRecordTransfer::CanPaste() const {
    if (!m_list.m_hWnd)
        return FALSE;
    kvcom::com_ptr<IDataObject> data;
    if (FAILED(::OleGetClipboard(data.put())) || !data)
        return FALSE;
    // QueryGetData only asks whether a bitmap handle could be had and fetches nothing.
    FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    return data->QueryGetData(&format) == S_OK;
}

// The viewer control is created as a child of the page without WS_VISIBLE, loads the clipboard and
// goes to FilePastedControl while it is still alive. A failed load is told to the user; a control
// that cannot be made gives FALSE without a message.
BOOL CRecordTransfer::Paste() {
    if (!CanPaste() || !m_page)
        return FALSE;
    CWnd host;
    if (!host.CreateControl(kImageViewerClsid, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_page, 1))
        return FALSE;
    BOOL filed = FALSE;
    kvcom::com_ptr<IImageViewerCtrl2> viewer;
    IUnknown* control = host.GetControlUnknown();
    if (control && SUCCEEDED(control->QueryInterface(IID_IImageViewerCtrl2, viewer.put_void()))) {
        const HRESULT hr = viewer->LoadImageFromClipboard();
        if (SUCCEEDED(hr))
            filed = FilePastedControl(control);
        else
            Warn(LoadText(IDS_EXPORT_CONTROL_ERROR));
    }
    // The interface is given back before the window that hosts the control is destroyed.
    viewer.reset();
    host.DestroyWindow();
    return filed;
}

BOOL CRecordTransfer::FilePastedControl(IUnknown* control) {
    CDiagnosticsImport import(m_page);
    return import.FileControl(control, IDS_ADDREC_PASTE_CAPTION);
}

// The dialog runs inside the export bracket, so the record's export stays open as long as the
// dialog does. Cancelling skips the writing, but not EndExport.
void CRecordTransfer::ExportRecord() {
    CDiagnosticsRecordRow* row = SelectedRow();
    if (!row)
        return;
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!threads->BeginExport(*row))
        return;
    kvcom::unique_variant formats;
    CString path;
    int fileType = 0;
    BOOL allFrames = FALSE;
    if (ReadFormats(*row, formats.put()) && formats.get()->vt == (VT_ARRAY | VT_I4) &&
        ChooseExportFile(*formats.get(), path, fileType, allFrames))
        ExportRecordToFile(path, fileType, allFrames);
    threads->EndExport(*row);
}

// path, fileType and allFrames are set only on TRUE; otherwise they keep the caller's values.
BOOL CRecordTransfer::ChooseExportFile(const VARIANT& formats, CString& path, int& fileType,
                                       BOOL& allFrames) {
    CExportDlg dialog(formats, m_page);
    if (!dialog.IsReady() || dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    fileType = dialog.GetCurrentType();
    allFrames = dialog.GetAllFrames();
    return TRUE;
}

// Opens before it produces, so a path that cannot be created is reported without asking the
// control for any text. Each failure shows its own message, and callers need not add one.
BOOL CRecordTransfer::WriteTextFile(const CString& path,
                                    const std::function<bool(std::string&)>& produce) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
        Warn(LoadText(IDS_EXPORT_CREATE_FAILED) + "  " + GetFileErrorText(error));
        return FALSE;
    }
    CWaitCursor wait;
    std::string text;
    if (!produce(text)) {
        file.Abort();
        Warn(LoadText(IDS_EXPORT_CONTROL_ERROR));
        return FALSE;
    }
    // Close is inside the try because it can fail as well, and TRUE has to mean that the file was
    // completed.
    try {
        if (!text.empty())
            file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        Warn(LoadText(IDS_EXPORT_CREATE_FAILED) + "  " + LoadText(IDS_KV_FILE_ERROR_HARD_IO));
        return FALSE;
    }
    return TRUE;
}

// Opens no bracket itself: both callers in this class have called BeginExport before and call
// EndExport after, and a new caller should keep to that. Types 1 to 3 are written as text; another
// type with a format other than 0 is taken as a picture.
BOOL CRecordTransfer::ExportRecordToFile(const CString& path, int fileType, BOOL allFrames) {
    CDiagnosticsRecordRow* row = SelectedRow();
    const int format = GetExportFormatForFileType(fileType, allFrames);
    if (!row || format == 0)
        return FALSE;
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (fileType >= 1 && fileType <= 3)
        return WriteTextFile(path,
                             [&](std::string& text) { return ExportText(*row, format, text); });
    CWaitCursor wait;
    kvcom::unique_variant data;
    if (!threads->Export(*row, format, data.put()) || data.get()->vt != VT_I4 ||
        data.get()->lVal == 0) {
        Warn(LoadText(IDS_EXPORT_CONTROL_ERROR));
        return FALSE;
    }
    CExportedDib dib(reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(data.get()->lVal)));
    return SaveDIBWithImagingKit(dib.block(), path, m_page) ? TRUE : FALSE;
}

BOOL CRecordTransfer::ExportRecordToTempFile(CExportFolder& folder, CString& path) {
    CDiagnosticsRecordRow* row = SelectedRow();
    if (!row)
        return FALSE;
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!threads->BeginExport(*row))
        return FALSE;
    BOOL done = FALSE;
    kvcom::unique_variant formats;
    const int fileType = ReadFormats(*row, formats.put()) ? DecodeExportFormats(*formats.get()) : 0;
    if (fileType != 0) {
        if (folder.GetPath().IsEmpty() && !folder.Create()) {
            Warn(LoadText(IDS_KV_FILE_ERROR_BAD_PATH));
        } else {
            // A file already at this path is deleted first: a picture is exported before anything
            // is written, and if that failed an earlier result would still stand here.
            path = folder.MakeResultPath(GetFileTypeExtension(fileType));
            ::DeleteFileA(path);
            done = ExportRecordToFile(path, fileType, FALSE);
        }
    }
    threads->EndExport(*row);
    return done;
}

// Row 0 is passed over: with GetRows() at 4, rows 1 to 3 are looked at. Only pointers are handed
// on, so the rows must stay in the list while the batch uses them.
BOOL CRecordTransfer::StartBatchExport(HWND dialog) {
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!m_list.m_hWnd || !threads || m_list.GetCheckedCount() <= 0)
        return FALSE;
    std::vector<CDiagnosticsRecordRow*> rows;
    const long count = m_list.GetRows();
    for (long r = 1; r < count; ++r)
        if (CDiagnosticsRecordRow* row = m_list.GetRowAt(r); row && row->IsChecked())
            rows.push_back(row);
    if (rows.empty())
        return FALSE;
    threads->StartBatchExport(std::move(rows), dialog);
    return TRUE;
}

// Kind 0 is turned away before the folder is made, so it leaves no empty folder. Kinds 4 and 5, or
// a 6 without bitmap data, give FALSE with path already set, so path counts only on TRUE.
BOOL CRecordTransfer::WriteExportItem(const CExportItem& item, CExportFolder& folder,
                                      CString& path) {
    if (item.kind == 0)
        return FALSE;
    if (folder.GetPath().IsEmpty() && !folder.Create()) {
        Warn(LoadText(IDS_KV_FILE_ERROR_BAD_PATH));
        return FALSE;
    }
    path = folder.MakeAttachmentPath(item.recordType, GetFileTypeExtension(item.kind));
    if (item.kind >= 1 && item.kind <= 3)
        return WriteTextFile(path, [&](std::string& text) {
            text = item.text;
            return true;
        });
    if (item.kind == 6 && !item.bitmap.empty())
        return SaveDIBWithImagingKit(item.bitmap.data(), item.bitmap.size(), path, m_page) ? TRUE
                                                                                           : FALSE;
    return FALSE;
}

// An item that fails is left out and the loop goes on, so there can be fewer paths than items.
std::vector<CString> CRecordTransfer::WriteExportedRecordFiles(CExportFolder& folder) {
    std::vector<CString> paths;
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!threads)
        return paths;
    for (const CExportItem& item : threads->GetExportItems()) {
        CString path;
        if (WriteExportItem(item, folder, path))
            paths.push_back(path);
    }
    return paths;
}
