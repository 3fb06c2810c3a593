// One vehicle of the generic OBD-II view's history: how it was connected and
// what the user called it.
#pragma once

#include "kvui/kvui.h"

class COBDIIHistoryEntry {
public:
    CString m_strVIN;
    CString m_strVehicleDescription;
    CString m_strCustomerDescription;
    DWORD m_dwProtocolID = 0;
    DWORD m_dwECUIDType = 0;
    DWORD m_dwBaudRate = 0;
    BOOL m_bFastInit = FALSE;
    // OLE automation date of the last connection; 0 when unknown.
    double m_dTimestamp = 0.0;

    BOOL HasVIN() const { return !m_strVIN.IsEmpty(); }
    BOOL HasDescription() const {
        return !m_strVehicleDescription.IsEmpty() || !m_strCustomerDescription.IsEmpty();
    }
};

using COBDIIHistoryArray = CArray<COBDIIHistoryEntry, const COBDIIHistoryEntry&>;

// TRUE when a stored entry names the same vehicle as a query entry.
BOOL IsSameOBDIIHistoryVehicle(const COBDIIHistoryEntry& stored, const COBDIIHistoryEntry& query);
