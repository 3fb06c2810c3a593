// "Select User": the shop's users and the current user in one list; the
// technician of a repair order is chosen from it.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

#include "shell/UserInfo.h"

class CSelectUserDialog : public CDialog {
public:
    explicit CSelectUserDialog(CWnd* parent = nullptr);
    // The technician's fields: the row of that user is preselected.
    void SetTechnician(const CString& lastName, const CString& firstName, const CString& number);
    BOOL OnInitDialog() override;
    void OnOK() override;

    long GetUserID() const { return m_chosen.m_nUserID; }
    const CString& GetLastName() const { return m_chosen.m_strLastName; }
    const CString& GetFirstName() const { return m_chosen.m_strFirstName; }
    const CString& GetTechNumber() const { return m_chosen.m_strTechNumber; }

private:
    LRESULT OnHelp(WPARAM, LPARAM);
    CString m_lastName, m_firstName, m_number;
    CUserInfoArray m_users;
    CUserInfo m_current;
    CUserInfo m_chosen;
};
