// Class table of the serial-port control stand-in.
#include "PortControl.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvportctl::PortControl>(CLSID_PortCtl),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
