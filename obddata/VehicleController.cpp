// The controller's COM face, the J2534 server binding and the connection and
// device methods.
#include "VehicleController.h"

#include "ObdEventIds.h"
#include "ErrorText.h"

#include "obdshared/CWString.h"

#include "kvcom/Module.h"

#include <olectl.h>

namespace vehilink {

VehicleController::VehicleController() : m_commEventsSink(*this) {
    // Error and ECU texts come from this module's string table.
    CWString::SetResourceModule(kvcom::Module::resourceInstance());
}

VehicleController::~VehicleController() = default;

void VehicleController::FinalRelease() {
    ReleaseVehicleInterface();
    // A J2534 worker may still be inside the sink from a snapshot it took
    // before the unadvise: let it leave before the members go.
    m_commEventsSink.WaitForCallsToLeave();
    LockScope guard(m_objectLock);
    m_runningCommand.reset();
    m_commandList.DeleteAll();
}

bool VehicleController::connectedLocked() const noexcept {
    BOOL connected = FALSE;
    return m_comm && SUCCEEDED(m_comm->IsConnected(&connected)) && connected;
}

void VehicleController::clearDeviceStateLocked() noexcept {
    m_scaleFactors.clear();
    m_ecuFilter.clear();
    m_ecuFilterSet = false;
}

void VehicleController::dropQueueLocked() noexcept {
    m_runningCommand.reset();
    m_commandList.DeleteAll();
}

STDMETHODIMP VehicleController::GetInterfaceDeviceName(BSTR* pbstr) {
    LockScope guard(m_objectLock);
    if (!usableLocked())
        return BadState();
    return m_comm->GetInterfaceDeviceName(pbstr);
}

STDMETHODIMP VehicleController::GetInterfaceDeviceMfgName(BSTR* pbstr) {
    LockScope guard(m_objectLock);
    if (!usableLocked())
        return BadState();
    return m_comm->GetInterfaceDeviceMfgName(pbstr);
}

STDMETHODIMP VehicleController::GetInterfaceDeviceID(BSTR* pbstr) {
    LockScope guard(m_objectLock);
    if (!usableLocked())
        return BadState();
    return m_comm->GetInterfaceDeviceID(pbstr);
}

STDMETHODIMP VehicleController::SetVehicleBrand(LONG) {
    return E_NOTIMPL;
}

STDMETHODIMP VehicleController::SetVehicleInterface(IJ1979Comm* pComm) {
    if (!pComm)
        return NullPointer();
    LockScope guard(m_objectLock);
    if (m_comm) {
        // The host releases the old interface first; doing it here keeps the
        // old server from calling a sink that is advised elsewhere.
        guard.unlock();
        ReleaseVehicleInterface();
        LockScope again(m_objectLock);
        m_comm = kvcom::com_ptr<IJ1979Comm>(pComm);
        return m_commEventsSink.Advise(pComm);
    }
    m_comm = kvcom::com_ptr<IJ1979Comm>(pComm);
    return m_commEventsSink.Advise(pComm);
}

STDMETHODIMP VehicleController::ReleaseVehicleInterface() {
    kvcom::com_ptr<IJ1979Comm> old;
    {
        LockScope guard(m_objectLock);
        if (!m_comm)
            return S_OK;
        old = std::move(m_comm);
        clearDeviceStateLocked();
        // The queue stays, but nothing the released server was doing can
        // complete any more: a running command, a cancel or a disconnect
        // would otherwise wait for ever.
        m_runningCommand.reset();
        m_disconnectInProgress = false;
        m_disconnectSent = false;
        m_cancelPending = false;
        m_cancelAnswered = false;
    }
    // Unadvised outside the lock: the server's worker may be waiting for it.
    if (m_commEventsSink.IsAdvised())
        m_commEventsSink.Unadvise(old.get());
    return S_OK;
}

STDMETHODIMP VehicleController::ConnectToVehicle() {
    LockScope guard(m_objectLock);
    if (!usableLocked() || m_runningCommand)
        return BadState();
    return m_comm->ConnectToVehicle();
}

// The J2534 server writes a 32-bit BOOL; the client gave a 16-bit
// VARIANT_BOOL. Read into a BOOL and narrow, so nothing past the client's
// variable is written.
STDMETHODIMP VehicleController::IsConnected(VARIANT_BOOL* pVal) {
    if (!pVal)
        return NullPointer();
    LockScope guard(m_objectLock);
    if (!m_comm) {
        *pVal = 0;
        return S_OK;
    }
    BOOL connected = FALSE;
    HRESULT hr = m_comm->IsConnected(&connected);
    if (SUCCEEDED(hr))
        *pVal = static_cast<VARIANT_BOOL>(connected);
    return hr;
}

STDMETHODIMP VehicleController::GetProtocolInfo(LONG* piProtocol, LONG* piECUIDType,
                                                VARIANT_BOOL* pbFastInit, LONG* pulBaudRate) {
    LockScope guard(m_objectLock);
    if (!m_comm)
        return E_FAIL;
    BOOL fastInit = FALSE;
    HRESULT hr = m_comm->GetProtocolInfo(piProtocol, piECUIDType, pbFastInit ? &fastInit : nullptr,
                                         pulBaudRate);
    if (SUCCEEDED(hr) && pbFastInit)
        *pbFastInit = static_cast<VARIANT_BOOL>(fastInit);
    return hr;
}

STDMETHODIMP VehicleController::SetAutoReconnect(VARIANT_BOOL bEnable) {
    LockScope guard(m_objectLock);
    if (!m_comm)
        return E_FAIL;
    return m_comm->SetAutoReconnect(static_cast<BOOL>(bEnable)); // -1 stays -1
}

STDMETHODIMP VehicleController::SetProtocolHint(LONG iProtocolID, LONG iECUIDType,
                                                VARIANT_BOOL bFastInit, LONG iBaudRate) {
    LockScope guard(m_objectLock);
    if (!m_comm)
        return E_FAIL;
    return m_comm->SetProtocolHint(iProtocolID, iECUIDType, static_cast<BOOL>(bFastInit),
                                   iBaudRate);
}

STDMETHODIMP VehicleController::DisconnectFromVehicle() {
    LockScope guard(m_objectLock);
    if (m_disconnectInProgress)
        return S_OK;
    if (!m_comm) {
        dropQueueLocked();
        m_disconnectInProgress = false;
        FireResultEvent(DATAEV_OnRequestDisconnect, J1979_OK);
        return S_OK;
    }
    m_disconnectInProgress = true;
    // A running command is cancelled first; the cancel's completion comes
    // back here for the disconnect itself.
    kvcom::com_ptr<IJ1979Comm> comm = m_comm.copy();
    const bool cancelFirst = static_cast<bool>(m_runningCommand);
    m_disconnectSent = !cancelFirst;
    HRESULT hr = cancelFirst ? comm->Cancel() : comm->Disconnect();
    if (FAILED(hr)) {
        dropQueueLocked();
        m_disconnectInProgress = false;
        m_disconnectSent = false;
        return BadState();
    }
    return S_OK;
}

STDMETHODIMP VehicleController::CancelRequestInProgress() {
    LockScope guard(m_objectLock);
    if (!m_comm)
        return S_OK;
    HRESULT hr = m_comm->Cancel();
    if (SUCCEEDED(hr) && m_runningCommand)
        m_cancelPending = true;
    return hr;
}

} // namespace vehilink
