// The vehicle information view (view kind 5): the ECUs' calibration ids and
// verification numbers, live after a retrieval or from a loaded record.
#pragma once

#include "PaneWindow.h"
#include "ViewIds.h"

#include "obdcore/EcuList.h"
#include "obdcore/ViewSettings.h"

class CVehicleInfoView : public CPaneWindow {
public:
    CVehicleInfoView(HWND owner, CObdController& control, CEcuList& ecus,
                     CVehicleInfoColumnLayout& layout, bool live)
        : CPaneWindow(IDD_VEHICLE_INFO_VIEW, owner, control), ecus_(ecus), layout_(layout),
          live_(live) {}
    bool IsLive() const { return live_; }
    // New data were retrieved into the ECU list.
    void Refresh() { RecalcLayout(); }

private:
    CEcuList& ecus_;
    CVehicleInfoColumnLayout& layout_;
    bool live_;
};
