// The kinds of view the control shows, as the view host's CurrentKind()
// gives them.
#pragma once

#include <windows.h>

namespace obdcontrol {

enum ViewKind : LONG {
    kNoView = 0,
    kSelectionView = 1,
    kStartView = 2,
    kHealthView = 3,
    kSnaplistView = 4,
    kVehicleInfoView = 5,
    kEditorView = 6,
};

} // namespace obdcontrol
