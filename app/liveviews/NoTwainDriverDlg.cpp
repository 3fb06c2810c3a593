#include "NoTwainDriverDlg.h"

#include "areas/kelvarin_ids.h"

#include "shell/PathFunctions.h"

CNoTwainDriverDlg::CNoTwainDriverDlg(CWnd* parent) : CDialog(IDD_NO_TWAIN_DRIVER, parent) {
    MapMessage(WM_HELP, &CNoTwainDriverDlg::OnHelpKey);
}

void CNoTwainDriverDlg::OnHelpButton() {
    ShowHelpContextId(m_hWnd, "TWAIN Driver Help", 9);
}

LRESULT CNoTwainDriverDlg::OnHelpKey(WPARAM, LPARAM) {
    OnHelpButton();
    return TRUE;
}
