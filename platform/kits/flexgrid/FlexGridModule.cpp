// Class table of the flex grid control.
#include "FlexGridControl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvflex::CFlexGridControl>(CLSID_MSFlexGrid),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
