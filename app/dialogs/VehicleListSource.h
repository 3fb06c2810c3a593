// The vehicle catalogue a partner integration hands to the Modify Vehicle
// dialog: years, then makes of a year, models of a make, body styles of a
// model and engines of a body style, each in the order to offer them.
#pragma once

#include "kvui/CString.h"

#include <vector>

struct VehicleListEntry {
    int id = 0;
    CString text;
};

struct VehicleModelEntry {
    int id = 0;
    CString text;
    // The source's second number of the model, carried to the caller.
    int secondId = 0;
};

class IVehicleListSource {
public:
    virtual std::vector<VehicleListEntry> GetYears() = 0;
    virtual std::vector<VehicleListEntry> GetMakes(int yearId) = 0;
    virtual std::vector<VehicleModelEntry> GetModels(int yearId, int makeId) = 0;
    virtual std::vector<VehicleListEntry> GetBodyStyles(int yearId, int makeId, int modelId) = 0;
    virtual std::vector<VehicleListEntry> GetEngines(int yearId, int makeId, int modelId,
                                                     int bodyStyleId) = 0;

protected:
    ~IVehicleListSource() = default;
};
