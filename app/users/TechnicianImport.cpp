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
} // namespace

void ImportAGTechnicians() {
    CAGDataAccess access;
    ImportTechnicians(
        access, [&access] { return access.OpenTechnicianList(); }, LoadText(IDS_AG_NO_USER_LIST));
}

void ImportCorvelTechnicians() {
    CCorvelDataAccess access;
    ImportTechnicians(
        access, [&access] { return access.OpenTechnicianQuery(); },
        LoadText(IDS_CORVEL_NO_USER_LIST));
}
