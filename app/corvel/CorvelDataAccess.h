// The Corvel data access as the user import needs it: the technician query
// over the partner database.
#pragma once

#include "kvui/kvui.h"

class CCorvelDataAccess {
public:
    CCorvelDataAccess() = default;
    CCorvelDataAccess(const CCorvelDataAccess&) = delete;
    CCorvelDataAccess& operator=(const CCorvelDataAccess&) = delete;

    // Set once the query objects are made, which is at construction.
    BOOL IsConnected() const { return m_connected; }

    // TRUE when the technician query is ready; the ids are 0 at the end or
    // without a query.
    BOOL OpenTechnicianQuery();
    long GetFirstTechnicianId();
    long GetNextTechnicianId();
    int GetTechnicianType();
    void GetTechnicianLastName(CString& name);
    void GetTechnicianFirstName(CString& name);

private:
    BOOL m_connected = TRUE;
    BOOL m_queryReady = FALSE;
};
