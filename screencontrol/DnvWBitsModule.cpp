// Class table of DnvWBits.dll.
#include "DnvWBitsCtrl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {classEntry<dnvwbits::CDnvWBitsCtrl>(CLSID_DnvWBitsCtrl)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
