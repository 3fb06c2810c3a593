// The wait of an e-mail's attachments: a pop-up with one line of text that
// starts the batch export of the checked records and ends when the record
// list reports the batch finished (1161).
#pragma once

#include "kvui/CDialog.h"

class CRecordTransfer;

class CBatchExportWaitDlg : public CDialog {
public:
    CBatchExportWaitDlg(CRecordTransfer& transfer, CWnd* parent, const CString& text);

protected:
    BOOL OnInitDialog() override;
    // Only the finished batch ends the wait.
    void OnCancel() override {}
    void OnOK() override {}

private:
    LRESULT OnBatchDone(WPARAM wParam, LPARAM lParam);

    CRecordTransfer& m_transfer;
    CString m_text;
};
