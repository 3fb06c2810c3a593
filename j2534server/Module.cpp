// The module of QM8800Comm.dll: its one creatable class.
#include "QM8800Controller.h"

#include "kvcom/Module.h"

#include <array>

namespace {
const std::array<kvcom::ClassEntry, 1> kClasses = {
    kvcom::classEntry<qm8800::CQM8800Controller>(CLSID_QM8800Controller)};
const kvcom::ModuleDefinition kDefinition{kClasses};
} // namespace

const kvcom::ModuleDefinition& kvcom::moduleDefinition() {
    return kDefinition;
}
