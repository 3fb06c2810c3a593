// Class table of ObdControl.dll.
#include "ObdController.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    // Both objects are static because the returned reference, and the table behind it, must
    // outlive this call.
    static const ClassEntry classes[] = {
        classEntry<obdcontrol::CObdController>(CLSID_ObdController)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
