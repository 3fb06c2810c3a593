#include "TechnicianImport.h"

#include "corvel/CorvelDataAccess.h"
#include "areas/kelvarin_ids.h"
#include "shopmgmt/AGDataAccess.h"

namespace {
CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}
// The Ashgrove data access under the technician calls the import uses.
class AGTechnicians {
public:
    explicit AGTechnicians(CAGDataAccess& access) : m_access(access) {}
    BOOL IsConnected() const { return m_access.IsAvailable(); }
    long GetFirstTechnicianId() { return m_access.GetFirstTechnicianId(); }
    long GetNextTechnicianId() { return m_access.GetNextTechnicianId(); }
    int GetTechnicianType() { return static_cast<int>(m_access.GetTechnicianKind()); }
    void GetTechnicianLastName(CString& name) { name = m_access.GetTechnicianLastName(); }
    void GetTechnicianFirstName(CString& name) { name = m_access.GetTechnicianFirstName(); }

private:
    CAGDataAccess& m_access;
};

} // namespace

void ImportAGTechnicians() {
    CAGDataAccess access;
    AGTechnicians technicians(access);
    ImportTechnicians(
        technicians, [&access] { return access.OpenTechnicianSource(); },
        LoadText(IDS_AG_NO_USER_LIST));
}

void ImportCorvelTechnicians() {
    CCorvelDataAccess access;
    ImportTechnicians(
        access, [&access] { return access.OpenTechnicianQuery(); },
        LoadText(IDS_CORVEL_NO_USER_LIST));
}
