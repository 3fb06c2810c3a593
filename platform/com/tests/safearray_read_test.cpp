// The one SAFEARRAY reader: bounds, empty arrays and every refusal.
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"

#include "TestSupport.h"

#include <cstring>

namespace {

using kvcomtest::Hr;

// A one-dimensional array of vt with the given lower bound holding values.
template <class T>
kvcom::unique_safearray MakeArray(VARTYPE vt, LONG lower, const std::vector<T>& values) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(values.size()), lower};
    auto a = kvcom::unique_safearray::adopt(::SafeArrayCreate(vt, 1, &bound));
    if (a && !values.empty()) {
        void* data = nullptr;
        if (SUCCEEDED(::SafeArrayAccessData(a.get(), &data))) {
            std::memcpy(data, values.data(), values.size() * sizeof(T));
            ::SafeArrayUnaccessData(a.get());
        }
    }
    return a;
}

TEST(ReadSafeArray, ReadsEveryElementWhateverTheLowerBound) {
    const std::vector<LONG> values{7, -1, 0x40500, 42};
    for (LONG lower : {0L, 1L, -2L, 1000L}) {
        SCOPED_TRACE(lower);
        auto a = MakeArray<LONG>(VT_I4, lower, values);
        ASSERT_TRUE(a);
        std::vector<LONG> out{99};
        EXPECT_EQ(Hr(kvcom::ReadSafeArray(a.get(), {VT_I4}, out)), Hr(S_OK));
        EXPECT_EQ(out, values);
    }
}

TEST(ReadSafeArray, EmptyArrayGivesNoElements) {
    for (LONG lower : {0L, 5L}) {
        auto a = MakeArray<BYTE>(VT_UI1, lower, {});
        ASSERT_TRUE(a);
        std::vector<BYTE> out{1, 2};
        EXPECT_EQ(Hr(kvcom::ReadSafeArray(a.get(), {VT_UI1}, out)), Hr(S_OK));
        EXPECT_TRUE(out.empty());
    }
}

TEST(ReadSafeArray, ArrayWithoutTypeIsTakenByWidth) {
    SAFEARRAY* raw = nullptr;
    ASSERT_EQ(Hr(::SafeArrayAllocDescriptor(1, &raw)), Hr(S_OK));
    raw->cbElements = sizeof(SHORT);
    raw->rgsabound[0].cElements = 3;
    raw->rgsabound[0].lLbound = 0;
    ASSERT_EQ(Hr(::SafeArrayAllocData(raw)), Hr(S_OK));
    auto a = kvcom::unique_safearray::adopt(raw);
    static_cast<SHORT*>(raw->pvData)[1] = -5;
    std::vector<SHORT> out;
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(a.get(), {VT_I2}, out)), Hr(S_OK));
    EXPECT_EQ(out, (std::vector<SHORT>{0, -5, 0}));
    std::vector<LONG> wide;
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(a.get(), {VT_I4}, wide)), Hr(E_INVALIDARG));
}

TEST(ReadSafeArray, RefusesWhatItCannotReadAndLeavesNothing) {
    // Same width, other type.
    auto floats = MakeArray<float>(VT_R4, 0, {1.0f, 2.0f});
    // Wider elements than the reader's: reading them would overrun its variable.
    auto longs = MakeArray<LONG>(VT_I4, 0, {1, 2});
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    auto square = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_I4, 2, bounds));
    ASSERT_TRUE(floats && longs && square);

    std::vector<LONG> out{5};
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(floats.get(), {VT_I4, VT_UI4}, out)), Hr(E_INVALIDARG));
    EXPECT_TRUE(out.empty());
    std::vector<BYTE> bytes{5};
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(longs.get(), {VT_I4, VT_UI1}, bytes)), Hr(E_INVALIDARG));
    EXPECT_TRUE(bytes.empty());
    out = {5};
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(square.get(), {VT_I4}, out)), Hr(E_INVALIDARG));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Hr(kvcom::ReadSafeArray<LONG>(nullptr, {VT_I4}, out)), Hr(E_INVALIDARG));
}

} // namespace
