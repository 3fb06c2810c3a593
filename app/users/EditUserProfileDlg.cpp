#include "EditUserProfileDlg.h"

#include "PathFunctions.h"
#include "areas/kelvarin_ids.h"

CEditUserProfileDlg::CEditUserProfileDlg(CWnd* parent) : CDialog(IDD_EDIT_USER_PROFILE, parent) {
    MapMessage(WM_HELP, &CEditUserProfileDlg::OnHelp);
}

void CEditUserProfileDlg::SetUser(const CString& lastName, const CString& firstName,
                                  const CString& number, BYTE administrative) {
    m_strLastName = lastName;
    m_strFirstName = firstName;
    m_strTechNumber = number;
    m_bAdministrative = administrative ? 1 : 0;
}

void CEditUserProfileDlg::GetUser(CString& lastName, CString& firstName, CString& number,
                                  BYTE& administrative) const {
    lastName = m_strLastName;
    firstName = m_strFirstName;
    number = m_strTechNumber;
    administrative = m_bAdministrative;
}

BOOL CEditUserProfileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROFILE_LAST_NAME, m_strLastName);
    SetDlgItemText(IDC_PROFILE_FIRST_NAME, m_strFirstName);
    SetDlgItemText(IDC_PROFILE_TECH_NUMBER, m_strTechNumber);
    CheckDlgButton(IDC_PROFILE_ADMINISTRATIVE, m_bAdministrative ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CEditUserProfileDlg::OnOK() {
    GetDlgItemText(IDC_PROFILE_LAST_NAME, m_strLastName);
    GetDlgItemText(IDC_PROFILE_FIRST_NAME, m_strFirstName);
    GetDlgItemText(IDC_PROFILE_TECH_NUMBER, m_strTechNumber);
    m_bAdministrative = IsDlgButtonChecked(IDC_PROFILE_ADMINISTRATIVE) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}

LRESULT CEditUserProfileDlg::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Help_User_Database_Dialog.htm");
    return TRUE;
}
