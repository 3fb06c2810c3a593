// The one SAFEARRAY reader: bounds, empty arrays and every refusal.
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"

#include "TestSupport.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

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

// Arrays of integers of any width or of VARIANTs, read element by element.
TEST(ReadSafeArrayElements, IntegersOfEveryWidthKeepTheirSign) {
    struct Case {
        const char* name;
        kvcom::unique_safearray array;
        std::vector<std::int64_t> expected;
    };
    Case cases[] = {
        {"UI1", MakeArray<BYTE>(VT_UI1, 0, {0, 200}), {0, 200}},
        {"I1", MakeArray<signed char>(VT_I1, 1, {-3, 4}), {-3, 4}},
        {"I2", MakeArray<SHORT>(VT_I2, -2, {-5, 0, 7}), {-5, 0, 7}},
        {"UI2", MakeArray<USHORT>(VT_UI2, 0, {0xFFFF}), {0xFFFF}},
        {"BOOL", MakeArray<VARIANT_BOOL>(VT_BOOL, 0, {VARIANT_TRUE, VARIANT_FALSE}), {-1, 0}},
        {"I4", MakeArray<LONG>(VT_I4, 1000, {-7, 0x40500}), {-7, 0x40500}},
        {"UI4", MakeArray<ULONG>(VT_UI4, 0, {0xFFFFFFFFu}), {0xFFFFFFFFll}},
        {"UINT", MakeArray<UINT>(VT_UINT, 0, {0x80000000u}), {0x80000000ll}},
        {"empty", MakeArray<SHORT>(VT_I2, 3, {}), {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.array);
        std::vector<kvcom::SafeArrayElement> out(2);
        ASSERT_EQ(Hr(kvcom::ReadSafeArray(c.array.get(), out)), Hr(S_OK));
        std::vector<std::int64_t> numbers;
        for (const kvcom::SafeArrayElement& e : out) {
            EXPECT_FALSE(e.isVariant);
            EXPECT_EQ(e.variant.get()->vt, VT_EMPTY);
            numbers.push_back(e.number);
        }
        EXPECT_EQ(numbers, c.expected);
    }
}

TEST(ReadSafeArrayElements, ArrayWithoutTypeIsTakenByWidth) {
    struct Case {
        ULONG width;
        std::vector<BYTE> bytes;
        std::int64_t expected;
    };
    const Case cases[] = {
        {1, {0xFF}, 255},
        {2, {0xFF, 0xFF}, -1},
        {4, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SAFEARRAY* raw = nullptr;
        ASSERT_EQ(Hr(::SafeArrayAllocDescriptor(1, &raw)), Hr(S_OK));
        raw->cbElements = c.width;
        raw->rgsabound[0].cElements = 1;
        raw->rgsabound[0].lLbound = 0;
        ASSERT_EQ(Hr(::SafeArrayAllocData(raw)), Hr(S_OK));
        auto a = kvcom::unique_safearray::adopt(raw);
        std::memcpy(raw->pvData, c.bytes.data(), c.bytes.size());
        std::vector<kvcom::SafeArrayElement> out;
        ASSERT_EQ(Hr(kvcom::ReadSafeArray(a.get(), out)), Hr(S_OK));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].number, c.expected);
    }
}

