// The sink this server advises on the J2534 server's IJ1979CommEvents. It
// lives inside the controller; it counts the calls in flight so that the
// controller, going away, can wait (bounded) for a worker-thread call to leave.
#pragma once

#include "kvatlwin/EventSink.h"
#include "kvcom/SinkCallGate.h"

namespace vehilink {

class VehicleController;

class CommEventsSink final : public kvatl::SimpleEventSink {
public:
    static constexpr UINT kSinkId = 102;

    explicit CommEventsSink(VehicleController& owner) noexcept;
    // Builds the handler table; E_OUTOFMEMORY when it cannot.
    HRESULT Init() noexcept;

    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

    // Waits, at most the gate's bound, until no other thread is inside Invoke
    // (calls from this thread's own stack are not waited for).
    void WaitForCallsToLeave() noexcept;

private:
    VehicleController& m_owner;
    kvcom::SinkCallGate m_calls;
};

} // namespace vehilink
