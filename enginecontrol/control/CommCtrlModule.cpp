// Class table of LinkController.dll.
#include "CommCtrl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    // Both objects are function-local statics, built on the first call, so the returned reference
    // stays valid.
    static const ClassEntry classes[] = {classEntry<kvanalyzer::CCommCtrl>(CLSID_CommCtrl)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
