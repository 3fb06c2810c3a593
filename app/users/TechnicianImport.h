// The partner systems' technicians as the shop's users: the user database
// becomes the partner's technicians of type 3, under the partner's ids, each
// an administrator.
#pragma once

#include "KelvarinSettings.h"
#include "UserInfo.h"

#include "kvui/kvui.h"

#include <set>

// The technician type that the import takes.
inline constexpr int kImportedTechnicianType = 3;

// The import over any data access with the partners' technician calls:
// IsConnected, GetFirstTechnicianId, GetNextTechnicianId, GetTechnicianType,
// GetTechnicianLastName and GetTechnicianFirstName; openList opens its list.
// notConnected is shown when the partner cannot be reached. A list that
// cannot be opened changes no user (the data access reports its own error).
template <class DataAccess, class OpenList>
void ImportTechnicians(DataAccess& access, OpenList openList, const CString& notConnected) {
    CKelvarinSettings* settings = GetAppSettings();
    if (!access.IsConnected()) {
        settings->ShowMessage(notConnected, MB_OK | MB_ICONERROR);
        return;
    }
    if (!openList())
        return;
    CUserInfoArray users;
    // A partner that hands out an id twice would keep the loop going for
    // ever: the list ends at the first id seen before.
    std::set<long> seen;
    for (long id = access.GetFirstTechnicianId(); id != 0 && seen.insert(id).second;
         id = access.GetNextTechnicianId()) {
        if (access.GetTechnicianType() != kImportedTechnicianType)
            continue;
        CUserInfo user;
        user.m_nUserID = id;
        access.GetTechnicianFirstName(user.m_strFirstName);
        access.GetTechnicianLastName(user.m_strLastName);
        user.m_strTechNumber.Format("%ld", id);
        user.m_bAdministrative = 1;
        users.Add(user);
    }
    settings->SaveImportedUserList(users);
}

void ImportAGTechnicians();
void ImportCorvelTechnicians();
