#include "TickClock.h"

namespace vehilink {

void TickClock::Sample(std::uint32_t now) noexcept {
    std::uint32_t elapsed;
    if (m_samples++ == 0) {
        m_start = now;
        elapsed = 0;
        m_wrapped = false;
    } else if (m_wrapped) {
        elapsed = now + m_wrapOffset;
    } else if (now < m_start) {
        // The tick count wrapped since the start: count on from the wrap.
        m_wrapOffset = 0xFFFFFFFFu - m_start;
        m_start = now;
        m_wrapped = true;
        elapsed = now + m_wrapOffset;
    } else {
        elapsed = now - m_start;
    }
    m_elapsed.store(elapsed, std::memory_order_relaxed);
}

} // namespace vehilink
