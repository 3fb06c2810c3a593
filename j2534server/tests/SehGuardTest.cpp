/*
 * Checks that CallGuarded returns true when its body finishes, and returns false with the
 * exception code when the body raises a Windows structured exception or writes through null.
 */
#include "SehGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using qm8800::CallGuarded;

// Noinline and volatile keep the compiler from seeing the null constant or dropping the store, so
// the fault really happens.
__attribute__((noinline)) void WriteThroughNull(volatile int* target) {
    *target = 1;
}

TEST(SehGuard, ReturnsNormallyWhenNothingRaises) {
    int value = 0;
    DWORD code = 0;
    EXPECT_TRUE(CallGuarded([&] { value = 42; }, &code));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(code, 0u);
}

TEST(SehGuard, RecoversFromEveryFaultAndLeavesTheChainIntact) {
    int recovered = 0;
    // Odd rounds fault and even rounds raise a custom code; the repetition would expose handler
    // state left behind by a recovery.
    for (int i = 0; i < 10000; ++i) {
        DWORD code = 0;
        const bool ok = i % 2
                            ? CallGuarded([] { WriteThroughNull(nullptr); }, &code)
                            : CallGuarded([] { RaiseException(0xE0001234, 0, 0, nullptr); }, &code);
        if (!ok && code == (i % 2 ? EXCEPTION_ACCESS_VIOLATION : 0xE0001234u))
            ++recovered;
    }
    EXPECT_EQ(recovered, 10000);
    // C++ exceptions and nested guards still work afterwards.
    EXPECT_THROW(throw std::runtime_error("still fine"), std::runtime_error);
    // The inner guard consumes the fault, so the outer one must see a normal return.
    DWORD outer = 0, inner = 0;
    EXPECT_TRUE(CallGuarded(
        [&] { EXPECT_FALSE(CallGuarded([] { WriteThroughNull(nullptr); }, &inner)); }, &outer));
    EXPECT_EQ(inner, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}

} // namespace
