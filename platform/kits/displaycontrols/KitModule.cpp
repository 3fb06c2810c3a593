// Class table of the display control kit.
#include "Controls.h"

#include "kvcom/Module.h"

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    // Both tables are built on the first call and live until the module ends; definition is made
    // from classes, so classes has to come first.
    static const ClassEntry classes[] = {
        classEntry<kvkit::CBarControl>(CLSID_Bar),
        classEntry<kvkit::CGaugeControl>(CLSID_Gauge),
        classEntry<kvkit::CLabelControl>(CLSID_Label),
        classEntry<kvkit::CGraphControl>(CLSID_Graph),
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
