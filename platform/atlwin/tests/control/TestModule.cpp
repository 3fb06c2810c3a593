// Class table of the test control DLL.
#include "TestControls.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvatltest::CTestCtl>(CLSID_KvAtlTestCtl),
        classEntry<kvatltest::CTestComposite>(CLSID_KvAtlTestComposite),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
