// Class table of the repair-information viewer stand-in.
#include "RIViewerControl.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        {&CLSID_AshgroveRIViewer, &kvriviewer::CRIViewerControl::CreateScripted},
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
