#pragma once
// What the controller, its engine and the services share. The engine may
// outlive the controller (a worker stuck in the vendor's DLL is abandoned,
// not killed), so it holds these by shared ownership.
#include "CommEvents.h"
#include "EcuStore.h"

#include <atomic>

namespace qm8800 {

struct EngineLink {
    EcuStore store;
    CProxyIJ1979CommEvents events;
    std::atomic<bool> auto_reconnect{false};
    // The last in-use performance tracking answer had the 20-counter form.
    std::atomic<bool> supports_20_element_ipt{false};
};

} // namespace qm8800
