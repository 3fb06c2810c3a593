// Class table of the contract test control DLL.
#include "ContractControl.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvcontractsim::ContractControl>(CLSID_ContractControl),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
