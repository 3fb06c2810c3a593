/*
 * Adapts the item tree's catalogue lists to the entry types the vehicle dialog works with. Each
 * query goes straight to the catalogue with the ids chosen so far and its answer is copied into a
 * new vector, so nothing is cached between calls. The catalogue must outlive this adapter, which
 * holds only a plain pointer to it.
 */
#include "ROItemVehicleListSource.h"

namespace {

// Keeps the catalogue's order and drops the extra number, which only the model list needs.
std::vector<VehicleListEntry> Entries(const CIdStringList& list) {
    std::vector<VehicleListEntry> out;
    out.reserve(list.size());
    for (const CIdStringItem& item : list)
        out.push_back({static_cast<int>(item.id), item.text});
    return out;
}

} // namespace

std::vector<VehicleListEntry> CROItemVehicleListSource::GetYears() {
    return m_catalog ? Entries(m_catalog->GetYearList()) : std::vector<VehicleListEntry>{};
}

std::vector<VehicleListEntry> CROItemVehicleListSource::GetMakes(int yearId) {
    return m_catalog ? Entries(m_catalog->GetMakeList(yearId)) : std::vector<VehicleListEntry>{};
}

// Does its own copying because Entries would lose the extra number that a model entry carries as
// its third value.
std::vector<VehicleModelEntry> CROItemVehicleListSource::GetModels(int yearId, int makeId) {
    std::vector<VehicleModelEntry> out;
    if (!m_catalog)
        return out;
    for (const CIdStringItem& item : m_catalog->GetModelList(yearId, makeId))
        out.push_back({static_cast<int>(item.id), item.text, static_cast<int>(item.extra)});
    return out;
}

std::vector<VehicleListEntry> CROItemVehicleListSource::GetBodyStyles(int yearId, int makeId,
                                                                      int modelId) {
    return m_catalog ? Entries(m_catalog->GetBodyStyleList(yearId, makeId, modelId))
                     : std::vector<VehicleListEntry>{};
}

std::vector<VehicleListEntry> CROItemVehicleListSource::GetEngines(int yearId, int makeId,
                                                                   int modelId, int bodyStyleId) {
    return m_catalog ? Entries(m_catalog->GetEngineList(yearId, makeId, modelId, bodyStyleId))
                     : std::vector<VehicleListEntry>{};
}
