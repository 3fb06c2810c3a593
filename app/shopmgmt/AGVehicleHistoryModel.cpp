#include "AGVehicleHistoryModel.h"

#include "AGROLineItems.h"

#include <cstdlib>

BOOL CAGVehicleHistoryModel::Load(const CString& roIdText) {
    // Without the partner's object every call answers no record.
    CAGROLineItems access;
    const long roId = std::atol(roIdText);
    CString record;
    for (BOOL ok = access.GetFirstHistoryRecord(roId, &record); ok && !record.IsEmpty();
         ok = access.GetNextHistoryRecord(&record))
        AddRecord(record);
    return TRUE;
}
