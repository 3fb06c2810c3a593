// Class table of Notepane.dll.
#include "NotepaneCtrl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {classEntry<notepane::CNotepaneCtrl>(CLSID_NotepaneCtrl)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
