// Milliseconds since the first value result after a connection, kept across a
// wrap of the system tick count. Plain C++; the caller holds the object lock
// for Sample and Reset, Elapsed may be read without it.
#pragma once

#include <atomic>
#include <cstdint>

namespace vehilink {

class TickClock {
public:
    void Sample(std::uint32_t now) noexcept;
    // A new connection: the next sample starts the clock again.
    void ResetForConnection() noexcept {
        samples_ = 0;
        wrapOffset_ = 0;
    }
    std::uint32_t Elapsed() const noexcept { return elapsed_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> elapsed_{0};
    std::uint32_t start_ = 0;
    std::uint32_t wrapOffset_ = 0;
    std::uint32_t samples_ = 0;
    bool wrapped_ = false;
};

} // namespace vehilink
