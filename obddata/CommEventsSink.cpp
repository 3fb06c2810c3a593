#include "CommEventsSink.h"

#include "DataEventIds.h"
#include "VehicleController.h"

namespace vehilink {

namespace {
// Depth of sink calls on this thread's stack.
thread_local int t_sinkDepth = 0;
} // namespace

CommEventsSink::CommEventsSink(VehicleController& owner) noexcept
    : kvatl::SimpleEventSink(kSinkId, DIID_IJ1979CommEvents), owner_(owner) {}

HRESULT CommEventsSink::Init() noexcept try {
    VehicleController* o = &owner_;
    auto result = [o](DISPID id) {
        return [o, id](long r) -> HRESULT { return o->OnCommResult(id, r); };
    };
    auto frameResult = [o](DISPID id) {
        return
            [o, id](long frame, long r) -> HRESULT { return o->OnCommFrameResult(id, frame, r); };
    };
    // One entry per event of the J2534 server, in its table order.
    On(kCommOnCommStatusChange, result(kCommOnCommStatusChange));
    On(kCommOnCommStatusMessage,
       [o](BSTR text) -> HRESULT { return o->OnCommStatusMessage(text); });
    On(kCommOnNewECU, result(kCommOnNewECU));
    On(kCommOnRequestECUs, result(kCommOnRequestECUs));
    On(kCommOnRequestConnect, result(kCommOnRequestConnect));
    On(kCommOnRequestDisconnect, result(kCommOnRequestDisconnect));
    On(kCommOnCancelCompleted, [o]() -> HRESULT { return o->OnCommCancelCompleted(); });
    On(kCommOnRequestCurrentPIDs, result(kCommOnRequestCurrentPIDs));
    On(kCommOnRequestCurrentPIDValues, result(kCommOnRequestCurrentPIDValues));
    On(kCommOnRequestFreezeFramePIDs, frameResult(kCommOnRequestFreezeFramePIDs));
    On(kCommOnRequestFreezeFramePIDValues, frameResult(kCommOnRequestFreezeFramePIDValues));
    On(kCommOnRequestStoredDTCs, result(kCommOnRequestStoredDTCs));
    On(kCommOnRequestClearEmissionsCompleted, result(kCommOnRequestClearEmissionsCompleted));
    On(kCommOnRequestO2SensorTIDs, result(kCommOnRequestO2SensorTIDs));
    On(kCommOnRequestO2SensorTestResults, result(kCommOnRequestO2SensorTestResults));
    On(kCommOnRequestPendingDTCs, result(kCommOnRequestPendingDTCs));
    On(kCommOnRequestOBDMonitorTIDs, result(kCommOnRequestOBDMonitorTIDs));
    On(kCommOnRequestOBDMonitorResults, result(kCommOnRequestOBDMonitorResults));
    On(kCommOnRequestOnboardControlTIDs, result(kCommOnRequestOnboardControlTIDs));
    On(kCommOnRequestOnboardControlCompleted, result(kCommOnRequestOnboardControlCompleted));
    On(kCommOnRequestInfoTypes, result(kCommOnRequestInfoTypes));
    On(kCommOnRequestInfoValues, result(kCommOnRequestInfoValues));
    return S_OK;
} catch (...) {
    return E_OUTOFMEMORY;
}

STDMETHODIMP CommEventsSink::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                    UINT* argErr) {
    ++inFlight_;
    ++t_sinkDepth;
    // A client that lets go of the controller from inside one of its events
    // must not destroy it under this call: the last release waits for the end.
    owner_.AddRef();
    owner_.OnCommEventArriving(id);
    HRESULT hr =
        kvatl::SimpleEventSink::Invoke(id, iid, lcid, flags, params, result, excep, argErr);
    --t_sinkDepth;
    --inFlight_;
    owner_.Release(); // may destroy the controller and this sink: touch nothing after
    return hr;
}

void CommEventsSink::WaitForCallsToLeave() noexcept {
    // Calls on this thread's own stack cannot leave while we wait here.
    while (inFlight_.load() > t_sinkDepth)
        Sleep(1);
}

} // namespace vehilink
