// Class table of KvLinkController.dll.
#include "LinkController.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    // Both tables are function statics, built on the first call, so the returned reference
    // outlives the call.
    static const ClassEntry classes[] = {
        classEntry<kvlink::CKelvarinLinkController>(CLSID_KelvarinLinkController)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
