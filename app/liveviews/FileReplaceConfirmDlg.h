// "Engine Analyzer - Confirm File Replace": an uploaded image would replace
// a file of the save folder; shows the file's folder and name, date and size.
// Ends with IDOK (Yes), kYesToAll, IDNO or IDCANCEL.
#pragma once

#include "kvui/CDialog.h"

class CFileReplaceConfirmDlg : public CDialog {
public:
    static constexpr int kYesToAll = 8;

    explicit CFileReplaceConfirmDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    CString m_strMessage;
    CString m_strDate;
    CString m_strSize;

    // The size text: "%lu Bytes" under 1 KiB, then KB, MB and GB with one
    // decimal; empty for 0.
    static CString FormatSize(ULONGLONG size);

private:
    void OnNo() { EndDialog(IDNO); }
    void OnYesToAll() { EndDialog(kYesToAll); }
    LRESULT OnHelpKey(WPARAM, LPARAM);
};
