// Class table of Scanwell.dll.
#include "ScanControl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {classEntry<scan::CScanControl>(CLSID_ScanControl)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
