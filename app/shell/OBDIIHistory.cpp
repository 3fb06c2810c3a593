// The generic OBD-II view's vehicle history: the last connection as index 0
// and a most-recently-used list of vehicles as indices 1 to "Count".
#include "KelvarinSettings.h"

#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"

#include <algorithm>

namespace {

CString Indexed(LPCSTR name, int index) {
    CString text;
    text.Format("%s%d", name, index);
    return text;
}

BOOL SameText(const CString& a, const CString& b) {
    return CompareNoCaseCollate(a, b) == 0;
}

} // namespace

BOOL IsSameOBDIIHistoryVehicle(const COBDIIHistoryEntry& stored, const COBDIIHistoryEntry& query) {
    if (stored.HasVIN())
        return query.HasVIN() && SameText(stored.m_strVIN, query.m_strVIN);
    if (query.HasVIN())
        return FALSE;
    return SameText(stored.m_strVehicleDescription, query.m_strVehicleDescription) &&
           SameText(stored.m_strCustomerDescription, query.m_strCustomerDescription);
}

BOOL CKelvarinSettings::ReadOBDIIHistoryEntry(CRegistryKey& key, COBDIIHistoryEntry& entry,
                                              int index) const {
    if (!key.QueryString(Indexed(kvreg::kHistVIN, index), entry.m_strVIN))
        entry.m_strVIN.Empty();
    if (!key.QueryString(Indexed(kvreg::kHistVehicleDescription, index),
                         entry.m_strVehicleDescription))
        entry.m_strVehicleDescription.Empty();
    if (!key.QueryString(Indexed(kvreg::kHistCustomerDescription, index),
                         entry.m_strCustomerDescription))
        entry.m_strCustomerDescription.Empty();
    DWORD fastInit = 0;
    if (!key.QueryDWORD(Indexed(kvreg::kHistProtocolID, index), entry.m_dwProtocolID) ||
        !key.QueryDWORD(Indexed(kvreg::kHistECUIDType, index), entry.m_dwECUIDType) ||
        !key.QueryDWORD(Indexed(kvreg::kHistBaudRate, index), entry.m_dwBaudRate) ||
        !key.QueryDWORD(Indexed(kvreg::kHistFastInit, index), fastInit))
        return FALSE;
    entry.m_bFastInit = fastInit != 0;
    double timestamp = 0.0;
    if (!key.QueryDouble(Indexed(kvreg::kHistTimestamp, index), timestamp) || !(timestamp >= 0.0))
        timestamp = 0.0;
    entry.m_dTimestamp = timestamp;
    return TRUE;
}

BOOL CKelvarinSettings::WriteOBDIIHistoryEntry(CRegistryKey& key, const COBDIIHistoryEntry& entry,
                                               int index) const {
    BOOL ok = key.SetString(Indexed(kvreg::kHistVIN, index), entry.m_strVIN);
    ok &= key.SetString(Indexed(kvreg::kHistVehicleDescription, index),
                        entry.m_strVehicleDescription);
    ok &= key.SetString(Indexed(kvreg::kHistCustomerDescription, index),
                        entry.m_strCustomerDescription);
    ok &= key.SetDWORD(Indexed(kvreg::kHistProtocolID, index), entry.m_dwProtocolID);
    ok &= key.SetDWORD(Indexed(kvreg::kHistECUIDType, index), entry.m_dwECUIDType);
    ok &= key.SetDWORD(Indexed(kvreg::kHistBaudRate, index), entry.m_dwBaudRate);
    ok &= key.SetDWORD(Indexed(kvreg::kHistFastInit, index), entry.m_bFastInit ? 1 : 0);
    ok &= key.SetDouble(Indexed(kvreg::kHistTimestamp, index), entry.m_dTimestamp);
    return ok;
}

BOOL CKelvarinSettings::WriteOBDIIHistoryCount(CRegistryKey& key, int count) const {
    return key.SetDWORD(kvreg::kCount, static_cast<DWORD>(count));
}

