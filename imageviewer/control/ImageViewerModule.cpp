// Class table of KvImageViewer.dll.
#include "ImageViewerCtrl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    // Both tables are static, so the returned reference stays valid after the call; they are built
    // once.
    static const ClassEntry classes[] = {
        classEntry<kvviewer::CImageViewerCtrl>(CLSID_ImageViewerCtrl)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
