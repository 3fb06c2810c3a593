// A plain J2534 client's whole cycle, repeated: load the DLL, open, connect,
// read once, disconnect, close and unload. A program that connects to a car
// many times a day must end each cycle with the handles it started with.
#include "PassThruApi.h"

#include <gtest/gtest.h>
#include <kvtesting/HandleCount.h>

using namespace simtest;

namespace {

void OneCycle() {
    Session s(scenarioPath("typical-can.txt"), "handle_cycle");
    ASSERT_EQ(s.openStatus, STATUS_NOERROR);
    const unsigned long channel = s.connectIso15765();
    ASSERT_NE(channel, 0u);
    PASSTHRU_MSG msg{};
    unsigned long count = 1;
    s.api.ReadMsgs(channel, &msg, &count, 10);
    EXPECT_EQ(s.api.Disconnect(channel), STATUS_NOERROR);
}

} // namespace

TEST(SimulatorHandles, TwentyLoadConnectReadUnloadCyclesLeaveTheHandleCountFlat) {
    // The first cycle loads what stays loaded for the process (the C
    // runtime's and the loader's own handles); the count starts after it.
    OneCycle();
    const DWORD before = kvtest::ProcessHandleCount();
    ASSERT_GT(before, 0u) << "no handle count";
    for (int i = 0; i < 20; ++i)
        OneCycle();
    const DWORD after = kvtest::ProcessHandleCount();
    EXPECT_LE(after, before + 2) << "before " << before << ", after " << after;
}
