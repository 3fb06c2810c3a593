// The control's events to its host: IObdControllerEvents and the vertical
// tool bar's state, each fired on its connection point with the contract's
// dispids (window thread only).
#pragma once

#include "ObdControl.h"

#include "kvcom/ConnectionPoint.h"

#include <windows.h>
#include <oaidl.h>

namespace obdcontrol {

class CHostEvents {
public:
    CHostEvents(kvcom::ConnectionPoint& controlEvents,
                kvcom::ConnectionPoint& toolbarEvents) noexcept
        : m_control(controlEvents), m_toolbar(toolbarEvents) {}

    // The flags go as VT_BOOL, non-zero for true.
    void DataValid(bool valid) { FireBool(OBDCTLEV_DataValid, valid ? 1 : 0); }
    void DataReady();
    void PrintReady(bool ready) { FireBool(OBDCTLEV_PrintReady, ready ? 1 : 0); }
    void ConnectionStatusChange(VARIANT_BOOL connected) {
        FireBool(OBDCTLEV_ConnectionStatusChange, connected);
    }
    void ClearVehicleHistory();
    void ReadinessWarningStateChanged(bool enabled) {
        FireBool(OBDCTLEV_ReadinessWarningStateChanged, enabled ? 1 : 0);
    }
    void ToolbarStateChanged(long state);

private:
    void FireBool(DISPID id, VARIANT_BOOL value);

    kvcom::ConnectionPoint& m_control;
    kvcom::ConnectionPoint& m_toolbar;
};

} // namespace obdcontrol
