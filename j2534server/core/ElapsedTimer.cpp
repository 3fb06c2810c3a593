#include "ElapsedTimer.h"

#include <windows.h>

namespace qm8800 {

namespace {
std::uint32_t SystemTicks() {
    return GetTickCount();
}
} // namespace

CElapsedTimer::CElapsedTimer(TickSource ticks) : ticks_(ticks ? ticks : &SystemTicks) {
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
    elapsed_ += static_cast<std::uint32_t>(now - last_tick_); // modulo 2^32: wrap-safe
    last_tick_ = now;
    return elapsed_;
}

CElapsedTimer& ComponentClock() {
    static CElapsedTimer clock;
    return clock;
}

} // namespace qm8800
