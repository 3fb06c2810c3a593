// Class table of the test component DLL.
#include "TestObject.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvcomtest::TestObject>(CLSID_TestObject),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
