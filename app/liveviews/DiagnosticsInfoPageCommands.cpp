// The diagnostics page's answers to the main view's record commands: copy,
// copy all frames, paste, export and the e-mail's attachments.
#include "BatchExportWaitDlg.h"
#include "DiagnosticsInfoPage.h"

#include "../resource.h"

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
