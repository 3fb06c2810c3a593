// The data sequence: requests queue commands, StartDataSequence runs them one
// after another, and each completion from the J2534 server advances it.
#include "VehicleController.h"
#include "kvcom/Result.h"

#include "ObdEventIds.h"
#include "DdpAccess.h"
#include "ErrorText.h"
#include "SafeArrayArgs.h"

#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace vehilink {

namespace {
// Aborted: a request the server's cancel stopped, or a sequence a disconnect ends.
constexpr std::uint32_t kResultAborted = J1979_ABORTED;
} // namespace

HRESULT VehicleController::enqueue(CommandPtr command) {
    if (!command)
        return E_OUTOFMEMORY;
    try {
        m_commandList.Append(std::move(command));
    }
    CATCH_RETURN()
    return S_OK;
}

STDMETHODIMP VehicleController::InitializeDataSequence() {
    LockScope guard(m_objectLock);
    // A running command must stay until its completion arrives; the client
    // ends a running sequence with EndDataSequence first.
    if (m_runningCommand)
        return BadState();
    m_commandList.DeleteAll();
    return S_OK;
}

STDMETHODIMP VehicleController::RequestECUs() {
    LockScope guard(m_objectLock);
    return enqueue(MakePlainCommand(*this, kCmdEcus));
}

STDMETHODIMP VehicleController::RequestCurrentDDPs() {
    LockScope guard(m_objectLock);
    return enqueue(MakePlainCommand(*this, kCmdCurrentPids));
}

STDMETHODIMP VehicleController::RequestFreezeFrameDDPs(BYTE nFrameNumber) {
    LockScope guard(m_objectLock);
    return enqueue(MakeByteCommand(*this, kCmdFreezeFramePids, nFrameNumber));
}

STDMETHODIMP VehicleController::RequestStoredDTCs() {
    LockScope guard(m_objectLock);
    return enqueue(MakePlainCommand(*this, kCmdStoredDtcs));
}

STDMETHODIMP VehicleController::RequestO2SensorTIDs(BYTE uSensorFlags) {
    LockScope guard(m_objectLock);
    return enqueue(MakeByteCommand(*this, kCmdO2SensorTids, uSensorFlags));
}

STDMETHODIMP VehicleController::RequestOBDMonitoringTIDs() {
    LockScope guard(m_objectLock);
    return enqueue(MakePlainCommand(*this, kCmdMonitorTids));
}

STDMETHODIMP VehicleController::RequestPendingDTCs() {
    LockScope guard(m_objectLock);
    return enqueue(MakePlainCommand(*this, kCmdPendingDtcs));
}

STDMETHODIMP VehicleController::RequestVehicleInfoTypes() {
    LockScope guard(m_objectLock);
    return enqueue(MakePlainCommand(*this, kCmdInfoTypes));
}

STDMETHODIMP VehicleController::RequestO2SensorTestResults(BYTE uSensorFlags) {
    LockScope guard(m_objectLock);
    if (!usableLocked() || !connectedLocked())
        return BadState();
    return enqueue(MakeByteCommand(*this, kCmdO2SensorResults, uSensorFlags));
}

STDMETHODIMP VehicleController::RequestOBDMonitoringTIDResults(SAFEARRAY* items) {
    if (!items)
        return NullPointer();
    LockScope guard(m_objectLock);
    if (!usableLocked() || !connectedLocked())
        return BadState();
    std::vector<BYTE> tids;
    HRESULT hr = ReadByteArray(items, tids);
    if (hr == E_INVALIDARG)
        return InvalidArg();
    if (FAILED(hr))
        return hr;
    return enqueue(MakeByteListCommand(*this, kCmdMonitorResults, std::move(tids)));
}

STDMETHODIMP VehicleController::RequestVehicleInfoValues(SAFEARRAY* penumItems) {
    if (!penumItems)
        return NullPointer();
    LockScope guard(m_objectLock);
    if (!usableLocked() || !connectedLocked())
        return BadState();
    std::vector<LONG> types;
    HRESULT hr = ReadLongArray(penumItems, types);
    if (hr == E_INVALIDARG)
        return InvalidArg();
    if (FAILED(hr))
        return hr;
    for (LONG t : types)
        if (t < 0 || t > 3)
            return InvalidArg();
    return enqueue(MakeInfoValuesCommand(*this, std::move(types)));
}

HRESULT VehicleController::valueRequest(SAFEARRAY* items, std::vector<LONG>& ddps,
                                        std::vector<BYTE>& pids, bool freezeFrame, BYTE frame) {
    ddps.clear();
    pids.clear();
    if (!items)
        return NullPointer();
    if (!usableLocked() || !connectedLocked())
        return BadState();
    std::vector<LONG> requested;
    HRESULT hr = ReadLongArray(items, requested);
    if (hr == E_INVALIDARG)
        return InvalidArg();
    if (FAILED(hr))
        return hr;
    try {
        for (LONG ddp : requested) {
            if (!IsDdpNumber(ddp))
                return InvalidArg(); // the numbers taken so far stay in the lists
            ddps.push_back(ddp);
            const BYTE pid = DdpPid(ddp);
            if (std::find(pids.begin(), pids.end(), pid) == pids.end())
                pids.push_back(pid);
        }
        if (pids.empty())
            return InvalidArg();
        return enqueue(freezeFrame ? MakeFreezeFrameValuesCommand(*this, frame, pids)
                                   : MakeByteListCommand(*this, kCmdCurrentPidValues, pids));
    }
    CATCH_RETURN()
}

