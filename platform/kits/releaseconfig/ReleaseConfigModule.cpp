// Class table of the release configuration stand-in.
#include "ReleaseConfig.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvrelease::ReleaseConfig>(kvrelease::CLSID_ReleaseConfigStandIn),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
