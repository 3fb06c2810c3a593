// The door of an event sink: every call coming in passes it, and whoever
// tears the sink down closes it and waits, for a bounded time, until the calls
// of other threads have left. Calls on the waiting thread's own stack (a close
// from inside an event, through a nested message loop) are not waited for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kvcom {

class SinkCallGate {
public:
    // Long enough for any event handler; short enough that a stuck worker
    // never hangs the thread tearing down.
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    // One call inside the gate, held for the call's length on its thread's stack.
    class Pass {
    public:
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();
        // False when the gate was closed: the call must touch nothing.
        explicit operator bool() const noexcept { return m_gate != nullptr; }

    private:
        friend class SinkCallGate;
        explicit Pass(SinkCallGate* gate) noexcept;
        SinkCallGate* m_gate;
        Pass* m_outer = nullptr;
    };

    SinkCallGate() = default;
    SinkCallGate(const SinkCallGate&) = delete;
    SinkCallGate& operator=(const SinkCallGate&) = delete;

    [[nodiscard]] Pass Enter() noexcept;
    // Later calls are turned away; the ones inside go on.
    void Close() noexcept;
    bool IsClosed() const noexcept;
    // True once no call of another thread is inside; false when limit ran out.
    bool WaitForOtherCalls(std::chrono::milliseconds limit = kDefaultWait) noexcept;

private:
    int ownCalls() const noexcept;
    void leave() noexcept;

    mutable std::mutex m_lock;
    std::condition_variable m_left;
    int m_inside = 0;
    bool m_closed = false;
};

} // namespace kvcom
