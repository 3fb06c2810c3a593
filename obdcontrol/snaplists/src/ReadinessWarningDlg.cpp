/*
 * Shows a modal readiness warning with a check box for not showing it again. Run blocks until OK,
 * Esc or Abort ends the dialog, and m_active is set while it is up.
 */
#include "obdsnaplists/ReadinessWarningDlg.h"

#include "obdsnaplists/MessageDlg.h"

#include "obdsnaplists/MessageDialogIds.h"

namespace obdcontrol {

CReadinessWarningDlg::CReadinessWarningDlg() : CDialogImpl(IDD_READINESS_WARNING) {}

INT_PTR CReadinessWarningDlg::Run(HWND owner) {
    const INT_PTR result = DoModal(owner);
    m_active = FALSE;
    return result;
}

void CReadinessWarningDlg::Abort() {
    m_active = FALSE;
    if (m_hWnd)
        EndDialog(3);
}

BOOL CReadinessWarningDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                                LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        m_active = TRUE;
        CentreOnOwner(hWnd);
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        m_active = FALSE;
        // The check box has to be read while the dialog window still exists.
        m_doNotShowAgain = ::IsDlgButtonChecked(hWnd, IDC_READINESS_NO_WARNING) == BST_CHECKED;
        EndDialog(1);
        lResult = 0;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Esc or the close box: the warning goes, the check box is not taken.
        m_active = FALSE;
        // The result is the same 1 as for OK, so a caller cannot tell the two apart by it; Abort
        // gives 3.
        EndDialog(1);
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}

} // namespace obdcontrol
