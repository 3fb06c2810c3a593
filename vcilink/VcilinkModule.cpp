// The module of Vcilink.dll: its one class.
#include "VcilinkController.h"

#include "kvcom/Module.h"

#include <array>

namespace {
const std::array<kvcom::ClassEntry, 1> kClasses = {
    kvcom::classEntry<vcilink::CVcilinkController>(CLSID_VcilinkController)};
const kvcom::ModuleDefinition kDefinition{kClasses};
} // namespace

const kvcom::ModuleDefinition& kvcom::moduleDefinition() {
    return kDefinition;
}
