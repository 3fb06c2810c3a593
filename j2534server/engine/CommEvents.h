#pragma once
// IJ1979CommEvents as the engine and the service classes fire them. The
// target outlives the controller's connection point: the controller detaches
// it when it goes, after which firing does nothing. Each event is fired from
// a copy of the sink list taken under the lock, so clients may advise and
// unadvise while the worker fires. The header needs no Windows header, so the
// services that fire these build natively too (the fuzz build).
#include "EnumResult.h"

#include <cstdint>
#include <mutex>
#include <string>

struct tagVARIANT; // VARIANT

namespace kvcom {
class ConnectionPoint;
}

namespace qm8800 {

// DISPIDs (a DISPID is a LONG).
enum EventDispid : long {
    kDispOnCommStatusChange = 0x1,
    kDispOnCommStatusMessage = 0x2,
    kDispOnNewECU = 0x3,
    kDispOnRequestECUs = 0x4,
    kDispOnRequestCurrentPIDs = 0x5,
    kDispOnRequestConnect = 0x6,
    kDispOnRequestCurrentPIDValues = 0x7,
    kDispOnRequestDisconnect = 0x8,
    kDispOnCancelCompleted = 0x9,
    kDispOnRequestStoredDTCs = 0xa,
    kDispOnRequestPendingDTCs = 0xb,
    kDispOnRequestClearEmissionsCompleted = 0xc,
    kDispOnRequestOBDMonitorTIDs = 0xd,
    kDispOnRequestOBDMonitorResults = 0xe,
    kDispOnRequestOnboardControlTIDs = 0x10,
    kDispOnRequestOnboardControlCompleted = 0x11,
    kDispOnRequestO2SensorTIDs = 0x14,
    kDispOnRequestO2SensorTestResults = 0x15,
    kDispOnRequestFreezeFramePIDs = 0x16,
    kDispOnRequestFreezeFramePIDValues = 0x17,
    kDispOnRequestInfoTypes = 0x18,
    kDispOnRequestInfoValues = 0x19,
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

    std::mutex lock_;
    kvcom::ConnectionPoint* point_ = nullptr;
};

} // namespace qm8800
