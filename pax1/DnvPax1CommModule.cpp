// The module of DnvPax1Comm.dll: the tester object, the port control and the
// six data classes.
#include "DnvPax1.h"
#include "Pax1Collections.h"
#include "Pax1Dtc.h"
#include "Pax1Parameter.h"
#include "PortControl.h"

#include "kvcom/Module.h"

#include <array>

namespace {
const std::array<kvcom::ClassEntry, 8> kClasses = {
    kvcom::classEntry<pax1::CDnvPax1>(CLSID_DnvPax1),
    kvcom::classEntry<pax1::CDnvPortControl>(CLSID_DnvPortControl),
    kvcom::classEntry<pax1::CDnvPax1Parameter>(CLSID_DnvPax1Parameter),
    kvcom::classEntry<pax1::CDnvPax1ParameterCollection>(CLSID_DnvPax1ParameterCollection),
    kvcom::classEntry<pax1::CDnvPax1DTC>(CLSID_DnvPax1DTC),
    kvcom::classEntry<pax1::CDnvPax1DTCCollection>(CLSID_DnvPax1DTCCollection),
    kvcom::classEntry<pax1::CDnvPax1DTCStatus>(CLSID_DnvPax1DTCStatus),
    kvcom::classEntry<pax1::CDnvPax1DTCStatusCollection>(CLSID_DnvPax1DTCStatusCollection)};
const kvcom::ModuleDefinition kDefinition{kClasses};
} // namespace

const kvcom::ModuleDefinition& kvcom::moduleDefinition() {
    return kDefinition;
}
