#pragma once
// The component's millisecond clock. Tick deltas are accumulated in 64 bits,
// so the clock keeps counting across any number of wraps of the 32-bit tick
// counter (as long as it is read at least once per wrap period).
#include <cstdint>
#include <mutex>

namespace qm8800 {

class CElapsedTimer {
public:
    using TickSource = std::uint32_t (*)();

    explicit CElapsedTimer(TickSource ticks = nullptr);

    void Restart();
    std::uint64_t Elapsed();

private:
    TickSource m_ticks;
    std::mutex m_lock;
    std::uint32_t m_last_tick = 0;
    std::uint64_t m_elapsed = 0;
};

// The one clock of the module: engine and log time stamps come from it. It
// counts from its first use and is shared by every controller of the process,
// so nothing restarts it.
CElapsedTimer& ComponentClock();

} // namespace qm8800
