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
        m_samples = 0;
        m_wrapOffset = 0;
    }
    std::uint32_t Elapsed() const noexcept { return m_elapsed.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> m_elapsed{0};
    std::uint32_t m_start = 0;
    std::uint32_t m_wrapOffset = 0;
    std::uint32_t m_samples = 0;
    bool m_wrapped = false;
};

} // namespace vehilink
