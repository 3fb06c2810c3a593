// One technician of the shop's user database, as the registry keeps it under
// the machine's "Users" key, and the name the program shows for a user.
#pragma once

#include "kvui/kvui.h"

class CUserInfo {
public:
    // Registry key number; positive for stored users, 0 for the generic
    // user, -1 for a row of the user database dialog that has no id yet.
    long m_nUserID = 0;
    CString m_strFirstName;
    CString m_strLastName;
    // The technician number ("User ID" in the registry and the lists).
    CString m_strTechNumber;
    // 1 when the user may use the administrative functions.
    BYTE m_bAdministrative = 0;
};

using CUserInfoArray = CArray<CUserInfo, const CUserInfo&>;

// "Last, First [number]", leaving out what is empty: "Smith, John [42]",
// "Smith [42]", "John [42]", "[42]", "Smith".
void FormatUserDisplayName(const CString& lastName, const CString& firstName, CString number,
                           CString& text);
