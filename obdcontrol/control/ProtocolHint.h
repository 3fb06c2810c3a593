// What the data server takes as the hint of the protocol to try first.
#pragma once

#include <cstdint>

namespace obdcontrol {

struct ProtocolHint {
    std::int32_t protocol = 0;
    std::int32_t ecuIdType = 0;
    std::int32_t baudRate = 0;
    bool fastInit = false;
};

} // namespace obdcontrol
