/*
 * Supplies do-nothing defaults for the tree's field getters, technician walk and vehicle update.
 * The field getters return nothing, so a caller must initialise its variable first to tell an
 * unanswered caption from stale data.
 */
#include "ROItemTree.h"

// The base leaves every out argument as the caller gave it.
BOOL CROItemTree::UpdateROVehicle(long, long, long, long, long, long, long, CString, CString) {
    return FALSE;
}
void CROItemTree::GetCustomerField(CString, CString*) {}
void CROItemTree::GetVehicleField(CString, CString*) {}
void CROItemTree::GetVehicleNumberField(CString, long*) {}
BOOL CROItemTree::GetFirstTechnician(long*, CString*) {
    return FALSE;
}
BOOL CROItemTree::GetNextTechnician(long*, CString*) {
    return FALSE;
}
void CROItemTree::GetShopField(CString, CString*) {}
void CROItemTree::GetROField(CString, CString*) {}
void CROItemTree::GetTechnicianField(CString, CString*) {}
void CROItemTree::GetROListField(CString, CString*) {}