TEST(ReadSafeArrayElements, VariantElementsAreCopiesThatOutliveTheArray) {
    SAFEARRAYBOUND bound{3, 1};
    auto a = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_VARIANT, 1, &bound));
    ASSERT_TRUE(a);
    kvcom::unique_variant text;
    text.get()->vt = VT_BSTR;
    text.get()->bstrVal = ::SysAllocString(L"P0420");
    kvcom::unique_variant number = kvcom::unique_variant::from_i4(-9);
    kvcom::unique_variant flag = kvcom::unique_variant::from_bool(VARIANT_TRUE);
    LONG i = 1;
    ASSERT_EQ(Hr(::SafeArrayPutElement(a.get(), &i, number.get())), Hr(S_OK));
    i = 2;
    ASSERT_EQ(Hr(::SafeArrayPutElement(a.get(), &i, text.get())), Hr(S_OK));
    i = 3;
    ASSERT_EQ(Hr(::SafeArrayPutElement(a.get(), &i, flag.get())), Hr(S_OK));

    std::vector<kvcom::SafeArrayElement> out;
    ASSERT_EQ(Hr(kvcom::ReadSafeArray(a.get(), out)), Hr(S_OK));
    a.reset();
    ASSERT_EQ(out.size(), 3u);
    for (const kvcom::SafeArrayElement& e : out) {
        EXPECT_TRUE(e.isVariant);
        EXPECT_EQ(e.number, 0);
    }
    EXPECT_EQ(out[0].variant.get()->vt, VT_I4);
    EXPECT_EQ(out[0].variant.get()->lVal, -9);
    ASSERT_EQ(out[1].variant.get()->vt, VT_BSTR);
    EXPECT_STREQ(out[1].variant.get()->bstrVal, L"P0420");
    EXPECT_NE(out[1].variant.get()->bstrVal, text.get()->bstrVal);
    EXPECT_EQ(out[2].variant.get()->vt, VT_BOOL);
    EXPECT_EQ(out[2].variant.get()->boolVal, VARIANT_TRUE);
}

TEST(ReadSafeArrayElements, RefusesWhatItCannotReadAndLeavesNothing) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    SAFEARRAYBOUND one{1, 0};
    SAFEARRAY* wideRaw = nullptr;
    ASSERT_EQ(Hr(::SafeArrayAllocDescriptor(1, &wideRaw)), Hr(S_OK));
    wideRaw->cbElements = 8;
    wideRaw->rgsabound[0].cElements = 1;
    ASSERT_EQ(Hr(::SafeArrayAllocData(wideRaw)), Hr(S_OK));
    struct Case {
        const char* name;
        kvcom::unique_safearray array;
    };
    Case cases[] = {
        {"R4", MakeArray<float>(VT_R4, 0, {1.0f})},
        {"R8", MakeArray<double>(VT_R8, 0, {1.0})},
        {"BSTR", kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_BSTR, 1, &one))},
        {"two dimensions", kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_I2, 2, bounds))},
        {"untyped, 8 bytes", kvcom::unique_safearray::adopt(wideRaw)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.array);
        std::vector<kvcom::SafeArrayElement> out(1);
        EXPECT_EQ(Hr(kvcom::ReadSafeArray(c.array.get(), out)), Hr(E_INVALIDARG));
        EXPECT_TRUE(out.empty());
    }
    std::vector<kvcom::SafeArrayElement> out(1);
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(nullptr, out)), Hr(E_INVALIDARG));
    EXPECT_TRUE(out.empty());
}

// Every reader unlocks the array's data again, after a full read and after a
// failure inside the read (a VARIANT element that cannot be copied): a locked
// array could never be destroyed by its owner.
TEST(ReadSafeArrayLocking, EveryReaderLeavesTheArrayUnlocked) {
    SAFEARRAYBOUND two{2, 0};
    auto longs = MakeArray<LONG>(VT_I4, 0, {1, 2});
    auto strings = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_BSTR, 1, &two));
    auto variants = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_VARIANT, 1, &two));
    auto broken = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_VARIANT, 1, &two));
    ASSERT_TRUE(longs && strings && variants && broken);
    {
        kvcom::unique_bstr line(L"line");
        LONG i = 1;
        ASSERT_EQ(Hr(::SafeArrayPutElement(strings.get(), &i, line.get())), Hr(S_OK));
        kvcom::unique_variant number = kvcom::unique_variant::from_i4(5);
        ASSERT_EQ(Hr(::SafeArrayPutElement(variants.get(), &i, number.get())), Hr(S_OK));
        // The second element of broken carries a type no copy knows.
        void* data = nullptr;
        ASSERT_EQ(Hr(::SafeArrayAccessData(broken.get(), &data)), Hr(S_OK));
        static_cast<VARIANT*>(data)[1].vt = 0x7FFF;
        ::SafeArrayUnaccessData(broken.get());
    }
    struct Case {
        const char* name;
        SAFEARRAY* array;
        HRESULT (*read)(SAFEARRAY*, size_t&);
        bool fails;
        size_t count;
    };
    auto plain = [](SAFEARRAY* a, size_t& n) {
        std::vector<LONG> out;
        const HRESULT hr = kvcom::ReadSafeArray(a, {VT_I4}, out);
        n = out.size();
        return hr;
    };
    auto elements = [](SAFEARRAY* a, size_t& n) {
        std::vector<kvcom::SafeArrayElement> out;
        const HRESULT hr = kvcom::ReadSafeArray(a, out);
        n = out.size();
        return hr;
    };
    auto texts = [](SAFEARRAY* a, size_t& n) {
        std::vector<kvcom::unique_bstr> out;
        const HRESULT hr = kvcom::ReadSafeArray(a, out);
        n = out.size();
        return hr;
    };
    const Case cases[] = {
        {"plain elements", longs.get(), plain, false, 2},
        {"integer elements", longs.get(), elements, false, 2},
        {"VARIANT elements", variants.get(), elements, false, 2},
        {"strings", strings.get(), texts, false, 2},
        {"a VARIANT that cannot be copied", broken.get(), elements, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t count = 99;
        const HRESULT hr = c.read(c.array, count);
        if (c.fails)
            EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        else
            EXPECT_EQ(Hr(hr), Hr(S_OK));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(c.array->cLocks, 0u);
    }
    // Still unlocked: the owner's destroy succeeds (the element made clearable first).
    void* data = nullptr;
    ASSERT_EQ(Hr(::SafeArrayAccessData(broken.get(), &data)), Hr(S_OK));
    static_cast<VARIANT*>(data)[1].vt = VT_EMPTY;
    ::SafeArrayUnaccessData(broken.get());
    EXPECT_EQ(Hr(::SafeArrayDestroy(broken.release())), Hr(S_OK));
}

