// The shop's users below the machine's "Users" key and the current user.
#include "KelvarinSettings.h"

#include "AdministratorsGroup.h"
#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"
#include "ShellStrings.h"
#include "TextFunctions.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr char kUserLastName[] = "User Last Name";
constexpr char kUserFirstName[] = "User First Name";
constexpr char kUserTechNumber[] = "User ID";
constexpr char kUserAdministrative[] = "User Administrative";

// The id a sub-key name stands for; names that are no positive number give 0.
long IdOfKeyName(const CString& name) {
    long id = std::atol(name);
    return id > 0 ? id : 0;
}

// The names of an open key's sub-keys, in the registry's order.
std::vector<CString> SubKeyNames(CRegistryKey& key) {
    std::vector<CString> names;
    DWORD count = key.GetSubKeyCount();
    for (DWORD i = 0; i < count; ++i) {
        CString name, className;
        if (!key.EnumerateKey(i, name, className))
            break;
        names.push_back(name);
    }
    return names;
}

CString Cleaned(CString text) {
    BlankNonPrintable(text);
    return text;
}

} // namespace

CString CKelvarinSettings::UsersKeyName() const {
    CString name = m_strUsersRoot;
    if (!name.IsEmpty() && name[name.GetLength() - 1] == '\\')
        name = name.Left(name.GetLength() - 1);
    return name;
}

CString CKelvarinSettings::UserKeyName(long id) const {
    CString name;
    name.Format("%s%ld", static_cast<LPCSTR>(m_strUsersRoot), id);
    return name;
}

BYTE CKelvarinSettings::AdministrativeRight(BYTE userFlag) const {
    if (!userFlag)
        return 0;
    BOOL member = m_administratorCheck ? m_administratorCheck() : IsAccountLocalAdministrator();
    return member ? 1 : 0;
}

void CKelvarinSettings::GetUserList(CUserInfoArray& users) {
    users.RemoveAll();
    CRegistryKey key;
    if (!key.Open(UsersKeyName(), nullptr, KEY_READ))
        return;
    for (const CString& name : SubKeyNames(key)) {
        long id = IdOfKeyName(name);
        if (id == 0)
            continue;
        bool listed = false;
        for (INT_PTR j = 0; j < users.GetSize() && !listed; ++j)
            listed = users[j].m_nUserID == id;
        CUserInfo user;
        if (!listed && ReadUser(id, user))
            users.Add(user);
    }
    m_nUserCount = static_cast<int>(users.GetSize());
}

BOOL CKelvarinSettings::ReadUser(long id, CUserInfo& user) const {
    if (id <= 0)
        return FALSE;
    CRegistryKey key;
    if (!key.Open(UserKeyName(id), nullptr, KEY_READ))
        return FALSE;
    CUserInfo read;
    DWORD administrative = 0;
    if (!key.QueryString(kUserLastName, read.m_strLastName) ||
        !key.QueryString(kUserFirstName, read.m_strFirstName) ||
        !key.QueryString(kUserTechNumber, read.m_strTechNumber) ||
        !key.QueryDWORD(kUserAdministrative, administrative))
        return FALSE;
    read.m_bAdministrative = administrative != 0 ? 1 : 0;
    read.m_nUserID = id;
    user = read;
    return TRUE;
}

BOOL CKelvarinSettings::ReadCurrentUserID(CUserInfo& user) const {
    CRegistryKey key;
    LONG id = 0;
    if (!key.Open(UsersKeyName(), nullptr, KEY_READ) || !key.QueryDWORD(kvreg::kCurrentUserID, id))
        return FALSE;
    return ReadUser(id, user);
}

