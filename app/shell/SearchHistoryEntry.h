// One search of the event-file search, as kept in its history.
#pragma once

#include "kvui/kvui.h"

class CSearchHistoryEntry {
public:
    CString m_strVehicleYear;
    CString m_strVehicleMake;
    CString m_strVehicleModel;
    CString m_strVehicleOther;
    CString m_strCustomerName;
    CString m_strROInfo;
    CString m_strSymptoms;
    CString m_strAllText;
    CString m_strUserName;
    CString m_strTechnician;
    CString m_strFolder;
    DWORD m_dwSubFolder = 1;
    DWORD m_dwMode = 1;

    // Texts equal ignoring case under the locale's collation, numbers equal.
    BOOL IsSameSearch(const CSearchHistoryEntry& other) const;
};

using CSearchHistoryArray = CArray<CSearchHistoryEntry, const CSearchHistoryEntry&>;
