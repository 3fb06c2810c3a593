#include "ElapsedTimer.h"

#include <windows.h>

namespace qm8800 {

namespace {
std::uint32_t SystemTicks() {
    return GetTickCount();
}
} // namespace

CElapsedTimer::CElapsedTimer(TickSource ticks) : m_ticks(ticks ? ticks : &SystemTicks) {
    m_last_tick = m_ticks();
}

void CElapsedTimer::Restart() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_last_tick = m_ticks();
    m_elapsed = 0;
}

std::uint64_t CElapsedTimer::Elapsed() {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::uint32_t now = m_ticks();
    m_elapsed += static_cast<std::uint32_t>(now - m_last_tick); // modulo 2^32: wrap-safe
    m_last_tick = now;
    return m_elapsed;
}

CElapsedTimer& ComponentClock() {
    static CElapsedTimer clock;
    return clock;
}

} // namespace qm8800
