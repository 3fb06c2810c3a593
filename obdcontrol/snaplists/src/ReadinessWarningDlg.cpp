#include "obdsnaplists/ReadinessWarningDlg.h"

#include "obdsnaplists/MessageDialogIds.h"

namespace obdcontrol {

CReadinessWarningDlg::CReadinessWarningDlg() : CDialogImpl(IDD_READINESS_WARNING) {}

INT_PTR CReadinessWarningDlg::Run(HWND owner) {
    const INT_PTR result = DoModal(owner);
    active_ = FALSE;
    return result;
}

void CReadinessWarningDlg::Abort() {
    active_ = FALSE;
    if (m_hWnd)
        EndDialog(3);
}

BOOL CReadinessWarningDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                                LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        active_ = TRUE;
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        active_ = FALSE;
        doNotShowAgain_ = ::IsDlgButtonChecked(hWnd, IDC_READINESS_NO_WARNING) == BST_CHECKED;
        EndDialog(1);
        lResult = 0;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Esc or the close box: the warning goes, the check box is not taken.
        active_ = FALSE;
        EndDialog(1);
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}

} // namespace obdcontrol
