// The Ashgrove vehicle history tab's model: the history records of the RO's
// vehicle from the partner's repair-order access object.
#pragma once

#include "VehicleHistoryModel.h"

class CAGVehicleHistoryModel : public CVehicleHistoryModel {
public:
    ~CAGVehicleHistoryModel() override = default;
    // The RO's handle as text; reads records until an empty one or a
    // failed call.
    BOOL Load(const CString& roIdText) override;
};
