#include "ObdControlEventSink.h"

#include "ObdControl.h"

CObdControlEventSink::CObdControlEventSink(CObdControlEventTarget* owner)
    : COleDispatchSink(DIID_IObdControllerEvents), m_owner(owner) {
    using S = CObdControlEventSink;
    MapDispatch(OBDCTLEV_DataValid, this, &S::DataValid);
    MapDispatch(OBDCTLEV_DataReady, this, &S::DataReady);
    MapDispatch(OBDCTLEV_PrintReady, this, &S::PrintReady);
    MapDispatch(OBDCTLEV_ConnectionStatusChange, this, &S::ConnectionStatusChange);
    MapDispatch(OBDCTLEV_ClearVehicleHistory, this, &S::ClearVehicleHistory);
    MapDispatch(OBDCTLEV_ReadinessWarningStateChanged, this, &S::ReadinessWarningStateChanged);
}
