#include "ServiceFactory.h"

namespace qm8800 {

std::unique_ptr<ServiceRequest> CreateServiceRequest(const ServiceArgs&,
                                                     const std::shared_ptr<EngineLink>&) {
    return nullptr;
}

} // namespace qm8800
