// The Ashgrove (LedgerPlus) data access as the user import needs it: the
// partner's server object and its technician list.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

class CAGDataAccess {
public:
    // Creates the partner's server object; connected only when that worked
    // (a failure is shown to the user).
    CAGDataAccess();
    ~CAGDataAccess();
    CAGDataAccess(const CAGDataAccess&) = delete;
    CAGDataAccess& operator=(const CAGDataAccess&) = delete;

    BOOL IsConnected() const { return m_connected; }

    // Technicians: TRUE when the list could be opened; the ids are 0 at the
    // end of the list, without a list, or after an error of the partner.
    BOOL OpenTechnicianList();
    long GetFirstTechnicianId();
    long GetNextTechnicianId();
    int GetTechnicianType();
    void GetTechnicianLastName(CString& name);
    void GetTechnicianFirstName(CString& name);

private:
    kvcom::com_ptr<IUnknown> m_server;
    kvcom::com_ptr<IUnknown> m_technicians;
    BOOL m_connected = FALSE;
};
