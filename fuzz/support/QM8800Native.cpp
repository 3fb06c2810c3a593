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

CElapsedTimer::CElapsedTimer(TickSource ticks) : ticks_(ticks ? ticks : &SteadyTicks) {
    last_tick_ = ticks_();
}

void CElapsedTimer::Restart() {
    std::lock_guard<std::mutex> hold(lock_);
    last_tick_ = ticks_();
    elapsed_ = 0;
}

std::uint64_t CElapsedTimer::Elapsed() {
    std::lock_guard<std::mutex> hold(lock_);
    const std::uint32_t now = ticks_();
    elapsed_ += static_cast<std::uint32_t>(now - last_tick_);
    last_tick_ = now;
    return elapsed_;
}

CElapsedTimer& ComponentClock() {
    static CElapsedTimer clock;
    return clock;
}

void ApplicationLog::SystemLocalTime(_SYSTEMTIME*) {}

void ApplicationLog::LogStart() {
    if (enabled_)
        Add(kText, std::wstring());
}

std::wstring ApplicationLog::FormatStartLine(const _SYSTEMTIME&) {
    return std::wstring();
}

} // namespace qm8800
