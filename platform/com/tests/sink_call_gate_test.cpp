// The bounded gate of an event sink: own and nested calls, another thread's
// call holding a wait until it leaves, and a closed gate.
#include "kvcom/SinkCallGate.h"
#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using kvcom::SinkCallGate;

// Far longer than any wait that must succeed needs, even on a loaded machine.
constexpr auto kGenerous = 20s;
constexpr DWORD kGenerousMs = 20000;

struct Event {
    kvcom::unique_handle h{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Another thread's call: enters the gate, says so, stays until let go.
class OtherThreadCall {
public:
    explicit OtherThreadCall(SinkCallGate& gate)
        : m_thread([this, &gate] {
              auto pass = gate.Enter();
              m_admitted = static_cast<bool>(pass);
              ::SetEvent(m_inside.h.get());
              ::WaitForSingleObject(m_letGo.h.get(), kGenerousMs);
          }) {}
    ~OtherThreadCall() {
        LetGo();
        m_thread.join();
    }
    bool AwaitInside() {
        return ::WaitForSingleObject(m_inside.h.get(), kGenerousMs) == WAIT_OBJECT_0;
    }
    bool Admitted() const { return m_admitted; }
    void LetGo() { ::SetEvent(m_letGo.h.get()); }

private:
    Event m_inside, m_letGo;
    bool m_admitted = false;
    std::thread m_thread;
};

TEST(SinkCallGate, OwnAndNestedCallsAreNotWaitedFor) {
    SinkCallGate gate, otherGate;
    EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
    {
        auto outer = gate.Enter();
        ASSERT_TRUE(outer);
        EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
        auto inOtherSink = otherGate.Enter();
        auto inner = gate.Enter();
        ASSERT_TRUE(inner);
        EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
        EXPECT_TRUE(otherGate.WaitForOtherCalls(kGenerous));
        // A close from inside an event does not wait for the event itself.
        gate.Close();
        EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
    }
    EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
}

TEST(SinkCallGate, AnotherThreadsCallRunsTheWaitOutThenLetsItThroughOnceItLeaves) {
    SinkCallGate gate;
    OtherThreadCall call(gate);
    ASSERT_TRUE(call.AwaitInside());
    ASSERT_TRUE(call.Admitted());
    // The other call is held inside: the wait can only end by running out.
    EXPECT_FALSE(gate.WaitForOtherCalls(200ms));
    {
        // This thread's own call does not hide the other thread's.
        auto own = gate.Enter();
        EXPECT_FALSE(gate.WaitForOtherCalls(100ms));
    }
    call.LetGo();
    EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
}

TEST(SinkCallGate, ClosedGateTurnsCallsAwayAndWaitsForThoseInside) {
    SinkCallGate gate;
    OtherThreadCall before(gate);
    ASSERT_TRUE(before.AwaitInside());
    gate.Close();
    EXPECT_TRUE(gate.IsClosed());
    {
        auto late = gate.Enter();
        EXPECT_FALSE(late);
    }
    OtherThreadCall after(gate);
    ASSERT_TRUE(after.AwaitInside());
    EXPECT_FALSE(after.Admitted());
    // The turned-away call holds nothing; the one inside before the close does.
    EXPECT_FALSE(gate.WaitForOtherCalls(200ms));
    before.LetGo();
    EXPECT_TRUE(gate.WaitForOtherCalls(kGenerous));
}

} // namespace