void CKelvarinSettings::SetCurrentUser(long id) {
    CRegistryKey key;
    if (!key.Open(UsersKeyName(), nullptr, KEY_ALL_ACCESS))
        return;
    long current = -1;
    if (id > 0) {
        for (const CString& name : SubKeyNames(key)) {
            CUserInfo user;
            if (IdOfKeyName(name) != id || !ReadUser(id, user))
                continue;
            if (key.SetDWORD(kvreg::kCurrentUserID, static_cast<DWORD>(id))) {
                FormatUserDisplayName(user.m_strLastName, user.m_strFirstName, user.m_strTechNumber,
                                      m_strCurrentUserName);
                current = id;
                m_bCurrentUserAdministrative = AdministrativeRight(user.m_bAdministrative);
                m_bCurrentUserAdministrator = user.m_bAdministrative ? 1 : 0;
            }
            break;
        }
    }
    if (current < 0) {
        current = GetGenericUserID();
        key.SetDWORD(kvreg::kCurrentUserID, static_cast<DWORD>(current));
        m_strCurrentUserName = m_strGenericUserName;
        m_bCurrentUserAdministrative = AdministrativeRight(1);
        m_bCurrentUserAdministrator = 0;
    }
    m_nCurrentUserID = current;
    m_strCurrentUserKey.Format("%s%ld\\", static_cast<LPCSTR>(m_strUsersRoot), current);
}

void CKelvarinSettings::GetGenericUser(CUserInfo& user) const {
    user = CUserInfo();
    user.m_nUserID = GetGenericUserID();
    user.m_strLastName = m_strGenericUserName;
    user.m_bAdministrative = 1;
}

void CKelvarinSettings::UpdateStoredUser(const CUserInfo& stored, const CUserInfo& entry) const {
    // The key is opened at the first difference; a failed open skips that
    // value and the next difference tries again.
    CRegistryKey key;
    bool open = false;
    auto ensureOpen = [&] {
        if (!open)
            open = key.Open(UserKeyName(stored.m_nUserID), nullptr, KEY_ALL_ACCESS) != FALSE;
        return open;
    };
    const struct {
        const CString& was;
        const CString& now;
        LPCSTR name;
    } texts[] = {{stored.m_strFirstName, entry.m_strFirstName, kUserFirstName},
                 {stored.m_strLastName, entry.m_strLastName, kUserLastName},
                 {stored.m_strTechNumber, entry.m_strTechNumber, kUserTechNumber}};
    for (const auto& t : texts)
        if (CompareCollate(t.was, t.now) != 0 && ensureOpen())
            key.SetString(t.name, Cleaned(t.now));
    if ((stored.m_bAdministrative != 0) != (entry.m_bAdministrative != 0) && ensureOpen())
        key.SetDWORD(kUserAdministrative, entry.m_bAdministrative ? 1 : 0);
}

BOOL CKelvarinSettings::WriteNewUser(const CUserInfo& user) const {
    CRegistryKey key;
    return key.Create(UserKeyName(user.m_nUserID)) &&
           key.SetString(kUserFirstName, Cleaned(user.m_strFirstName)) &&
           key.SetString(kUserLastName, Cleaned(user.m_strLastName)) &&
           key.SetString(kUserTechNumber, Cleaned(user.m_strTechNumber)) &&
           key.SetDWORD(kUserAdministrative, user.m_bAdministrative ? 1 : 0);
}

void CKelvarinSettings::DeleteUsersNotIn(const CUserInfoArray& users) const {
    // Users missing from the list go, and so do keys of users that could not
    // be read whole, which no list can show.
    std::set<long> kept;
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        kept.insert(users[i].m_nUserID);
    std::vector<CString> doomed;
    {
        CRegistryKey key;
        if (!key.Open(UsersKeyName(), nullptr, KEY_READ))
            return;
        for (const CString& name : SubKeyNames(key)) {
            long id = IdOfKeyName(name);
            if (id > 0 && !kept.count(id))
                doomed.push_back(name);
        }
    }
    for (const CString& name : doomed)
        DeleteKeyTree(m_strUsersRoot + name);
}

