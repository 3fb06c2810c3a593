/*
 * Starts the export once the dialog's window exists, passing its handle for the report, and ends
 * with IDOK on WM_RECORD_BATCH_DONE or IDCANCEL when nothing was started.
 */
#include "BatchExportWaitDlg.h"

#include "RecordThreadMessages.h"
#include "RecordTransfer.h"

#include "areas/kelvarin_ids.h"

// transfer is kept by reference and must outlive the dialog.
CBatchExportWaitDlg::CBatchExportWaitDlg(CRecordTransfer& transfer, CWnd* parent,
                                         const CString& text)
    : CDialog(IDD_BATCH_EXPORT_WAIT, parent), m_transfer(transfer), m_text(text) {
    MapMessage(WM_RECORD_BATCH_DONE, &CBatchExportWaitDlg::OnBatchDone);
}

BOOL CBatchExportWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_BATCH_EXPORT_TEXT, m_text);
    // Nothing to export: no batch will report, so the wait ends at once.
    if (!m_transfer.StartBatchExport(m_hWnd))
        EndDialog(IDCANCEL);
    return TRUE;
}

LRESULT CBatchExportWaitDlg::OnBatchDone(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}
