// The module of DnvFennick.dll: the seven classes of the object map. The type
// library also declares DnvBroker, which nothing here implements or registers.
#include "Dataset.h"
#include "Dtc.h"
#include "Fennick.h"
#include "Parameter.h"
#include "Parameters.h"
#include "TesterMaint.h"

#include "kvcom/Module.h"

#include <array>

namespace {
const std::array<kvcom::ClassEntry, 7> kClasses = {
    kvcom::classEntry<fennick::CFennick>(CLSID_Fennick),
    kvcom::classEntry<fennick::CTesterMaint>(CLSID_TesterMaint),
    kvcom::classEntry<fennick::CDataset>(CLSID_Dataset),
    kvcom::classEntry<fennick::CDTC>(CLSID_DTC),
    kvcom::classEntry<fennick::CParameter>(CLSID_Parameter),
    kvcom::classEntry<fennick::CParameters>(CLSID_parameters),
    kvcom::classEntry<fennick::CParametersExtended>(CLSID_ParametersExtended)};
const kvcom::ModuleDefinition kDefinition{kClasses};
} // namespace

const kvcom::ModuleDefinition& kvcom::moduleDefinition() {
    return kDefinition;
}
