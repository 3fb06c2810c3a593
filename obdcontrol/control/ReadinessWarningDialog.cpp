#include "ReadinessWarningDialog.h"

#include "ObdControlIds.h"

CReadinessWarningDlg::CReadinessWarningDlg() : CDialogImpl(IDD_READINESS_WARNING) {}

INT_PTR CReadinessWarningDlg::Run(HWND owner) {
    noMoreWarnings_ = false;
    open_ = true;
    const INT_PTR result = DoModal(owner);
    open_ = false;
    return result;
}

BOOL CReadinessWarningDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                                LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        noMoreWarnings_ = ::IsDlgButtonChecked(hWnd, IDC_READINESS_NO_WARNING) == BST_CHECKED;
        EndDialog(1);
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}
