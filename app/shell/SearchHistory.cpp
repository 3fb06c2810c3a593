// The last searches of the event-file search, most recent first.
#include "KelvarinSettings.h"

#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"

#include <algorithm>

namespace {

CString Numbered(LPCSTR name, int number) {
    CString text;
    text.Format("%s%d", name, number);
    return text;
}

struct TextMember {
    const char* name;
    CString CSearchHistoryEntry::*member;
};

// The text members in the order they are read and written.
const TextMember kTextMembers[] = {
    {kvreg::kSearchVehicleYear, &CSearchHistoryEntry::m_strVehicleYear},
    {kvreg::kSearchVehicleMake, &CSearchHistoryEntry::m_strVehicleMake},
    {kvreg::kSearchVehicleModel, &CSearchHistoryEntry::m_strVehicleModel},
    {kvreg::kSearchVehicleOther, &CSearchHistoryEntry::m_strVehicleOther},
    {kvreg::kSearchCustomerName, &CSearchHistoryEntry::m_strCustomerName},
    {kvreg::kSearchROInfo, &CSearchHistoryEntry::m_strROInfo},
    {kvreg::kSearchSymptoms, &CSearchHistoryEntry::m_strSymptoms},
    {kvreg::kSearchAllText, &CSearchHistoryEntry::m_strAllText},
    {kvreg::kSearchUserName, &CSearchHistoryEntry::m_strUserName},
    {kvreg::kSearchTechnician, &CSearchHistoryEntry::m_strTechnician},
    {kvreg::kSearchFolder, &CSearchHistoryEntry::m_strFolder},
};

} // namespace

BOOL CSearchHistoryEntry::IsSameSearch(const CSearchHistoryEntry& other) const {
    for (const TextMember& m : kTextMembers) {
        if (CompareNoCaseCollate(this->*m.member, other.*m.member) != 0)
            return FALSE;
    }
    return m_dwSubFolder == other.m_dwSubFolder && m_dwMode == other.m_dwMode;
}

void CKelvarinSettings::GetSearchHistory(CSearchHistoryArray& entries) const {
    entries.RemoveAll();
    CRegistryKey key;
    DWORD count = 0;
    if (!key.Open(UserKey(kvreg::kSearchHistory), nullptr, KEY_READ) ||
        !key.QueryDWORD(kvreg::kCount, count))
        return;
    // Nothing past the limit is ever written; a larger count is not trusted.
    const int last = static_cast<int>(std::min<DWORD>(count, m_nSearchHistoryLimit));
    for (int n = 1; n <= last; ++n) {
        CSearchHistoryEntry entry;
        for (const TextMember& m : kTextMembers) {
            if (!key.QueryString(Numbered(m.name, n), entry.*m.member))
                (entry.*m.member).Empty();
        }
        if (!key.QueryDWORD(Numbered(kvreg::kSearchSubFolder, n), entry.m_dwSubFolder))
            entry.m_dwSubFolder = 1;
        if (!key.QueryDWORD(Numbered(kvreg::kSearchMode, n), entry.m_dwMode))
            entry.m_dwMode = 1;
        entries.Add(entry);
    }
}

void CKelvarinSettings::WriteSearchHistoryEntry(CRegistryKey& key, const CSearchHistoryEntry& entry,
                                                int number) const {
    for (const TextMember& m : kTextMembers)
        key.SetString(Numbered(m.name, number), entry.*m.member);
    key.SetDWORD(Numbered(kvreg::kSearchSubFolder, number), entry.m_dwSubFolder);
    key.SetDWORD(Numbered(kvreg::kSearchMode, number), entry.m_dwMode);
}

void CKelvarinSettings::AddSearchHistory(const CSearchHistoryEntry& entry) const {
    CSearchHistoryArray stored;
    GetSearchHistory(stored);
    const int count = static_cast<int>(stored.GetSize());
    CRegistryKey key;
    if (!key.Create(UserKey(kvreg::kSearchHistory)))
        return;
    int found = -1;
    for (int k = 0; k < count && found < 0; ++k) {
        if (stored[k].IsSameSearch(entry))
            found = k;
    }
    if (found == 0)
        return;
    if (found > 0) {
        WriteSearchHistoryEntry(key, entry, 1);
        for (int k = 0; k < found; ++k)
            WriteSearchHistoryEntry(key, stored[k], k + 2);
        for (int k = found + 1; k < count; ++k)
            WriteSearchHistoryEntry(key, stored[k], k + 1);
        return;
    }
    const int limit = m_nSearchHistoryLimit;
    key.SetDWORD(kvreg::kCount, static_cast<DWORD>(count < limit ? count + 1 : limit));
    WriteSearchHistoryEntry(key, entry, 1);
    for (int k = 0; k < count && k + 2 <= limit; ++k)
        WriteSearchHistoryEntry(key, stored[k], k + 2);
}
