// The menu commands of the main tabbed view: each goes to the page of the
// selected tab, by the page's kind.
#include "KelvarinView.h"

#include "areas/kelvarin_ids.h"

// Connects each menu id to a handler and, for all but ID_DATA_MEMO, to an update handler that
// decides whether the item is enabled. The three print commands share UpdatePrintCommand, so they
// are enabled under the same condition.
void CKelvarinView::MapViewCommands() {
    MapCommand(ID_DATA_MEMO, &CKelvarinView::OnNewMemo);
    MapCommand(ID_DATA_IMPORT, &CKelvarinView::OnImport);
    MapUpdate(ID_DATA_IMPORT, &CKelvarinView::OnUpdateImport);
    MapCommand(ID_VIEW_RECORDLIST, &CKelvarinView::OnRecordList);
    MapUpdate(ID_VIEW_RECORDLIST, &CKelvarinView::OnUpdateRecordList);
    MapCommand(ID_VIEW_RECORDNOTES, &CKelvarinView::OnRecordNotes);
    MapUpdate(ID_VIEW_RECORDNOTES, &CKelvarinView::OnUpdateRecordNotes);
    MapCommand(ID_EDIT_DELETE_RECORD, &CKelvarinView::OnDeleteRecord);
    MapUpdate(ID_EDIT_DELETE_RECORD, &CKelvarinView::OnUpdateDeleteRecord);
    MapCommand(ID_EXPORT_RECORD, &CKelvarinView::OnExport);
    MapUpdate(ID_EXPORT_RECORD, &CKelvarinView::OnUpdateExport);
    MapCommand(ID_EDIT_COPY, &CKelvarinView::OnCopy);
    MapUpdate(ID_EDIT_COPY, &CKelvarinView::OnUpdateCopy);
    MapCommand(ID_COPY_ALL_FRAMES, &CKelvarinView::OnCopyAllFrames);
    MapUpdate(ID_COPY_ALL_FRAMES, &CKelvarinView::OnUpdateCopyAllFrames);
    MapCommand(ID_EDIT_PASTE, &CKelvarinView::OnPaste);
    MapUpdate(ID_EDIT_PASTE, &CKelvarinView::OnUpdatePaste);
    // The web commands are mapped as one id range, so the ids from ID_WEB_BACK to ID_WEB_CLOSETAB
    // must stay consecutive. An id inside the range that OnWebCommand's switch doesn't list is
    // still enabled and does nothing.
    MapCommandRange(ID_WEB_BACK, ID_WEB_CLOSETAB, &CKelvarinView::OnWebCommand);
    MapUpdateRange(ID_WEB_BACK, ID_WEB_CLOSETAB, &CKelvarinView::OnUpdateWebCommand);
    MapCommand(ID_FILE_PRINT, &CKelvarinView::OnFilePrintCommand);
    MapCommand(ID_FILE_PRINT_DIRECT, &CKelvarinView::OnFilePrintDirectCommand);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CKelvarinView::OnFilePrintPreview);
    MapUpdate(ID_FILE_PRINT, &CKelvarinView::UpdatePrintCommand);
    MapUpdate(ID_FILE_PRINT_DIRECT, &CKelvarinView::UpdatePrintCommand);
    MapUpdate(ID_FILE_PRINT_PREVIEW, &CKelvarinView::UpdatePrintCommand);
    MapCommand(ID_SEND_RECORD, &CKelvarinView::OnSendRecord);
    MapUpdate(ID_SEND_RECORD, &CKelvarinView::OnUpdateSendRecord);
    MapCommand(ID_SEND_FILE, &CKelvarinView::OnSendFile);
    MapUpdate(ID_SEND_FILE, &CKelvarinView::OnUpdateSendFile);
}

// Posts instead of sending, so the page handles the message after the menu command has returned.
// The handle test covers a page object whose window doesn't exist. The selected tab isn't tested
// here; the update handlers of the posted commands do that.
void CKelvarinView::PostToDiagnostics(UINT msg) {
    if (m_pDiagnosticsWnd && m_pDiagnosticsWnd->m_hWnd)
        m_pDiagnosticsWnd->PostMessage(msg);
}

void CKelvarinView::OnNewMemo() {
    if (m_pDiagnosticsPage)
        m_pDiagnosticsPage->OnRecordSelected(TRUE);
}

void CKelvarinView::OnImport() {
    if (m_pDiagnosticsPage)
        m_pDiagnosticsPage->ImportRecords();
}

// Import is offered on the RO viewer tab as well as the diagnostics tab, since the diagnostics
// page does the work in both cases and needs no selection.
void CKelvarinView::OnUpdateImport(CCmdUI* ui) {
    int kind = SelectedKind();
    ui->Enable((kind == kPageROViewer || kind == kPageDiagnostics) && m_pDiagnosticsPage);
}

void CKelvarinView::OnRecordList() {
    PostToDiagnostics(WM_KV_SHOW_RECORD_LIST);
}

// When the diagnostics tab isn't selected or has no page, "on" is false, and the && below then
// keeps the page pointer from being used for the check mark.
void CKelvarinView::OnUpdateRecordList(CCmdUI* ui) {
    bool on = SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage;
    ui->Enable(on);
    ui->SetCheck(on && m_pDiagnosticsPage->IsShowingRecordList());
}

void CKelvarinView::OnRecordNotes() {
    PostToDiagnostics(WM_KV_SHOW_RECORD_NOTES);
}

