// Class table of the scan tool control double's DLL.
#include "ScanControlDouble.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvscancontrolsim::ScanControlDouble>(CLSID_ScanControl),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
