// The J2534 server's event proxy for the native fuzz build: no COM client can
// advise natively, so every event is fired to nobody, as the Windows proxy
// does when no connection point is attached.
#include "CommEvents.h"

namespace qm8800 {

void CProxyIJ1979CommEvents::Attach(kvcom::ConnectionPoint* point) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_point = point;
}

void CProxyIJ1979CommEvents::Fire(long, tagVARIANT*, unsigned) {}

void CProxyIJ1979CommEvents::FireResult(EventDispid id, EnumResult) {
    Fire(id, nullptr, 0);
}

void CProxyIJ1979CommEvents::Fire_OnCommStatusMessage(const std::wstring&) {
    Fire(kDispOnCommStatusMessage, nullptr, 0);
}

void CProxyIJ1979CommEvents::Fire_OnCancelCompleted() {
    Fire(kDispOnCancelCompleted, nullptr, 0);
}

void CProxyIJ1979CommEvents::Fire_OnNewECU(std::uint32_t) {
    Fire(kDispOnNewECU, nullptr, 0);
}

void CProxyIJ1979CommEvents::Fire_OnRequestFreezeFramePIDs(std::uint8_t, EnumResult) {
    Fire(kDispOnRequestFreezeFramePIDs, nullptr, 0);
}

void CProxyIJ1979CommEvents::Fire_OnRequestFreezeFramePIDValues(std::uint8_t, EnumResult) {
    Fire(kDispOnRequestFreezeFramePIDValues, nullptr, 0);
}

} // namespace qm8800
