// The Edit User Profile dialog: last name, first name, technician number and
// the administrative flag of one user.
#pragma once

#include "kvui/CDialog.h"
#include "kvui/kvui.h"

class CEditUserProfileDlg : public CDialog {
public:
    explicit CEditUserProfileDlg(CWnd* parent = nullptr);

    // What the dialog shows when it runs.
    void SetUser(const CString& lastName, const CString& firstName, const CString& number,
                 BYTE administrative);
    // What the user typed, after OK.
    void GetUser(CString& lastName, CString& firstName, CString& number,
                 BYTE& administrative) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    LRESULT OnHelp(WPARAM, LPARAM);

    CString m_strLastName;
    CString m_strFirstName;
    CString m_strTechNumber;
    BYTE m_bAdministrative = 0;
};
