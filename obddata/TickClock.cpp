#include "TickClock.h"

namespace vehilink {

void TickClock::Sample(std::uint32_t now) noexcept {
    std::uint32_t elapsed;
    if (samples_++ == 0) {
        start_ = now;
        elapsed = 0;
        wrapped_ = false;
    } else if (wrapped_) {
        elapsed = now + wrapOffset_;
    } else if (now < start_) {
        // The tick count wrapped since the start: count on from the wrap.
        wrapOffset_ = 0xFFFFFFFFu - start_;
        start_ = now;
        wrapped_ = true;
        elapsed = now + wrapOffset_;
    } else {
        elapsed = now - start_;
    }
    elapsed_.store(elapsed, std::memory_order_relaxed);
}

} // namespace vehilink
