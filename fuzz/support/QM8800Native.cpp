// The J2534 server's Windows ties for the native fuzz build: the millisecond
// clock counts on the C++ steady clock, and the log's local time is none (its
// start line is empty).
#include "ApplicationLog.h"
#include "ElapsedTimer.h"

#include <chrono>

namespace qm8800 {

namespace {
std::uint32_t SteadyTicks() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

CElapsedTimer::CElapsedTimer(TickSource ticks) : m_ticks(ticks ? ticks : &SteadyTicks) {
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
    m_elapsed += static_cast<std::uint32_t>(now - m_last_tick);
    m_last_tick = now;
    return m_elapsed;
}

CElapsedTimer& ComponentClock() {
    static CElapsedTimer clock;
    return clock;
}

void ApplicationLog::SystemLocalTime(_SYSTEMTIME*) {}

void ApplicationLog::LogStart() {
    if (m_enabled)
        Add(kText, std::wstring());
}

std::wstring ApplicationLog::FormatStartLine(const _SYSTEMTIME&) {
    return std::wstring();
}

} // namespace qm8800
