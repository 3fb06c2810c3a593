#include "AddItemDialog.h"

#include "areas/kelvarin_ids.h"
#include "shell/PathFunctions.h"

namespace {

CString ControlText(HWND dialog, int id) {
    CString text;
    HWND control = ::GetDlgItem(dialog, id);
    int n = control ? ::GetWindowTextLengthA(control) : 0;
    if (n > 0) {
        ::GetWindowTextA(control, text.GetBufferSetLength(n + 1), n + 1);
        text.ReleaseBuffer();
    }
    return text;
}

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

} // namespace

CAddItemDialog::CAddItemDialog(CWnd* parent) : CDialog(IDD_ADD_ITEM, parent) {
    MapMessage(WM_HELP, &CAddItemDialog::OnHelp);
    MapControl(EN_CHANGE, IDC_ADD_ITEM_NAME, &CAddItemDialog::UpdateOK);
}

BOOL CAddItemDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_ADD_ITEM_NAME, m_strItemName);
    ::SetDlgItemTextA(m_hWnd, IDC_ADD_ITEM_DESCRIPTION, m_strItemDescription);
    UpdateOK();
    return TRUE;
}

void CAddItemDialog::UpdateOK() {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK),
                   !Trimmed(ControlText(m_hWnd, IDC_ADD_ITEM_NAME)).IsEmpty());
}

void CAddItemDialog::OnOK() {
    m_strItemName = Trimmed(ControlText(m_hWnd, IDC_ADD_ITEM_NAME));
    m_strItemDescription = ControlText(m_hWnd, IDC_ADD_ITEM_DESCRIPTION);
    if (m_strItemName.IsEmpty())
        return;
    EndDialog(IDOK);
}

LRESULT CAddItemDialog::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Creating_New_Event_Files.htm");
    return TRUE;
}
