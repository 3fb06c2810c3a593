// The Corvel vehicle history tab's model: the history records of the RO's
// vehicle from the Corvel RO line access object.
#pragma once

#include "shopmgmt/VehicleHistoryModel.h"

class CCorvelVehicleHistoryModel : public CVehicleHistoryModel {
public:
    ~CCorvelVehicleHistoryModel() override = default;
    // The RO's handle as text; reads records until an empty one.
    BOOL Load(const CString& roIdText) override;
};
