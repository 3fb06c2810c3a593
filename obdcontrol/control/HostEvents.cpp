/*
 * Packs an event's argument, where it has one, into a VARIANT and fires it on the control's or the
 * tool bar's connection point.
 */
#include "HostEvents.h"

namespace obdcontrol {

void CHostEvents::FireBool(DISPID id, VARIANT_BOOL value) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_BOOL;
    arg.boolVal = value;
    // A VT_BOOL owns no memory, so the variant needs no clearing.
    m_control.fire(id, &arg, 1);
}

void CHostEvents::DataReady() {
    m_control.fire(OBDCTLEV_DataReady);
}

void CHostEvents::ClearVehicleHistory() {
    m_control.fire(OBDCTLEV_ClearVehicleHistory);
}

void CHostEvents::ToolbarStateChanged(long state) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = state;
    m_toolbar.fire(VTBEV_OnVerticalToolbarStateChanged, &arg, 1);
}

} // namespace obdcontrol
