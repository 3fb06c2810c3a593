// Class table of the LedgerPlus stand-in; built a second time without the
// repair-order interface, as a broken installation.
#include "LedgerObjects.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
#ifdef LEDGERPLUS_NO_RO_INTERFACE
    using RepairOrderClass = kvledgerplus::BrokenRepairOrderObject;
#else
    using RepairOrderClass = kvledgerplus::RepairOrderObject;
#endif
    static const ClassEntry classes[] = {
        {&CLSID_AGRepairOrder, &RepairOrderClass::CreateScripted},
        {&CLSID_AGTechnicianList, &kvledgerplus::TechnicianListObject::CreateScripted},
        {&CLSID_AGShop, &kvledgerplus::ShopObject::CreateScripted},
        {&CLSID_AGVehicleCatalog, &kvledgerplus::VehicleCatalogObject::CreateScripted},
        {&CLSID_AGRODetail, &kvledgerplus::RODetailObject::CreateScripted},
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
