// Value and time texts as tables of cases, with the unit texts read from the
// control's own string table.
#include "RecordTestSupport.h"

#include "kvlink/ValueTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace kvlink;

namespace {

// The largest part that is not zero picks the unit: 59999 ms stays in seconds, while 60000 ms is
// the first value with minutes. LONG_MIN is there because its positive counterpart does not fit a
// 32-bit long; its 2147483648 ms split into 596 h, 31 min and 23.648 s.
TEST(ValueTexts, SampleTimeTakesTheUnitOfItsLargestPart) {
    struct Case {
        long ms;
        const wchar_t* text;
    } cases[] = {{0, L"00.000 sec"},
                 {59999, L"59.999 sec"},
                 {60000, L"01:00.000 min:sec"},
                 {65250, L"01:05.250 min:sec"},
                 {3600000, L"01:00:00.000 hour:min:sec"},
                 {-500, L"-00.500 sec"},
                 {5250, L"05.250 sec"},
                 {360000000, L"100:00:00.000 hour:min:sec"},
                 {LONG_MIN, L"-596:31:23.648 hour:min:sec"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatSampleTime(c.ms), c.text) << c.ms;
}

// A narrower span asks for more decimals: a span of 10 gets none, 9.5 one, 1 two, and 5 to 4.95 (a
// span of 0.05) three. A zero span and a NaN both end at the four-decimal format. Each pair is
// also passed swapped, since a range may arrive with its high end first.
TEST(ValueTexts, RangeFormatFollowsTheSpanInEitherOrder) {
    struct Case {
        double a, b;
        const wchar_t* format;
    } cases[] = {{0, 10, L"."},       {0, 9.5, L".#"},  {0, 1, L".#0"},    {5, 4.95, L".#00"},
                 {0, 0.01, L".#000"}, {0, 0, L".#000"}, {0, NAN, L".#000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetRangeNumberFormat(c.a, c.b), c.format) << c.a << " " << c.b;
        EXPECT_EQ(GetRangeNumberFormat(c.b, c.a), c.format) << c.b << " " << c.a;
    }
}

// The order of steps shows in the negative rows. -2.2 truncates to -2 and its fraction does not
// reach a half, so it stays -2; adding 0.5 before truncating would give -1. Values beyond a long
// stop at LONG_MAX or LONG_MIN, and NaN gives 0.
TEST(ValueTexts, RoundHalfUpTruncatesThenRoundsUp) {
    struct Case {
        double v;
        long r;
    } cases[] = {{0.49, 0},  {0.5, 1},         {2.5, 3},          {-0.5, 0}, {-2.7, -2},
                 {-2.2, -2}, {1e12, LONG_MAX}, {-1e12, LONG_MIN}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfUp(c.v), c.r) << c.v;
    EXPECT_EQ(FormatRoundedValue(849.5), L"850");
}

TEST(ValueTexts, FixedNeverTruncatesAHugeValue) {
    // 1e300 has 301 digits before the point; the point and two decimals make 304 characters, more
    // than a small fixed buffer would hold.
    EXPECT_EQ(FormatFixed(1e300, 2).size(), 304u);
    EXPECT_EQ(FormatFixed(850.44, 1), L"850.4");
}

// The two valid rows are the ends of the accepted span. Each invalid row puts one field just
// outside its range, so a dropped check fails its own row. The weekday is checked by range only: 1
// January 1970 was a Thursday, yet weekday 0 passes.
TEST(ValueTexts, SystemTimeYearsFrom1970To2100) {
    struct Case {
        WORD year, month, dow, day, hour, minute, second;
        bool valid;
    } cases[] = {{1970, 1, 0, 1, 0, 0, 0, true},    {2100, 12, 6, 31, 23, 59, 59, true},
                 {1969, 12, 0, 31, 0, 0, 0, false}, {2101, 1, 0, 1, 0, 0, 0, false},
                 {2000, 0, 0, 1, 0, 0, 0, false},   {2000, 13, 0, 1, 0, 0, 0, false},
                 {2000, 1, 7, 1, 0, 0, 0, false},   {2000, 1, 0, 0, 0, 0, 0, false},
                 {2000, 1, 0, 32, 0, 0, 0, false},  {2000, 1, 0, 1, 24, 0, 0, false},
                 {2000, 1, 0, 1, 0, 60, 0, false},  {2000, 1, 0, 1, 0, 0, 60, false}};
    for (const Case& c : cases) {
        // The fields of Case stand in the order of SYSTEMTIME, weekday before day, so they can be
        // passed straight through.
        SYSTEMTIME t{c.year, c.month, c.dow, c.day, c.hour, c.minute, c.second, 999};
        EXPECT_EQ(IsValidSystemTime(t), c.valid) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(ValueTexts, TrimAndOemConversionReplaceTheText) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } trims[] = {{L"  RPM \t\r\n", L"RPM"}, {L"", L""}, {L" \t ", L""}, {L"a b", L"a b"}};
    for (const Case& c : trims) {
        // The function takes the address of the string because it may put another one in its
        // place; the test frees whatever the pointer holds afterwards.
        BSTR text = ::SysAllocString(c.in);
        ASSERT_EQ(TrimBstr(&text), S_OK);
        EXPECT_EQ(std::wstring(text, ::SysStringLen(text)), c.out) << c.in;
        ::SysFreeString(text);
    }
    BSTR none = nullptr;
    EXPECT_EQ(TrimBstr(&none), S_OK);
    // SysStringLen gives 0 for a null BSTR too, so the result may be null or an empty string.
    EXPECT_EQ(::SysStringLen(none), 0u);
    ::SysFreeString(none);

    // OEM bytes that came in as ANSI characters become what they meant.
    const char oem[] = "\x81\x94";
    // The API calls below get an explicit length of 2 and write no terminator; the zeroed buffers
    // supply it.
    wchar_t expected[8] = {};
    char ansi[8] = {};
    ::OemToCharBuffA(oem, ansi, 2);
    ::MultiByteToWideChar(CP_ACP, 0, ansi, 2, expected, 8);
    wchar_t received[8] = {};
    ::MultiByteToWideChar(CP_ACP, 0, oem, 2, received, 8);
    BSTR text = ::SysAllocString(received);
    ASSERT_EQ(OemBstrToAnsi(&text), S_OK);
    EXPECT_EQ(std::wstring(text), std::wstring(expected));
    // This needs OEM and ANSI code pages that differ for these two bytes; without a difference the
    // equality above would hold for a function that does nothing.
    EXPECT_NE(std::wstring(text), std::wstring(received)) << "the conversion changed nothing";
    ::SysFreeString(text);
}

TEST(ValueTexts, WidestTextsMeasureEveryColumn) {
    OwnedList<CParameterInfo> params;
    CSample sample;
    // Adds a parameter and its value together, so both lists keep the same index for the same
    // parameter.
    auto add = [&](long type, const wchar_t* label, unsigned char flags, double value,
                   const wchar_t* text, double lo, double hi) {
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = type;
        p->Label = label;
        p->TrueText = L"ON";
        p->FalseText = L"OFF";
        p->CurrentMin = lo;
        p->CurrentMax = hi;
        params.Append(std::move(p));
        CSampleValue v;
        v.Flags = flags;
        v.Value = value;
        v.ValueText = text;
        sample.Values.Append(v);
    };
    add(PARAM_TYPE_NUMERIC, L"Engine RPM", 1, 850.44, L"rpm", 700, 12345);
    add(PARAM_TYPE_BOOLEAN, L"AC", 1, 0, L"", 0, 1);
    add(PARAM_TYPE_STRING, L"Gear", 255, 0, L"Neutral", 0, 0);
    WidestTexts t;
    BuildWidestParameterTexts(sample, params, t);
    EXPECT_EQ(t.Label, std::wstring(10, L'W'));
    // The nines cover the longest value, seven characters for Neutral against five for 850.4, plus
    // four spare ones.
    EXPECT_EQ(t.Value, std::wstring(7 + 4, L'9')) << "Neutral is the widest value";
    EXPECT_EQ(t.Units, std::wstring(3, L'W'));
    EXPECT_EQ(t.Minimum, std::wstring(5 + 2, L'9')) << "700.0 is the widest minimum";
    // One decimal turns 12345 into 12345.0, seven characters, and two spare nines follow.
    EXPECT_EQ(t.Maximum, std::wstring(7 + 2, L'9'));

    // Label and value start afresh, but the minimum and maximum texts passed in are kept and
    // extended, so "lo" becomes "lo99".
    WidestTexts empty{L"x", L"x", L"x", L"lo", L"hi"};
    BuildWidestParameterTexts(CSample(), OwnedList<CParameterInfo>(), empty);
    EXPECT_EQ(empty.Label, L"");
    EXPECT_EQ(empty.Value, L"9999");
    EXPECT_EQ(empty.Minimum, L"lo99");
    EXPECT_EQ(empty.Maximum, L"hi99");
}

} // namespace
