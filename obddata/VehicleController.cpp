// The controller's COM face, the J2534 server binding and the connection and
// device methods.
#include "VehicleController.h"

#include "ObdEventIds.h"
#include "ErrorText.h"

#include "obdshared/CWString.h"

#include "kvcom/Module.h"

#include <olectl.h>

namespace vehilink {

VehicleController::VehicleController() : commEventsSink_(*this) {
    // Error and ECU texts come from this module's string table.
    CWString::SetResourceModule(kvcom::Module::resourceInstance());
}

VehicleController::~VehicleController() = default;

void VehicleController::FinalRelease() {
    ReleaseVehicleInterface();
    // A J2534 worker may still be inside the sink from a snapshot it took
    // before the unadvise: let it leave before the members go.
    commEventsSink_.WaitForCallsToLeave();
    LockScope guard(objectLock_);
    runningCommand_.reset();
    commandList_.DeleteAll();
}

bool VehicleController::connectedLocked() const noexcept {
    BOOL connected = FALSE;
    return comm_ && SUCCEEDED(comm_->IsConnected(&connected)) && connected;
}

void VehicleController::clearDeviceStateLocked() noexcept {
    scaleFactors_.clear();
    ecuFilter_.clear();
    ecuFilterSet_ = false;
}

void VehicleController::dropQueueLocked() noexcept {
    runningCommand_.reset();
    commandList_.DeleteAll();
}

STDMETHODIMP VehicleController::GetInterfaceDeviceName(BSTR* pbstr) {
    LockScope guard(objectLock_);
    if (!usableLocked())
        return BadState();
    return comm_->GetInterfaceDeviceName(pbstr);
}

STDMETHODIMP VehicleController::GetInterfaceDeviceMfgName(BSTR* pbstr) {
    LockScope guard(objectLock_);
    if (!usableLocked())
        return BadState();
    return comm_->GetInterfaceDeviceMfgName(pbstr);
}

STDMETHODIMP VehicleController::GetInterfaceDeviceID(BSTR* pbstr) {
    LockScope guard(objectLock_);
    if (!usableLocked())
        return BadState();
    return comm_->GetInterfaceDeviceID(pbstr);
}

STDMETHODIMP VehicleController::SetVehicleBrand(LONG) {
    return E_NOTIMPL;
}

STDMETHODIMP VehicleController::SetVehicleInterface(IJ1979Comm* pComm) {
    if (!pComm)
        return NullPointer();
    LockScope guard(objectLock_);
    if (comm_) {
        // The host releases the old interface first; doing it here keeps the
        // old server from calling a sink that is advised elsewhere.
        guard.unlock();
        ReleaseVehicleInterface();
        LockScope again(objectLock_);
        comm_ = kvcom::com_ptr<IJ1979Comm>(pComm);
        return commEventsSink_.Advise(pComm);
    }
    comm_ = kvcom::com_ptr<IJ1979Comm>(pComm);
    return commEventsSink_.Advise(pComm);
}

STDMETHODIMP VehicleController::ReleaseVehicleInterface() {
    kvcom::com_ptr<IJ1979Comm> old;
    {
        LockScope guard(objectLock_);
        if (!comm_)
            return S_OK;
        old = std::move(comm_);
        clearDeviceStateLocked();
        // The queue stays, but nothing the released server was doing can
        // complete any more: a running command, a cancel or a disconnect
        // would otherwise wait for ever.
        runningCommand_.reset();
        disconnectInProgress_ = false;
        disconnectSent_ = false;
        cancelPending_ = false;
        cancelAnswered_ = false;
    }
    // Unadvised outside the lock: the server's worker may be waiting for it.
    if (commEventsSink_.IsAdvised())
        commEventsSink_.Unadvise(old.get());
    return S_OK;
}

STDMETHODIMP VehicleController::ConnectToVehicle() {
    LockScope guard(objectLock_);
    if (!usableLocked() || runningCommand_)
        return BadState();
    return comm_->ConnectToVehicle();
}

// The J2534 server writes a 32-bit BOOL; the client gave a 16-bit
// VARIANT_BOOL. Read into a BOOL and narrow, so nothing past the client's
// variable is written.
STDMETHODIMP VehicleController::IsConnected(VARIANT_BOOL* pVal) {
    if (!pVal)
        return NullPointer();
    LockScope guard(objectLock_);
    if (!comm_) {
        *pVal = 0;
        return S_OK;
    }
    BOOL connected = FALSE;
    HRESULT hr = comm_->IsConnected(&connected);
    if (SUCCEEDED(hr))
        *pVal = static_cast<VARIANT_BOOL>(connected);
    return hr;
}

STDMETHODIMP VehicleController::GetProtocolInfo(LONG* piProtocol, LONG* piECUIDType,
                                                VARIANT_BOOL* pbFastInit, LONG* pulBaudRate) {
    LockScope guard(objectLock_);
    if (!comm_)
        return E_FAIL;
    BOOL fastInit = FALSE;
    HRESULT hr = comm_->GetProtocolInfo(piProtocol, piECUIDType, pbFastInit ? &fastInit : nullptr,
                                        pulBaudRate);
    if (SUCCEEDED(hr) && pbFastInit)
        *pbFastInit = static_cast<VARIANT_BOOL>(fastInit);
    return hr;
}

STDMETHODIMP VehicleController::SetAutoReconnect(VARIANT_BOOL bEnable) {
    LockScope guard(objectLock_);
    if (!comm_)
        return E_FAIL;
    return comm_->SetAutoReconnect(static_cast<BOOL>(bEnable)); // -1 stays -1
}

STDMETHODIMP VehicleController::SetProtocolHint(LONG iProtocolID, LONG iECUIDType,
                                                VARIANT_BOOL bFastInit, LONG iBaudRate) {
    LockScope guard(objectLock_);
    if (!comm_)
        return E_FAIL;
    return comm_->SetProtocolHint(iProtocolID, iECUIDType, static_cast<BOOL>(bFastInit), iBaudRate);
}

STDMETHODIMP VehicleController::DisconnectFromVehicle() {
    LockScope guard(objectLock_);
    if (disconnectInProgress_)
        return S_OK;
    if (!comm_) {
        dropQueueLocked();
        disconnectInProgress_ = false;
        FireResultEvent(DATAEV_OnRequestDisconnect, J1979_OK);
        return S_OK;
    }
    disconnectInProgress_ = true;
    // A running command is cancelled first; the cancel's completion comes
    // back here for the disconnect itself.
    kvcom::com_ptr<IJ1979Comm> comm = comm_.copy();
    const bool cancelFirst = static_cast<bool>(runningCommand_);
    disconnectSent_ = !cancelFirst;
    HRESULT hr = cancelFirst ? comm->Cancel() : comm->Disconnect();
    if (FAILED(hr)) {
        dropQueueLocked();
        disconnectInProgress_ = false;
        disconnectSent_ = false;
        return BadState();
    }
    return S_OK;
}

STDMETHODIMP VehicleController::CancelRequestInProgress() {
    LockScope guard(objectLock_);
    if (!comm_)
        return S_OK;
    HRESULT hr = comm_->Cancel();
    if (SUCCEEDED(hr) && runningCommand_)
        cancelPending_ = true;
    return hr;
}

} // namespace vehilink