int CKelvarinSettings::SaveUserList(CUserInfoArray& users) {
    CUserInfo current;
    long currentId = ReadCurrentUserID(current) ? current.m_nUserID : GetGenericUserID();
    CUserInfoArray stored;
    GetUserList(stored);
    long highest = 0;
    for (INT_PTR j = 0; j < stored.GetSize(); ++j)
        highest = std::max(highest, stored[j].m_nUserID);
    std::vector<bool> matched(static_cast<size_t>(stored.GetSize()), false);
    m_nUserCount = static_cast<int>(users.GetSize());

    bool currentStays = false;
    bool writeFailed = false;
    for (INT_PTR i = 0; i < users.GetSize(); ++i) {
        CUserInfo& entry = users[i];
        INT_PTR found = -1;
        if (entry.m_nUserID > 0 && entry.m_nUserID <= highest) {
            for (INT_PTR j = 0; j < stored.GetSize() && found < 0; ++j)
                if (!matched[static_cast<size_t>(j)] && stored[j].m_nUserID == entry.m_nUserID)
                    found = j;
        }
        if (found >= 0) {
            matched[static_cast<size_t>(found)] = true;
            UpdateStoredUser(stored[found], entry);
            if (entry.m_nUserID == currentId) {
                // The current user stays; a rename shows at once.
                currentStays = true;
                m_bCurrentUserAdministrative = AdministrativeRight(entry.m_bAdministrative);
                m_bCurrentUserAdministrator = entry.m_bAdministrative ? 1 : 0;
                FormatUserDisplayName(Cleaned(entry.m_strLastName), Cleaned(entry.m_strFirstName),
                                      Cleaned(entry.m_strTechNumber), m_strCurrentUserName);
            }
            continue;
        }
        if (writeFailed)
            continue;
        long given = entry.m_nUserID;
        entry.m_nUserID = ++highest;
        if (!WriteNewUser(entry)) {
            // The rest of the new users are not tried, and no user is deleted:
            // the deletion would also take the half-written key of this one.
            entry.m_nUserID = given;
            writeFailed = true;
        }
    }
    if (writeFailed) {
        CUserInfoArray now;
        GetUserList(now);
        ShowMessage(LoadShellString(IDS_KV_USERS_NOT_SAVED), MB_OK | MB_ICONERROR);
        return static_cast<int>(stored.GetSize());
    }
    DeleteUsersNotIn(users);
    if (!currentStays)
        SetCurrentUser(GetGenericUserID());
    return static_cast<int>(stored.GetSize());
}

void CKelvarinSettings::SaveImportedUserList(CUserInfoArray& users) {
    CUserInfo current;
    long currentId = ReadCurrentUserID(current) ? current.m_nUserID : GetGenericUserID();
    CUserInfoArray stored;
    GetUserList(stored);
    std::vector<bool> matched(static_cast<size_t>(stored.GetSize()), false);

    // Partner ids are kept as they are; an id that is no positive number
    // cannot name a user key and is left out.
    CUserInfoArray kept;
    std::set<long> ids;
    bool currentStays = false;
    for (INT_PTR i = 0; i < users.GetSize(); ++i) {
        const CUserInfo& entry = users[i];
        if (entry.m_nUserID <= 0)
            continue;
        kept.Add(entry);
        ids.insert(entry.m_nUserID);
        INT_PTR found = -1;
        for (INT_PTR j = 0; j < stored.GetSize() && found < 0; ++j)
            if (!matched[static_cast<size_t>(j)] && stored[j].m_nUserID == entry.m_nUserID)
                found = j;
        if (found < 0) {
            WriteNewUser(entry);
            continue;
        }
        matched[static_cast<size_t>(found)] = true;
        UpdateStoredUser(stored[found], entry);
        if (entry.m_nUserID == currentId) {
            currentStays = true;
            m_bCurrentUserAdministrative = AdministrativeRight(entry.m_bAdministrative);
            m_bCurrentUserAdministrator = entry.m_bAdministrative ? 1 : 0;
            FormatUserDisplayName(Cleaned(entry.m_strLastName), Cleaned(entry.m_strFirstName),
                                  Cleaned(entry.m_strTechNumber), m_strCurrentUserName);
        }
    }
    m_nUserCount = static_cast<int>(ids.size());
    DeleteUsersNotIn(kept);
    if (!currentStays)
        SetCurrentUser(GetGenericUserID());
}
