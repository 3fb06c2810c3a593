// The client's events and the handlers of the J2534 server's events: pure
// relays take no object lock, the rest advance the sequence or reset the
// per-vehicle state while holding it. No event is fired with the lock held:
// each leaves it for the client's handler, which may wait for another thread
// that calls this object.
#include "VehicleController.h"

#include "ObdEventIds.h"

#include "obdshared/FormatHelpers.h"

namespace vehilink {

namespace {

VARIANT i4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

} // namespace

HRESULT VehicleController::FireResultEvent(DISPID id, LONG result) noexcept {
    VARIANT arg = i4(result);
    UnlockedScope unlocked(m_objectLock);
    point().fire(id, &arg, 1);
    return S_OK;
}

HRESULT VehicleController::FireFrameEvent(DISPID id, LONG frame, LONG result) noexcept {
    VARIANT args[2] = {i4(frame), i4(result)};
    UnlockedScope unlocked(m_objectLock);
    point().fire(id, args, 2);
    return S_OK;
}

HRESULT VehicleController::FireNoArgEvent(DISPID id) noexcept {
    UnlockedScope unlocked(m_objectLock);
    point().fire(id);
    return S_OK;
}

HRESULT VehicleController::FireTextEvent(DISPID id, BSTR text) noexcept {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = text; // passed through, not copied; the server owns it
    UnlockedScope unlocked(m_objectLock);
    point().fire(id, &arg, 1);
    return S_OK;
}

HRESULT VehicleController::OnCommStatusMessage(BSTR message) {
    return FireTextEvent(DATAEV_OnCommStatusMessage, message);
}

void VehicleController::OnCommEventArriving(DISPID id) noexcept {
    if (id != COMMEV_OnCancelCompleted)
        m_cancelAnswered = false;
}

HRESULT VehicleController::OnCommCancelCompleted() {
    LockScope guard(m_objectLock);
    if (m_cancelAnswered.exchange(false))
        return S_OK; // reported when the cancelled command ended
    dropQueueLocked();
    m_cancelPending = false;
    if (m_disconnectInProgress) {
        // The cancel was the first half of a disconnect: now disconnect,
        // unless the cancelled command's end already did.
        if (!m_disconnectSent) {
            m_disconnectInProgress = false;
            DisconnectFromVehicle();
        }
        return S_OK;
    }
    FireNoArgEvent(DATAEV_OnCancelCompleted);
    return S_OK;
}

HRESULT VehicleController::OnCommFrameResult(DISPID id, LONG frame, LONG result) {
    LockScope guard(m_objectLock);
    if (id == COMMEV_OnRequestFreezeFramePIDs)
        finishCommandLocked(kCmdFreezeFramePids, result, true, DATAEV_OnFreezeFrameDDPs, frame);
    else
        finishCommandLocked(kCmdFreezeFramePidValues, result, true, DATAEV_OnFreezeFrameData,
                            frame);
    return S_OK;
}

HRESULT VehicleController::OnCommResult(DISPID id, LONG result) {
    // Relays that touch no state of this object.
    switch (id) {
    case COMMEV_OnCommStatusChange:
        return FireResultEvent(DATAEV_OnCommStatusChange, result);
    case COMMEV_OnNewECU:
        return FireResultEvent(DATAEV_OnNewECU, result);
    case COMMEV_OnRequestClearEmissionsCompleted:
        return FireResultEvent(DATAEV_OnClearEmissionsCompleted, result);
    case COMMEV_OnRequestOnboardControlTIDs:
        return FireResultEvent(DATAEV_OnOnboardControlTIDs, result);
    case COMMEV_OnRequestOnboardControlCompleted:
        return FireResultEvent(DATAEV_OnOnboardControlCompleted, result);
    default:
        break;
    }

    LockScope guard(m_objectLock);
    switch (id) {
    case COMMEV_OnRequestConnect:
        clearDeviceStateLocked();
        m_tickClock.ResetForConnection();
        FireResultEvent(DATAEV_OnRequestConnect, result);
        break;
    case COMMEV_OnRequestDisconnect:
        clearDeviceStateLocked();
        dropQueueLocked();
        m_disconnectInProgress = false;
        m_disconnectSent = false;
        m_cancelPending = false;
        FireResultEvent(DATAEV_OnRequestDisconnect, result);
        break;
    case COMMEV_OnRequestECUs:
        if (m_runningCommand && m_runningCommand->GetKind() == kCmdEcus) {
            m_ecuFilter.clear(); // a new scan: the old filter no longer applies
            m_ecuFilterSet = false;
        }
        finishCommandLocked(kCmdEcus, result, false, 0, 0);
        break;
    case COMMEV_OnRequestCurrentPIDs:
        finishCommandLocked(kCmdCurrentPids, result, false, 0, 0);
        break;
    case COMMEV_OnRequestCurrentPIDValues:
        finishCommandLocked(kCmdCurrentPidValues, result, false, 0, 0);
        break;
    case COMMEV_OnRequestStoredDTCs:
        finishCommandLocked(kCmdStoredDtcs, result, false, 0, 0);
        break;
    case COMMEV_OnRequestO2SensorTIDs:
        finishCommandLocked(kCmdO2SensorTids, result, false, 0, 0);
        break;
    case COMMEV_OnRequestO2SensorTestResults:
        finishCommandLocked(kCmdO2SensorResults, result, false, 0, 0);
        break;
    case COMMEV_OnRequestPendingDTCs:
        finishCommandLocked(kCmdPendingDtcs, result, false, 0, 0);
        break;
    case COMMEV_OnRequestOBDMonitorTIDs:
        finishCommandLocked(kCmdMonitorTids, result, false, 0, 0);
        break;
    case COMMEV_OnRequestOBDMonitorResults:
        finishCommandLocked(kCmdMonitorResults, result, false, 0, 0);
        break;
    case COMMEV_OnRequestInfoTypes:
        finishCommandLocked(kCmdInfoTypes, result, false, 0, 0);
        break;
    case COMMEV_OnRequestInfoValues:
        finishCommandLocked(kCmdInfoValues, result, false, 0, 0);
        break;
    default:
        break;
    }
    return S_OK;
}

} // namespace vehilink
