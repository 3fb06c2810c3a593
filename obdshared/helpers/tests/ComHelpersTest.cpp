/*
 * Checks the COM helpers against the real Windows error-information, VARIANT and SAFEARRAY
 * functions. The error tests depend on their order of calls, since a read removes what was stored
 * on the thread. They also use string-table entry 102 of the test module and need id 4000 to be
 * absent.
 */
#include "obdshared/ComHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ErrorInfo, SetAndReadBack) {
    SetErrorInfoText(L"something failed");
    CWString text;
    EXPECT_TRUE(GetErrorInfoText(text));
    EXPECT_EQ(text, L"something failed");
    // Reading takes the error information away.
    EXPECT_FALSE(GetErrorInfoText(text));
    EXPECT_EQ(text, L"");
}

TEST(ErrorInfo, FromResourceAndHresultText) {
    SetErrorFromResource(102);
    EXPECT_EQ(FormatHresultText(E_FAIL), L"Error: ObdControl: General failure (E_FAIL)");
    // The line above used up the stored description, so the same call now falls back to the hex
    // code.
    EXPECT_EQ(FormatHresultText(E_FAIL), L"Error: HRESULT = 80004005");
    // An empty description still counts as error information, so the next text ends after "Error:
    // " and shows no code.
    SetErrorFromResource(4000); // no text: empty description
    EXPECT_EQ(FormatHresultText(E_FAIL), L"Error: ");
    EXPECT_FALSE(HasErrorInfoSupport(nullptr));
}

TEST(Variants, Conversions) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = 17;
    EXPECT_EQ(VariantToInt(v), 17);
    V_VT(&v) = VT_BOOL;
    V_BOOL(&v) = VARIANT_TRUE;
    EXPECT_EQ(VariantToInt(v), -1);
    V_VT(&v) = VT_R4;
    V_R4(&v) = 1.0f;
    EXPECT_EQ(VariantToInt(v), 0x3F800000);
    // VT_R8 has no case in VariantToInt, so 5.0 gives 0 and is not converted.
    V_VT(&v) = VT_R8;
    V_R8(&v) = 5.0;
    EXPECT_EQ(VariantToInt(v), 0);

    const double values[] = {1.5, -2.0, 3.25};
    VARIANT arr;
    VariantInit(&arr);
    MakeDoubleSafeArray(values, 3, &arr);
    ASSERT_EQ(V_VT(&arr), VT_ARRAY | VT_R8);
    // Both bounds start at -1, so a call that fails to set them cannot pass the checks for 0 and
    // 2.
    LONG lb = -1, ub = -1;
    SafeArrayGetLBound(V_ARRAY(&arr), 1, &lb);
    SafeArrayGetUBound(V_ARRAY(&arr), 1, &ub);
    EXPECT_EQ(lb, 0);
    EXPECT_EQ(ub, 2);
    double got = 0;
    LONG i = 2;
    SafeArrayGetElement(V_ARRAY(&arr), &i, &got);
    EXPECT_EQ(got, 3.25);
    // Frees the array, which the VARIANT has owned since MakeDoubleSafeArray.
    VariantClear(&arr);
}

TEST(Variants, BstrsAndDates) {
    BSTR b = nullptr;
    ReplaceBstr(L"abc", &b);
    CWString t;
    AssignFromBstr(&b, t);
    EXPECT_EQ(t, L"abc");
    SysFreeString(b);
    b = nullptr;
    AssignFromBstr(&b, t);
    EXPECT_EQ(t, L"");

    SYSTEMTIME st{};
    st.wYear = 2006;
    st.wMonth = 10;
    st.wDay = 2;
    st.wHour = 14;
    st.wMinute = 7;
    DATE d = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &d));
    EXPECT_TRUE(FormatVariantDate(d, t));
    EXPECT_EQ(t, L"02 OCT 2006 02:07 PM");
    t = L"stale";
    // Far beyond the last date a DATE can hold, so the conversion fails and the stale text must be
    // gone.
    EXPECT_FALSE(FormatVariantDate(1e12, t));
    EXPECT_EQ(t, L"");
    DATE now = 0;
    GetLocalTimeAsDate(&now);
    // A DATE counts days from 30 December 1899, so 36000 lies in 1998.
    EXPECT_GT(now, 36000.0);

    wchar_t out[8] = {};
    EXPECT_EQ(AnsiToWide("abc", out, 8, 3), 3);
    // The length is given because the three converted bytes include no terminator.
    EXPECT_EQ(std::wstring(out, 3), L"abc");
}

} // namespace
