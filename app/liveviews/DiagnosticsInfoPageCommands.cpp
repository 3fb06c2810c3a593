// The diagnostics page's answers to the main view's record commands: copy,
// copy all frames, paste, export, the e-mail's attachments and printing.
#include "BatchExportWaitDlg.h"
#include "DiagnosticContract.h"
#include "DiagnosticsImport.h"
#include "DiagnosticsInfoPage.h"
#include "documents/ViewerControls.h"

#include "areas/kelvarin_ids.h"
#include "../shell/KelvarinSettings.h"

#include "documents/KelvarinDocArchDoc.h"

#include "kvui/CPrintInfo.h"

CRecordTransfer& CDiagnosticsInfoPage::GetTransfer() {
    if (!m_transfer) {
        CWnd* notes = GetDlgItem(IDC_DIAGNOSTICS_NOTES);
        m_transfer =
            std::make_unique<CRecordTransfer>(this, m_list, notes ? notes->m_hWnd : nullptr);
    }
    return *m_transfer;
}

BOOL CDiagnosticsInfoPage::CanPaste() const {
    return m_transfer && m_list.m_hWnd ? m_transfer->CanCopy() : FALSE;
}

BOOL CDiagnosticsInfoPage::CanExport() const {
    return m_transfer && m_list.m_hWnd ? m_transfer->CanExport() : FALSE;
}

BOOL CDiagnosticsInfoPage::CanExportSelection() const {
    return m_transfer && m_list.m_hWnd ? m_transfer->CanCopyAllFrames() : FALSE;
}

void CDiagnosticsInfoPage::ExportRecord() {
    if (m_list.m_hWnd)
        GetTransfer().ExportRecord();
}

void CDiagnosticsInfoPage::CopyRecord() {
    if (m_list.m_hWnd)
        GetTransfer().Copy();
}

void CDiagnosticsInfoPage::CopyAllFrames() {
    if (m_list.m_hWnd)
        GetTransfer().CopyAllFrames();
}

void CDiagnosticsInfoPage::PasteRecord() {
    if (m_list.m_hWnd)
        GetTransfer().Paste();
}

std::vector<CString> CDiagnosticsInfoPage::GetSelectedRecordNames() {
    ReleaseAttachments();
    if (!m_list.m_hWnd || m_list.GetCheckedCount() <= 0)
        return {};
    CString text;
    text.LoadString(IDS_MAIL_CREATING_ATTACHMENTS);
    CBatchExportWaitDlg wait(GetTransfer(), this, text);
    if (wait.DoModal() != IDOK)
        return {};
    return GetTransfer().WriteExportedRecordFiles(m_attachments);
}

void CDiagnosticsInfoPage::ReleaseAttachments() {
    m_attachments.Remove();
}

void CDiagnosticsInfoPage::OnRecordSelected(BOOL memo) {
    if (memo)
        OnNewMemo();
}

void CDiagnosticsInfoPage::ImportRecords() {
    if (m_hWnd)
        CDiagnosticsImport(this).ImportFromFile();
}

void CDiagnosticsInfoPage::OnNewMemo() {
    if (!m_hWnd)
        return;
    if (!m_memo)
        m_memo = std::make_unique<CNotepaneDlg>(this);
    CKelvarinSettings* settings = GetAppSettings();
    m_memo->SetTechnician(settings ? settings->GetCurrentUserName() : CString());
    m_memo->DoModal();
}

// The memo dialog's "Add to Document" (or its close box with text): its note
// control's record is filed like any other control's.
LRESULT CDiagnosticsInfoPage::OnFileMemo(WPARAM, LPARAM) {
    if (!m_memo || !m_memo->m_hWnd || !m_pDocument)
        return FALSE;
    IUnknown* note = m_memo->GetNoteControl();
    if (!note || m_memo->GedAdaze().IsEmpty())
        return FALSE; // never an empty memo
    return m_pDocument->GetDiagnosticsPage()->AddRecordFromControl(note);
}

namespace {

CDiagnosticsRecordRow* SelectedRow(CDiagnosticsInfo& list) {
    return list.m_hWnd ? list.GetRowAt(list.GetSelectedRow()) : nullptr;
}

} // namespace

void CDiagnosticsInfoPage::PreparePrinting(CPrintInfo*) {
    EndPrinting(); // a run left open by a cancelled dialog
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!threads)
        return;
    kvcom::com_ptr<IDiagnosticPrint> notePrint;
    if (m_notes)
        m_notes->QueryInterface(IID_IDiagnosticPrint, notePrint.put_void());
    m_bPrinting =
        threads->BeginPrintSections(SelectedRow(m_list), notePrint.get(), !GetNoteText().IsEmpty());
}

BOOL CDiagnosticsInfoPage::PrintRecords(CDC* dc, CPrintInfo* info, const CRect& rest,
                                        BOOL pageEmpty) {
    CRecordThreads* threads = m_list.GetRecordThreads();
    if (!m_bPrinting || !threads || !dc || !info)
        return FALSE;
    RECT area = rest;
    bool more = false;
    int bottom = area.top;
    // A page that holds nothing yet starts the records at its top.
    if (!threads->PrintPageSections(dc, SelectedRow(m_list), static_cast<int>(info->m_nCurPage),
                                    pageEmpty ? 1 : 0, area, more, bottom))
        return FALSE;
    return more ? TRUE : FALSE;
}

void CDiagnosticsInfoPage::EndPrinting() {
    if (!m_bPrinting)
        return;
    m_bPrinting = false;
    if (CRecordThreads* threads = m_list.GetRecordThreads())
        threads->EndPrintSections(SelectedRow(m_list));
}
