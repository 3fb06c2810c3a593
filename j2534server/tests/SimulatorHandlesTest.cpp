// Connecting again and again, as a shop does all day: every connect and
// disconnect of the server over the simulator gives back the kernel handles
// it took (the device DLL is loaded and unloaded by the engine's worker at
// each cycle).
#include "SimulatorFixture.h"

#include <kvtesting/HandleCount.h>

namespace {

using namespace qm8800::testing;

constexpr DISPID kEvRequestDisconnect = 0x8;

class HandleCycles : public SimulatorTest {
protected:
    void Cycle() {
        // The typical car's protocol as the hint: the connect goes straight
        // to CAN, so twenty cycles stay short.
        ASSERT_EQ(m_j1979->SetProtocolHint(5, 2, 0, 500000), S_OK);
        ASSERT_EQ(ConnectSimulator(), kEnumOk);
        ASSERT_EQ(m_j1979->Disconnect(), S_OK);
        ASSERT_EQ(WaitResult(kEvRequestDisconnect), kEnumOk);
        Unadvise();
        m_sink.Clear();
    }
};

TEST_F(HandleCycles, TwentyConnectsAndDisconnectsLeaveTheHandleCountFlat) {
    UseScenario("typical-can.txt", "handle-cycles");
    // The first cycle starts what lives as long as the controller (its
    // worker, its log); the count starts after it.
    Cycle();
    const DWORD before = kvtest::ProcessHandleCount();
    ASSERT_GT(before, 0u) << "no handle count";
    for (int i = 0; i < 20 && !HasFatalFailure(); ++i)
        Cycle();
    const DWORD after = kvtest::ProcessHandleCount();
    EXPECT_LE(after, before + 2) << "before " << before << ", after " << after;
}

} // namespace