TEST(ReadSafeArrayStrings, CopiesEachStringWhateverTheLowerBound) {
    const wchar_t withNul[] = {L'a', 0, L'b'};
    for (LONG lower : {0L, 3L, -1L}) {
        SCOPED_TRACE(lower);
        SAFEARRAYBOUND bound{3, lower};
        auto a = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_BSTR, 1, &bound));
        ASSERT_TRUE(a);
        kvcom::unique_bstr first(L"first line");
        kvcom::unique_bstr third = kvcom::unique_bstr::adopt(::SysAllocStringLen(withNul, 3));
        LONG i = lower;
        ASSERT_EQ(Hr(::SafeArrayPutElement(a.get(), &i, first.get())), Hr(S_OK));
        i = lower + 2;
        ASSERT_EQ(Hr(::SafeArrayPutElement(a.get(), &i, third.get())), Hr(S_OK));
        std::vector<kvcom::unique_bstr> out;
        ASSERT_EQ(Hr(kvcom::ReadSafeArray(a.get(), out)), Hr(S_OK));
        a.reset();
        ASSERT_EQ(out.size(), 3u);
        EXPECT_STREQ(out[0].get(), L"first line");
        EXPECT_EQ(out[1].get(), nullptr);
        ASSERT_EQ(::SysStringLen(out[2].get()), 3u);
        EXPECT_EQ(std::wmemcmp(out[2].get(), withNul, 3), 0);
    }
}

TEST(ReadSafeArrayStrings, EmptyGivesNothingAndOtherKindsAreRefused) {
    SAFEARRAYBOUND none{0, 0};
    auto empty = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_BSTR, 1, &none));
    ASSERT_TRUE(empty);
    std::vector<kvcom::unique_bstr> out;
    out.emplace_back(L"stale");
    EXPECT_EQ(Hr(kvcom::ReadSafeArray(empty.get(), out)), Hr(S_OK));
    EXPECT_TRUE(out.empty());

    SAFEARRAYBOUND one{1, 0};
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    // A same-width array of numbers would be read as string pointers.
    auto longs = MakeArray<LONG>(VT_I4, 0, {0x1234});
    auto variants = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_VARIANT, 1, &one));
    auto square = kvcom::unique_safearray::adopt(::SafeArrayCreate(VT_BSTR, 2, bounds));
    ASSERT_TRUE(longs && variants && square);
    for (SAFEARRAY* a :
         {longs.get(), variants.get(), square.get(), static_cast<SAFEARRAY*>(nullptr)}) {
        out.emplace_back(L"stale");
        EXPECT_EQ(Hr(kvcom::ReadSafeArray(a, out)), Hr(E_INVALIDARG));
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
