/*
 * Shows a string-table text in a modal dialog and turns the pressed button into a number for the
 * caller. Run stores the text id and the button bits before DoModal, because the WM_INITDIALOG
 * handling reads both while the dialog is being created. The same button bits later decide what OK
 * and Cancel return.
 */
#include "MessageDialog.h"

#include "ObdControlIds.h"

#include "obdshared/CWString.h"

namespace {
constexpr int kNoButton = 7;
} // namespace

CMessageDlg::CMessageDlg() : CDialogImpl(IDD_MESSAGE) {}

INT_PTR CMessageDlg::Run(HWND owner, UINT messageId, UINT style) {
    messageId_ = messageId;
    buttons_ = style & 0x0F;
    open_ = true;
    const INT_PTR result = DoModal(owner);
    open_ = false;
    return result;
}

BOOL CMessageDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult,
                                       DWORD mapId) {
    // Alternate message maps are not served here; only map 0 belongs to the dialog itself.
    if (mapId != 0)
        return FALSE;
    const bool yesNo = buttons_ == 4 || buttons_ == 3;
    if (msg == WM_INITDIALOG) {
        ::SetDlgItemTextW(hWnd, IDC_WARNING_TEXT, CWString(messageId_).c_str());
        if (yesNo) {
            ::SetDlgItemTextW(hWnd, IDOK, CWString(IDS_YES).c_str());
            ::SetDlgItemTextW(hWnd, kNoButton, CWString(IDS_NO).c_str());
        } else {
            ::ShowWindow(::GetDlgItem(hWnd, kNoButton), SW_HIDE);
        }
        if (buttons_ != 3)
            ::ShowWindow(::GetDlgItem(hWnd, IDCANCEL), SW_HIDE);
        lResult = TRUE;
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const UINT id = LOWORD(wParam);
    // -1 marks a command from another control, which is left unhandled and keeps the dialog open.
    INT_PTR result = -1;
    if (id == IDOK)
        result = buttons_ == 4 ? 6 : 1;
    else if (id == kNoButton)
        result = 7;
    else if (id == IDCANCEL)
        result = buttons_ == 4 ? 7 : 2;
    if (result < 0)
        return FALSE;
    EndDialog(result);
    lResult = 0;
    return TRUE;
}
