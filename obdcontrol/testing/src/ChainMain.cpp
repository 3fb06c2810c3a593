// The chain test's entry: once the results are written the process ends at
// once. After every test has passed, the process was seen to hang now and
// then while the J2534 server's and the simulator's libraries were detached
// at exit; that wait says nothing about the control and would only turn a
// passing run into a time-out.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
