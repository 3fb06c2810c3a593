// The data view frame's vertical tool bar: what its configuration makes
// available, the buttons of the health, live snaplist and playback
// variants, and the subview each subview button toggles.
#pragma once

#include "ViewToolBar.h"

#include "obdcore/SnaplistConfigBase.h"

#include <vector>

namespace obdcontrol {

struct CFrameAvailability {
    bool isHealth = false;
    bool notDtcSnaplist = false;
    bool hasDtcs = false;
    bool hasCurrentData = false;
    bool hasDriveInfo = false;
    bool hasObdEvaluations = false;
    bool hasSpecificResults = false;
    bool hasO2SensorResults = false;
    bool hasInUseTracking = false;
    bool hasFreezeFrame = false;
    bool hasDataFormats = false;
    bool showsMilStatus = false;
};

// The oxygen sensor results are never offered on a CAN vehicle: mode $05
// does not exist there.
CFrameAvailability DeriveAvailability(const CSnaplistConfigBase& config, bool canVehicle);

struct CFrameToolButton {
    UINT command = 0; // 0: a separator
    UINT label = 0, tip = 0;
    int kind = CViewToolBar::kButton;
};

enum class FrameToolBarKind { Health, Live, Playback };

struct CFrameToolBarRequest {
    FrameToolBarKind kind = FrameToolBarKind::Health;
    bool live = false;             // health: the navigation buttons of a live view
    bool holdsHealthFrame = false; // the control holds a vehicle health frame
    bool withNavigation = false;   // playback: a finished live recording under review
};

std::vector<CFrameToolButton> FrameToolBarButtons(const CFrameToolBarRequest& request,
                                                  const CFrameAvailability& a);
// The subview (0..7) a subview button shows or hides; -1 for another id.
int SubviewOfToolBarButton(UINT command);
// The tool bar button of a subview; 0 for none.
UINT ToolBarButtonOfSubview(int subview);

} // namespace obdcontrol