STDMETHODIMP VehicleController::RequestCurrentDDPValues(SAFEARRAY* items) {
    LockScope guard(m_objectLock);
    return valueRequest(items, m_currentDdps, m_currentPids, false, 0);
}

STDMETHODIMP VehicleController::RequestFreezeFrameDDPValues(BYTE nFrameNumber, SAFEARRAY* items) {
    LockScope guard(m_objectLock);
    return valueRequest(items, m_freezeFrameDdps, m_freezeFramePids, true, nFrameNumber);
}

STDMETHODIMP VehicleController::SetContinuousRetrievalMode(VARIANT_BOOL bContinuous) {
    LockScope guard(m_objectLock);
    m_continuousRetrieval = bContinuous != 0;
    return S_OK;
}

HRESULT VehicleController::startSequenceLocked() {
    if (!m_comm || m_commandList.Count() == 0 || m_runningCommand)
        return BadState();
    // A server that takes a new request has no cancel of ours left to report.
    m_cancelPending = false;
    m_commandList.ResetCursor();
    m_runningCommand = m_commandList.Current();
    kvcom::com_ptr<IJ1979Comm> comm = m_comm.copy();
    HRESULT hr = m_runningCommand->Execute(comm.get());
    if (FAILED(hr))
        dropQueueLocked();
    return hr;
}

STDMETHODIMP VehicleController::StartDataSequence() {
    LockScope guard(m_objectLock);
    return startSequenceLocked();
}

STDMETHODIMP VehicleController::EndDataSequence() {
    LockScope guard(m_objectLock);
    if (!m_comm)
        return BadState();
    HRESULT hr = m_comm->Cancel();
    if (SUCCEEDED(hr) && m_runningCommand)
        m_cancelPending = true;
    return hr;
}

void VehicleController::endSequenceLocked(std::uint32_t result) {
    if (m_continuousRetrieval && result == kResultSuccess) {
        m_runningCommand.reset();
        HRESULT hr = startSequenceLocked();
        if (FAILED(hr))
            FireResultEvent(DATAEV_OnEndDataSequence, static_cast<LONG>(ResultFromHresult(hr)));
        return;
    }
    if (m_runningCommand) {
        m_runningCommand.reset();
        FireResultEvent(DATAEV_OnEndDataSequence, static_cast<LONG>(result));
    }
}

void VehicleController::finishCommandLocked(std::int32_t kind, LONG result, bool frameEvent,
                                            DISPID frameId, LONG frame) {
    if (!m_comm || !m_runningCommand || m_runningCommand->GetKind() != kind)
        return; // nothing of this kind is running: the event is not ours
    if (TakesTickSample(kind))
        m_tickClock.Sample(GetTickCount());
    // Kept alive through the completion: the client's handler may call back.
    CommandPtr finished = m_runningCommand;
    const HRESULT fired =
        frameEvent ? FireFrameEvent(frameId, frame, result) : finished->Complete(result);
    if (m_runningCommand != finished || !m_comm)
        return; // the client ended or replaced the sequence from its handler
    const std::uint32_t r = FAILED(fired) ? kResultGeneralFailure
                                          : NormalizeDataResult(static_cast<std::uint32_t>(result));

    if (m_disconnectInProgress) {
        m_commandList.DeleteAll();
        endSequenceLocked(kResultAborted);
        if (!m_comm)
            return; // released while the client handled the end
        kvcom::com_ptr<IJ1979Comm> comm = m_comm.copy();
        if (FAILED(comm->Disconnect())) {
            m_disconnectInProgress = false;
            m_runningCommand.reset();
            FireResultEvent(DATAEV_OnRequestDisconnect, static_cast<LONG>(kResultSuccess));
        } else {
            m_disconnectSent = true;
        }
        return;
    }
    if (m_cancelPending) {
        // The client ended the sequence: nothing more runs and no end of
        // sequence is reported. A command the cancel aborted is followed by
        // the server's cancel report. One that ended otherwise may have ended
        // before the server took the cancel, which it then never reports: the
        // cancel is reported here, once.
        dropQueueLocked();
        if (static_cast<std::uint32_t>(result) != kResultAborted) {
            m_cancelPending = false;
            m_cancelAnswered = true;
            FireNoArgEvent(DATAEV_OnCancelCompleted);
        }
        return;
    }
    if (r != kResultSuccess) {
        endSequenceLocked(r); // the rest stays queued and is not run
        return;
    }
    CommandPtr next = m_commandList.Next();
    if (!next) {
        endSequenceLocked(kResultSuccess);
        return;
    }
    m_runningCommand = next;
    kvcom::com_ptr<IJ1979Comm> comm = m_comm.copy();
    HRESULT hr = next->Execute(comm.get());
    if (FAILED(hr))
        endSequenceLocked(ResultFromHresult(hr));
}

} // namespace vehilink