void CKelvarinView::OnUpdateRecordNotes(CCmdUI* ui) {
    bool on = SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage;
    ui->Enable(on);
    ui->SetCheck(on && m_pDiagnosticsPage->IsNoteMode());
}

void CKelvarinView::OnDeleteRecord() {
    PostToDiagnostics(WM_KV_DELETE_RECORD);
}

// Deleting also needs the focus in the page's list, so the item is disabled while the user works
// in another part of the diagnostics page.
void CKelvarinView::OnUpdateDeleteRecord(CCmdUI* ui) {
    ui->Enable(SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage &&
               m_pDiagnosticsPage->IsListFocused());
}

// Repeats the tab and page test of OnUpdateExport, so the command does nothing on another tab even
// if it arrives without the menu state having been asked for.
void CKelvarinView::OnExport() {
    if (SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage)
        m_pDiagnosticsPage->ExportRecord();
}

void CKelvarinView::OnUpdateExport(CCmdUI* ui) {
    ui->Enable(SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage &&
               m_pDiagnosticsPage->CanExport());
}

// The commit comes before the copy, whichever tab is selected, so the copy is taken from the state
// the commit leaves.
void CKelvarinView::OnCopy() {
    CommitROViewer();
    int kind = SelectedKind();
    if (kind == kPageROViewer && m_pROViewerPage)
        m_pROViewerPage->CopyToClipboard();
    else if (kind == kPageDiagnostics && m_pDiagnosticsPage)
        m_pDiagnosticsPage->CopyRecord();
}

void CKelvarinView::OnUpdateCopy(CCmdUI* ui) {
    int kind = SelectedKind();
    ui->Enable(kind == kPageROViewer ||
               (kind == kPageDiagnostics && m_pDiagnosticsPage && m_pDiagnosticsPage->CanPaste()));
}

void CKelvarinView::OnCopyAllFrames() {
    if (SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage)
        m_pDiagnosticsPage->CopyAllFrames();
}

void CKelvarinView::OnUpdateCopyAllFrames(CCmdUI* ui) {
    ui->Enable(SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage &&
               m_pDiagnosticsPage->CanExportSelection());
}

// With plain text on the clipboard and the RO viewer selected, the first test fails and the text
// goes to the diagnostics page, although that page isn't the selected one. On a web tab neither
// branch applies and nothing is pasted.
void CKelvarinView::OnPaste() {
    int kind = SelectedKind();
    // A copied repair order goes into the RO viewer; any other text to the
    // diagnostics page as before.
    if (kind == kPageROViewer && m_pROViewerPage && m_pROViewerPage->IsPasteAvailable()) {
        CommitROViewer();
        m_pROViewerPage->Paste();
        return;
    }
    if (!m_pDiagnosticsPage)
        return;
    if (kind == kPageDiagnostics ||
        (kind == kPageROViewer && m_pDiagnosticsPage->IsClipboardTextAvailable()))
        m_pDiagnosticsPage->PasteRecord();
}

// Follows the same tests in the same order as OnPaste. Change both together, or the menu offers a
// paste that does nothing.
void CKelvarinView::OnUpdatePaste(CCmdUI* ui) {
    int kind = SelectedKind();
    if (kind == kPageROViewer && m_pROViewerPage && m_pROViewerPage->IsPasteAvailable()) {
        ui->Enable(TRUE);
        return;
    }
    ui->Enable(m_pDiagnosticsPage &&
               (kind == kPageDiagnostics ||
                (kind == kPageROViewer && m_pDiagnosticsPage->IsClipboardTextAvailable())));
}

// Closing the tab is handled first because CloseWebPage needs no page interface from here. The
// other commands need the selected web page and return quietly when there is none.
void CKelvarinView::OnWebCommand(UINT id) {
    if (id == ID_WEB_CLOSETAB) {
        CloseWebPage();
        return;
    }
    IWebSurferPage* web = GetSelectedWebPage();
    if (!web)
        return;
    switch (id) {
    case ID_WEB_BACK:
        web->GoBackOrStop();
        break;
    case ID_WEB_FORWARD:
        web->GoForwardOrStop();
        break;
    case ID_WEB_STOP:
        web->Stop();
        break;
    case ID_WEB_REFRESH:
        web->RefreshOrStop();
        break;
    default:
        break;
    }
}

void CKelvarinView::OnUpdateWebCommand(CCmdUI* ui) {
    ui->Enable(TRUE);
}

// A web tab can print because RunPrint passes the job to the page itself. The diagnostics tab
// needs a child window in its page, and the kinds 2 to 4 can't print.
void CKelvarinView::UpdatePrintCommand(CCmdUI* ui) {
    int kind = SelectedKind();
    ui->Enable(
        kind == kPageROViewer || kind == kPageWeb ||
        (kind == kPageDiagnostics && m_pDiagnosticsPage && m_pDiagnosticsPage->HasChildWindow()));
}

void CKelvarinView::OnUpdateSendRecord(CCmdUI* ui) {
    ui->Enable(SelectedKind() == kPageDiagnostics && m_pDiagnosticsPage &&
               m_pDiagnosticsPage->HasChildWindow() && m_pDiagnosticsPage->HasRecords());
}

// The message attaches the file from disk, so a document without a path, such as one not yet
// saved, can't be sent. OnSendFile tests the path again.
void CKelvarinView::OnUpdateSendFile(CCmdUI* ui) {
    CDocument* doc = GetDocument();
    ui->Enable(doc && !doc->GetPathName().IsEmpty());
}
