/*
 * Handles the messages of two dialogs. The connecting dialog publishes its window handle in the
 * shared link targets while it is open, and a result message sent there is stored and closes it.
 * The error dialog shows a prepared text and reports the chosen button through its end code.
 */
#include "ConnectDialogs.h"

#include "AnalyzerIds.h"
#include "CommCtrlIds.h"

namespace kvanalyzer {

CConnectingDialog::CConnectingDialog(AnalyzerLinkTargets& targets)
    : kvatl::CDialogImpl(IDD_CONNECTING), m_targets(targets) {}

BOOL CConnectingDialog::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        m_targets.connectDialog.store(hWnd);
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        // Withdrawn on destruction, so that a later reader of the target does not find a dead
        // handle.
        m_targets.connectDialog.store(nullptr);
        return FALSE;
    case CM_CONNECT_RESULT:
        // Stored before EndDialog, so the result is in place when the caller sees IDOK; a cancel
        // leaves the initial E_FAIL.
        m_result = static_cast<HRESULT>(lParam);
        EndDialog(IDOK);
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

CCommErrorDialog::CCommErrorDialog(std::wstring text)
    : kvatl::CDialogImpl(IDD_COMM_ERROR), m_text(std::move(text)) {}

BOOL CCommErrorDialog::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        ::SetDlgItemTextW(hWnd, IDC_COMM_ERROR_TEXT, m_text.c_str());
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_COMMAND &&
        (LOWORD(wParam) == IDC_COMM_ERROR_RECONNECT || LOWORD(wParam) == IDCANCEL)) {
        // The command id doubles as the end code; Esc arrives as IDCANCEL too.
        EndDialog(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace kvanalyzer
