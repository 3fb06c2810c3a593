#include "ObdControlEventSink.h"

#include "ObdControl.h"

namespace {
// Dispids of IObdControllerEvents.
constexpr DISPID kDataValid = 1, kDataReady = 2, kPrintReady = 3, kConnectionStatusChange = 4,
                 kClearVehicleHistory = 5, kReadinessWarningStateChanged = 6;
} // namespace

CObdControlEventSink::CObdControlEventSink(CObdControlEventTarget* owner)
    : COleDispatchSink(DIID_IObdControllerEvents), m_owner(owner) {
    using S = CObdControlEventSink;
    MapDispatch(kDataValid, this, &S::DataValid);
    MapDispatch(kDataReady, this, &S::DataReady);
    MapDispatch(kPrintReady, this, &S::PrintReady);
    MapDispatch(kConnectionStatusChange, this, &S::ConnectionStatusChange);
    MapDispatch(kClearVehicleHistory, this, &S::ClearVehicleHistory);
    MapDispatch(kReadinessWarningStateChanged, this, &S::ReadinessWarningStateChanged);
}
