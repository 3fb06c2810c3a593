#pragma once
// Creates the service request object for one request method of IJ1979Comm.
#include "EcuRecord.h"
#include "ServiceRequest.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm8800 {

struct EngineLink;

enum class Service {
    kEcuScan,
    kSupportedPids,
    kPidValues,
    kFreezeFramePids,
    kFreezeFrameValues,
    kStoredDtcs,
    kPendingDtcs,
    kClearDtcs,
    kO2SensorTids,
    kO2SensorResults,
    kMonitorTids,
    kMonitorResults,
    kOnboardControlTids,
    kOnboardControl,
    kInfoTypes,
    kInfoValues,
};

struct ServiceArgs {
    Service service;
    std::uint8_t number = 0; // frame, sensor location bits or test id
    ByteList bytes;          // PIDs or TIDs
    std::vector<std::int32_t> items;
};

// The request the engine sends when the line has been quiet: mode $01 PID
// $00, answered by any ECU; it leaves the store as it is.
std::unique_ptr<ServiceRequest> CreateKeepAliveRequest();

// Null when the service cannot be built.
std::unique_ptr<ServiceRequest> CreateServiceRequest(const ServiceArgs& args,
                                                     const std::shared_ptr<EngineLink>& link);

} // namespace qm8800
