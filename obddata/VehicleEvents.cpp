// The client's events and the handlers of the J2534 server's events: pure
// relays take no object lock, the rest advance the sequence or reset the
// per-vehicle state while holding it. No event is fired with the lock held:
// each leaves it for the client's handler, which may wait for another thread
// that calls this object.
#include "VehicleController.h"

#include "DataEventIds.h"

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
    UnlockedScope unlocked(objectLock_);
    point().fire(id, &arg, 1);
    return S_OK;
}

HRESULT VehicleController::FireFrameEvent(DISPID id, LONG frame, LONG result) noexcept {
    VARIANT args[2] = {i4(frame), i4(result)};
    UnlockedScope unlocked(objectLock_);
    point().fire(id, args, 2);
    return S_OK;
}

HRESULT VehicleController::FireNoArgEvent(DISPID id) noexcept {
    UnlockedScope unlocked(objectLock_);
    point().fire(id);
    return S_OK;
}

HRESULT VehicleController::FireTextEvent(DISPID id, BSTR text) noexcept {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = text; // passed through, not copied; the server owns it
    UnlockedScope unlocked(objectLock_);
    point().fire(id, &arg, 1);
    return S_OK;
}

HRESULT VehicleController::OnCommStatusMessage(BSTR message) {
    return FireTextEvent(kEvOnCommStatusMessage, message);
}

void VehicleController::OnCommEventArriving(DISPID id) noexcept {
    if (id != kCommOnCancelCompleted)
        cancelAnswered_ = false;
}

HRESULT VehicleController::OnCommCancelCompleted() {
    LockScope guard(objectLock_);
    if (cancelAnswered_.exchange(false))
        return S_OK; // reported when the cancelled command ended
    dropQueueLocked();
    cancelPending_ = false;
    if (disconnectInProgress_) {
        // The cancel was the first half of a disconnect: now disconnect,
        // unless the cancelled command's end already did.
        if (!disconnectSent_) {
            disconnectInProgress_ = false;
            DisconnectFromVehicle();
        }
        return S_OK;
    }
    FireNoArgEvent(kEvOnCancelCompleted);
    return S_OK;
}

HRESULT VehicleController::OnCommFrameResult(DISPID id, LONG frame, LONG result) {
    LockScope guard(objectLock_);
    if (id == kCommOnRequestFreezeFramePIDs)
        finishCommandLocked(kCmdFreezeFramePids, result, true, kEvOnFreezeFrameDDPs, frame);
    else
        finishCommandLocked(kCmdFreezeFramePidValues, result, true, kEvOnFreezeFrameData, frame);
    return S_OK;
}

HRESULT VehicleController::OnCommResult(DISPID id, LONG result) {
    // Relays that touch no state of this object.
    switch (id) {
    case kCommOnCommStatusChange:
        return FireResultEvent(kEvOnCommStatusChange, result);
    case kCommOnNewECU:
        return FireResultEvent(kEvOnNewECU, result);
    case kCommOnRequestClearEmissionsCompleted:
        return FireResultEvent(kEvOnClearEmissionsCompleted, result);
    case kCommOnRequestOnboardControlTIDs:
        return FireResultEvent(kEvOnOnboardControlTIDs, result);
    case kCommOnRequestOnboardControlCompleted:
        return FireResultEvent(kEvOnOnboardControlCompleted, result);
    default:
        break;
    }

    LockScope guard(objectLock_);
    switch (id) {
    case kCommOnRequestConnect:
        clearDeviceStateLocked();
        tickClock_.ResetForConnection();
        FireResultEvent(kEvOnRequestConnect, result);
        break;
    case kCommOnRequestDisconnect:
        clearDeviceStateLocked();
        dropQueueLocked();
        disconnectInProgress_ = false;
        disconnectSent_ = false;
        cancelPending_ = false;
        FireResultEvent(kEvOnRequestDisconnect, result);
        break;
    case kCommOnRequestECUs:
        if (runningCommand_ && runningCommand_->GetKind() == kCmdEcus) {
            ecuFilter_.clear(); // a new scan: the old filter no longer applies
            ecuFilterSet_ = false;
        }
        finishCommandLocked(kCmdEcus, result, false, 0, 0);
        break;
    case kCommOnRequestCurrentPIDs:
        finishCommandLocked(kCmdCurrentPids, result, false, 0, 0);
        break;
    case kCommOnRequestCurrentPIDValues:
        finishCommandLocked(kCmdCurrentPidValues, result, false, 0, 0);
        break;
    case kCommOnRequestStoredDTCs:
        finishCommandLocked(kCmdStoredDtcs, result, false, 0, 0);
        break;
    case kCommOnRequestO2SensorTIDs:
        finishCommandLocked(kCmdO2SensorTids, result, false, 0, 0);
        break;
    case kCommOnRequestO2SensorTestResults:
        finishCommandLocked(kCmdO2SensorResults, result, false, 0, 0);
        break;
    case kCommOnRequestPendingDTCs:
        finishCommandLocked(kCmdPendingDtcs, result, false, 0, 0);
        break;
    case kCommOnRequestOBDMonitorTIDs:
        finishCommandLocked(kCmdMonitorTids, result, false, 0, 0);
        break;
    case kCommOnRequestOBDMonitorResults:
        finishCommandLocked(kCmdMonitorResults, result, false, 0, 0);
        break;
    case kCommOnRequestInfoTypes:
        finishCommandLocked(kCmdInfoTypes, result, false, 0, 0);
        break;
    case kCommOnRequestInfoValues:
        finishCommandLocked(kCmdInfoValues, result, false, 0, 0);
        break;
    default:
        break;
    }
    return S_OK;
}

} // namespace vehilink
