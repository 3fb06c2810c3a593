// The vehicle selection view (view kind 1): where a connection is chosen.
#pragma once

#include "PaneWindow.h"
#include "ViewIds.h"

class CVehicleSelectionPane : public CPaneWindow {
public:
    CVehicleSelectionPane(HWND owner, CObdController& control)
        : CPaneWindow(IDD_SELECTION_VIEW, owner, control) {}
};
