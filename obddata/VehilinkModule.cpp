// Class table of the OBD data server.
#include "VehicleController.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<vehilink::VehicleController>(CLSID_VehicleController),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
