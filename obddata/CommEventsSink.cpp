#include "CommEventsSink.h"
#include "kvcom/Result.h"

#include "ObdEventIds.h"
#include "VehicleController.h"

namespace vehilink {

CommEventsSink::CommEventsSink(VehicleController& owner) noexcept
    : kvatl::SimpleEventSink(kSinkId, DIID_IJ1979CommEvents), m_owner(owner) {}

HRESULT CommEventsSink::Init() noexcept try {
    VehicleController* o = &m_owner;
    auto result = [o](DISPID id) {
        return [o, id](long r) -> HRESULT { return o->OnCommResult(id, r); };
    };
    auto frameResult = [o](DISPID id) {
        return
            [o, id](long frame, long r) -> HRESULT { return o->OnCommFrameResult(id, frame, r); };
    };
    // One entry per event of the J2534 server, in its table order.
    On(COMMEV_OnCommStatusChange, result(COMMEV_OnCommStatusChange));
    On(COMMEV_OnCommStatusMessage,
       [o](BSTR text) -> HRESULT { return o->OnCommStatusMessage(text); });
    On(COMMEV_OnNewECU, result(COMMEV_OnNewECU));
    On(COMMEV_OnRequestECUs, result(COMMEV_OnRequestECUs));
    On(COMMEV_OnRequestConnect, result(COMMEV_OnRequestConnect));
    On(COMMEV_OnRequestDisconnect, result(COMMEV_OnRequestDisconnect));
    On(COMMEV_OnCancelCompleted, [o]() -> HRESULT { return o->OnCommCancelCompleted(); });
    On(COMMEV_OnRequestCurrentPIDs, result(COMMEV_OnRequestCurrentPIDs));
    On(COMMEV_OnRequestCurrentPIDValues, result(COMMEV_OnRequestCurrentPIDValues));
    On(COMMEV_OnRequestFreezeFramePIDs, frameResult(COMMEV_OnRequestFreezeFramePIDs));
    On(COMMEV_OnRequestFreezeFramePIDValues, frameResult(COMMEV_OnRequestFreezeFramePIDValues));
    On(COMMEV_OnRequestStoredDTCs, result(COMMEV_OnRequestStoredDTCs));
    On(COMMEV_OnRequestClearEmissionsCompleted, result(COMMEV_OnRequestClearEmissionsCompleted));
    On(COMMEV_OnRequestO2SensorTIDs, result(COMMEV_OnRequestO2SensorTIDs));
    On(COMMEV_OnRequestO2SensorTestResults, result(COMMEV_OnRequestO2SensorTestResults));
    On(COMMEV_OnRequestPendingDTCs, result(COMMEV_OnRequestPendingDTCs));
    On(COMMEV_OnRequestOBDMonitorTIDs, result(COMMEV_OnRequestOBDMonitorTIDs));
    On(COMMEV_OnRequestOBDMonitorResults, result(COMMEV_OnRequestOBDMonitorResults));
    On(COMMEV_OnRequestOnboardControlTIDs, result(COMMEV_OnRequestOnboardControlTIDs));
    On(COMMEV_OnRequestOnboardControlCompleted, result(COMMEV_OnRequestOnboardControlCompleted));
    On(COMMEV_OnRequestInfoTypes, result(COMMEV_OnRequestInfoTypes));
    On(COMMEV_OnRequestInfoValues, result(COMMEV_OnRequestInfoValues));
    return S_OK;
}
CATCH_RETURN()

STDMETHODIMP CommEventsSink::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                    UINT* argErr) {
    HRESULT hr = S_OK;
    {
        auto pass = m_calls.Enter();
        // A client that lets go of the controller from inside one of its events
        // must not destroy it under this call: the last release waits for the end.
        m_owner.AddRef();
        m_owner.OnCommEventArriving(id);
        hr = kvatl::SimpleEventSink::Invoke(id, iid, lcid, flags, params, result, excep, argErr);
    }
    m_owner.Release(); // may destroy the controller and this sink: touch nothing after
    return hr;
}

void CommEventsSink::WaitForCallsToLeave() noexcept {
    // Bounded: a worker stuck in an event must not hang the final release.
    m_calls.WaitForOtherCalls();
}

} // namespace vehilink
