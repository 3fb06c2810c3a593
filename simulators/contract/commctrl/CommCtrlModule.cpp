// Class table of the engine analyzer control double.
#include "CommCtrlFake.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvcommctrlfake::CommCtrlFake>(CLSID_CommCtrl),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
