// The Modify Vehicle dialog's catalogue over a partner's item tree: both
// partners' documents hand the dialog this adapter of their tree.
#pragma once

#include "ROItemTree.h"
#include "dialogs/VehicleListSource.h"

class CROItemVehicleListSource : public IVehicleListSource {
public:
    explicit CROItemVehicleListSource(CROItemCatalog* catalog) : m_catalog(catalog) {}

    std::vector<VehicleListEntry> GetYears() override;
    std::vector<VehicleListEntry> GetMakes(int yearId) override;
    std::vector<VehicleModelEntry> GetModels(int yearId, int makeId) override;
    std::vector<VehicleListEntry> GetBodyStyles(int yearId, int makeId, int modelId) override;
    std::vector<VehicleListEntry> GetEngines(int yearId, int makeId, int modelId,
                                             int bodyStyleId) override;

private:
    CROItemCatalog* m_catalog; // not owned; null gives empty lists
};
