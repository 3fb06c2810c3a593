#include "ServiceFactory.h"

#include "DtcServices.h"
#include "Mode01Services.h"
#include "Mode09Services.h"
#include "TestServices.h"

namespace qm8800 {

std::unique_ptr<ServiceRequest> CreateKeepAliveRequest() {
    return std::make_unique<KeepAliveRequest>();
}

std::unique_ptr<ServiceRequest> CreateServiceRequest(const ServiceArgs& args,
                                                     const std::shared_ptr<EngineLink>& link) {
    switch (args.service) {
    case Service::kEcuScan:
        return std::make_unique<EcuScanRequest>(link);
    case Service::kSupportedPids:
        return std::make_unique<SupportedPidsRequest>(link);
    case Service::kPidValues:
        return std::make_unique<PidValuesRequest>(link, args.bytes);
    case Service::kFreezeFramePids:
        return std::make_unique<FreezeFramePidsRequest>(link, args.number);
    case Service::kFreezeFrameValues:
        return std::make_unique<FreezeFrameValuesRequest>(link, args.number, args.bytes);
    case Service::kStoredDtcs:
        return std::make_unique<DtcRequest>(link, 0x03);
    case Service::kPendingDtcs:
        return std::make_unique<DtcRequest>(link, 0x07);
    case Service::kClearDtcs:
        return std::make_unique<ClearDtcRequest>(link);
    case Service::kO2SensorTids:
        return std::make_unique<O2SensorTidsRequest>(link, args.number);
    case Service::kO2SensorResults:
        return std::make_unique<O2SensorResultsRequest>(link, args.number);
    case Service::kMonitorTids:
        return std::make_unique<MonitorTidsRequest>(link);
    case Service::kMonitorResults:
        return std::make_unique<MonitorResultsRequest>(link, args.bytes);
    case Service::kOnboardControlTids:
        return std::make_unique<OnboardControlTidsRequest>(link);
    case Service::kOnboardControl:
        return std::make_unique<OnboardControlRequest>(link, args.number);
    case Service::kInfoTypes:
        return std::make_unique<InfoTypesRequest>(link);
    case Service::kInfoValues:
        return std::make_unique<InfoValuesRequest>(link, args.items);
    }
    return nullptr;
}

} // namespace qm8800
