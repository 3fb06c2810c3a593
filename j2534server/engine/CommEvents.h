#pragma once
// IJ1979CommEvents as the engine and the service classes fire them. The
// target outlives the controller's connection point: the controller detaches
// it when it goes, after which firing does nothing. Each event is fired from
// a copy of the sink list taken under the lock, so clients may advise and
// unadvise while the worker fires. The header needs no Windows header, so the
// services that fire these build natively too (the fuzz build).
#include "EnumResult.h"
#include "ObdEventIds.h"

#include <cstdint>
#include <mutex>
#include <string>

struct tagVARIANT; // VARIANT

namespace kvcom {
class ConnectionPoint;
}

namespace qm8800 {

// The event dispids of IJ1979CommEvents (a DISPID is a LONG).
enum EventDispid : long {
    kDispOnCommStatusChange = COMMEV_OnCommStatusChange,
    kDispOnCommStatusMessage = COMMEV_OnCommStatusMessage,
    kDispOnNewECU = COMMEV_OnNewECU,
    kDispOnRequestECUs = COMMEV_OnRequestECUs,
    kDispOnRequestCurrentPIDs = COMMEV_OnRequestCurrentPIDs,
    kDispOnRequestConnect = COMMEV_OnRequestConnect,
    kDispOnRequestCurrentPIDValues = COMMEV_OnRequestCurrentPIDValues,
    kDispOnRequestDisconnect = COMMEV_OnRequestDisconnect,
    kDispOnCancelCompleted = COMMEV_OnCancelCompleted,
    kDispOnRequestStoredDTCs = COMMEV_OnRequestStoredDTCs,
    kDispOnRequestPendingDTCs = COMMEV_OnRequestPendingDTCs,
    kDispOnRequestClearEmissionsCompleted = COMMEV_OnRequestClearEmissionsCompleted,
    kDispOnRequestOBDMonitorTIDs = COMMEV_OnRequestOBDMonitorTIDs,
    kDispOnRequestOBDMonitorResults = COMMEV_OnRequestOBDMonitorResults,
    kDispOnRequestOnboardControlTIDs = COMMEV_OnRequestOnboardControlTIDs,
    kDispOnRequestOnboardControlCompleted = COMMEV_OnRequestOnboardControlCompleted,
    kDispOnRequestO2SensorTIDs = COMMEV_OnRequestO2SensorTIDs,
    kDispOnRequestO2SensorTestResults = COMMEV_OnRequestO2SensorTestResults,
    kDispOnRequestFreezeFramePIDs = COMMEV_OnRequestFreezeFramePIDs,
    kDispOnRequestFreezeFramePIDValues = COMMEV_OnRequestFreezeFramePIDValues,
    kDispOnRequestInfoTypes = COMMEV_OnRequestInfoTypes,
    kDispOnRequestInfoValues = COMMEV_OnRequestInfoValues,
};

class CProxyIJ1979CommEvents {
public:
    void Attach(kvcom::ConnectionPoint* point);
    void Detach() { Attach(nullptr); }

    // Events with one result argument (all but the four below).
    void FireResult(EventDispid id, EnumResult result);
    void Fire_OnRequestConnect(EnumResult r) { FireResult(kDispOnRequestConnect, r); }
    void Fire_OnRequestDisconnect(EnumResult r) { FireResult(kDispOnRequestDisconnect, r); }
    void Fire_OnCommStatusChange(EnumResult r) { FireResult(kDispOnCommStatusChange, r); }
    void Fire_OnCommStatusMessage(const std::wstring& message);
    void Fire_OnCancelCompleted();
    void Fire_OnNewECU(std::uint32_t ecu_id);
    void Fire_OnRequestFreezeFramePIDs(std::uint8_t frame, EnumResult r);
    void Fire_OnRequestFreezeFramePIDValues(std::uint8_t frame, EnumResult r);

private:
    // args in declared order.
    void Fire(long id, tagVARIANT* args, unsigned count);

    std::mutex m_lock;
    kvcom::ConnectionPoint* m_point = nullptr;
};

} // namespace qm8800
