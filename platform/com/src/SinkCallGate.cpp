#include "kvcom/SinkCallGate.h"

namespace kvcom {

namespace {
// The innermost pass on this thread's stack, whatever its gate; each pass
// links to the one it was entered inside.
thread_local SinkCallGate::Pass* t_innermost = nullptr;
} // namespace

SinkCallGate::Pass::Pass(SinkCallGate* gate) noexcept : gate_(gate) {
    if (gate_) {
        outer_ = t_innermost;
        t_innermost = this;
    }
}

SinkCallGate::Pass::~Pass() {
    if (!gate_)
        return;
    t_innermost = outer_;
    gate_->leave();
}

SinkCallGate::Pass SinkCallGate::Enter() noexcept {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (closed_)
            return Pass(nullptr);
        ++inside_;
    }
    return Pass(this);
}

void SinkCallGate::leave() noexcept {
    // Notified under the lock: a waiter that then destroys the gate cannot
    // do so before this call is done with it.
    std::lock_guard<std::mutex> guard(lock_);
    --inside_;
    left_.notify_all();
}

void SinkCallGate::Close() noexcept {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
}

bool SinkCallGate::IsClosed() const noexcept {
    std::lock_guard<std::mutex> guard(lock_);
    return closed_;
}

int SinkCallGate::ownCalls() const noexcept {
    int own = 0;
    for (const Pass* p = t_innermost; p; p = p->outer_)
        if (p->gate_ == this)
            ++own;
    return own;
}

bool SinkCallGate::WaitForOtherCalls(std::chrono::milliseconds limit) noexcept {
    const int own = ownCalls();
    std::unique_lock<std::mutex> guard(lock_);
    return left_.wait_for(guard, limit, [&] { return inside_ <= own; });
}

} // namespace kvcom
