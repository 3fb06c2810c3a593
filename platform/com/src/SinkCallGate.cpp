#include "kvcom/SinkCallGate.h"

#include "kvcom/ThreadSlot.h"

namespace kvcom {

namespace {
// The innermost pass on this thread's stack, whatever its gate; each pass
// links to the one it was entered inside.
ThreadSlot<SinkCallGate::Pass*> t_innermost;
} // namespace

SinkCallGate::Pass::Pass(SinkCallGate* gate) noexcept : m_gate(gate) {
    if (m_gate) {
        m_outer = t_innermost.exchange(this);
    }
}

SinkCallGate::Pass::~Pass() {
    if (!m_gate)
        return;
    t_innermost.set(m_outer);
    m_gate->leave();
}

SinkCallGate::Pass SinkCallGate::Enter() noexcept {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closed)
            return Pass(nullptr);
        ++m_inside;
    }
    return Pass(this);
}

void SinkCallGate::leave() noexcept {
    // Notified under the lock: a waiter that then destroys the gate cannot
    // do so before this call is done with it.
    std::lock_guard<std::mutex> guard(m_lock);
    --m_inside;
    m_left.notify_all();
}

void SinkCallGate::Close() noexcept {
    std::lock_guard<std::mutex> guard(m_lock);
    m_closed = true;
}

bool SinkCallGate::IsClosed() const noexcept {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_closed;
}

int SinkCallGate::ownCalls() const noexcept {
    int own = 0;
    for (const Pass* p = t_innermost.get(); p; p = p->m_outer)
        if (p->m_gate == this)
            ++own;
    return own;
}

bool SinkCallGate::WaitForOtherCalls(std::chrono::milliseconds limit) noexcept {
    const int own = ownCalls();
    std::unique_lock<std::mutex> guard(m_lock);
    return m_left.wait_for(guard, limit, [&] { return m_inside <= own; });
}

} // namespace kvcom
