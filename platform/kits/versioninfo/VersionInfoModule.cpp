// Class table of the software-version stand-in.
#include "VersionInfo.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvversioninfo::VersionInfo>(kvversioninfo::CLSID_VersionInfoStandIn),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
