#include "CorvelDataAccess.h"

BOOL CCorvelDataAccess::OpenTechnicianQuery() {
    // The technician query over the partner database comes with the Corvel
    // integration; until it is there no query is ready and no user changes.
    return m_queryReady;
}

long CCorvelDataAccess::GetFirstTechnicianId() {
    return 0;
}

long CCorvelDataAccess::GetNextTechnicianId() {
    return 0;
}

int CCorvelDataAccess::GetTechnicianType() {
    return 0;
}

void CCorvelDataAccess::GetTechnicianLastName(CString& name) {
    name.Empty();
}

void CCorvelDataAccess::GetTechnicianFirstName(CString& name) {
    name.Empty();
}
