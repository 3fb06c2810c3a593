/*
 * Shows three texts that the caller must put in the public members before the dialog runs, since
 * OnInitDialog reads them just once. No and Yes to All end the dialog with their own codes, so the
 * caller can tell them apart by the result.
 */
#include "FileReplaceConfirmDlg.h"

#include "areas/kelvarin_ids.h"

#include "shell/PathFunctions.h"

CFileReplaceConfirmDlg::CFileReplaceConfirmDlg(CWnd* parent)
    : CDialog(IDD_FILE_REPLACE_CONFIRM, parent) {
    MapCommand(IDNO, &CFileReplaceConfirmDlg::OnNo);
    MapCommand(kYesToAll, &CFileReplaceConfirmDlg::OnYesToAll);
    MapMessage(WM_HELP, &CFileReplaceConfirmDlg::OnHelpKey);
}

BOOL CFileReplaceConfirmDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_REPLACE_MESSAGE, m_strMessage);
    SetDlgItemText(IDC_REPLACE_DATE, m_strDate);
    SetDlgItemText(IDC_REPLACE_SIZE, m_strSize);
    ::SendDlgItemMessageA(m_hWnd, IDC_REPLACE_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(::LoadIcon(nullptr, IDI_QUESTION)), 0);
    CenterWindow(GetParent());
    return TRUE;
}

CString CFileReplaceConfirmDlg::FormatSize(ULONGLONG size) {
    constexpr ULONGLONG kKiB = 1024, kMiB = 1048576, kGiB = 1073741824;
    CString text;
    if (size == 0)
        return text;
    // The unit is chosen before rounding, on exact binary limits: 1536 gives "1.5KB", while
    // 1048575 is still below kMiB and so reads "1024.0KB".
    if (size < kKiB)
        text.Format("%lu Bytes", static_cast<unsigned long>(size));
    else if (size < kMiB)
        text.Format("%.1fKB", static_cast<double>(size) / kKiB);
    else if (size < kGiB)
        text.Format("%.1fMB", static_cast<double>(size) / kMiB);
    else
        text.Format("%.1fGB", static_cast<double>(size) / kGiB);
    return text;
}

LRESULT CFileReplaceConfirmDlg::OnHelpKey(WPARAM, LPARAM) {
    ShowHelpFile(m_hWnd);
    return TRUE;
}