void CKelvarinSettings::WriteOBDIIHistory(const COBDIIHistoryEntry& entry) const {
    CRegistryKey key;
    if (key.Open(UserKey(kvreg::kOBDIIHistory), nullptr, KEY_ALL_ACCESS))
        WriteOBDIIHistoryEntry(key, entry, 0);
}

BOOL CKelvarinSettings::ReadOBDIIHistory(COBDIIHistoryEntry& entry) const {
    CRegistryKey key;
    return key.Open(UserKey(kvreg::kOBDIIHistory), nullptr, KEY_READ) &&
           ReadOBDIIHistoryEntry(key, entry, 0);
}

void CKelvarinSettings::LoadOBDIIHistoryEntries(COBDIIHistoryArray& entries) const {
    entries.RemoveAll();
    CRegistryKey key;
    DWORD count = 0;
    if (!key.Open(UserKey(kvreg::kOBDIIHistory), nullptr, KEY_READ) ||
        !key.QueryDWORD(kvreg::kCount, count))
        return;
    // Nothing past the limit is ever written; a larger count is not trusted.
    int last = static_cast<int>(std::min<DWORD>(count, m_nOBDIIHistoryLimit));
    for (int n = 1; n <= last; ++n) {
        COBDIIHistoryEntry entry;
        if (ReadOBDIIHistoryEntry(key, entry, n) && (entry.HasVIN() || entry.HasDescription()))
            entries.Add(entry);
    }
}

void CKelvarinSettings::LookupOBDIIHistory(COBDIIHistoryEntry& entry) const {
    if (!entry.HasVIN() && !entry.HasDescription())
        return;
    COBDIIHistoryArray loaded;
    LoadOBDIIHistoryEntries(loaded);
    CRegistryKey key;
    if (!key.Create(UserKey(kvreg::kOBDIIHistory)))
        return;
    const int size = static_cast<int>(loaded.GetSize());
    for (int match = 0; match < size; ++match) {
        const COBDIIHistoryEntry& stored = loaded[match];
        if (!IsSameOBDIIHistoryVehicle(stored, entry))
            continue;
        if (entry.HasVIN() && SameText(stored.m_strVIN, entry.m_strVIN)) {
            if (entry.m_strCustomerDescription.IsEmpty())
                entry.m_strCustomerDescription = stored.m_strCustomerDescription;
            if (entry.m_strVehicleDescription.IsEmpty())
                entry.m_strVehicleDescription = stored.m_strVehicleDescription;
        }
        WriteOBDIIHistoryEntry(key, entry, 1);
        for (int p = 0; p < size; ++p) {
            if (p < match)
                WriteOBDIIHistoryEntry(key, loaded[p], p + 2);
            else if (p > match)
                WriteOBDIIHistoryEntry(key, loaded[p], p + 1);
        }
        // The rewritten list has exactly the loaded entries; unreadable ones
        // left out of it must not stay counted, or a moved vehicle would
        // appear a second time at its old place.
        WriteOBDIIHistoryCount(key, size);
        return;
    }
    const int limit = m_nOBDIIHistoryLimit;
    WriteOBDIIHistoryCount(key, std::min(size + 1, limit));
    WriteOBDIIHistoryEntry(key, entry, 1);
    for (int p = 0; p < size && p + 2 <= limit; ++p)
        WriteOBDIIHistoryEntry(key, loaded[p], p + 2);
}

void CKelvarinSettings::ClearOBDIIHistory() const {
    CRegistryKey key;
    if (!key.Open(UserKey(kvreg::kOBDIIHistory), nullptr, KEY_ALL_ACCESS))
        return;
    for (DWORD count = key.GetValueCount(); count > 0;) {
        // Only the name is needed to delete a value, so a value of any size goes.
        CString name;
        if (!key.EnumerateValue(0, name, nullptr, nullptr, nullptr) || !key.DeleteValue(name))
            return;
        DWORD now = key.GetValueCount();
        if (now == count)
            return;
        count = now;
    }
}
