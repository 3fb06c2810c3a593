/*
 * Checks the formatting and rounding helpers with tables of inputs and expected results, most of
 * them on both sides of a limit. The cases fix rules that are easy to change by accident, such as
 * where halves go, when a field is dropped and which codes count as known. One text case also
 * needs string-table entry 107 of the test module.
 */
#include "obdshared/FormatHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// The inputs sit on the ends of the accepted ranges and just outside them: 0x4050D is kept and
// 0x4050E is not, 0x40510 is not and 0x40511 is. 0x40507 is the general failure itself, so it maps
// to itself.
TEST(ResultCodes, NormalizeKeepsOnlyKnownCodes) {
    const struct {
        std::uint32_t in, out;
    } cases[] = {
        {0x40500, 0x40500}, {0x40506, 0x40506}, {0x40507, 0x40507}, {0x40508, 0x40508},
        {0x4050D, 0x4050D}, {0x4050E, 0x40507}, {0x40510, 0x40507}, {0x40511, 0x40511},
        {0x40513, 0x40513}, {0x40514, 0x40507}, {0x404FF, 0x40507}, {5, 0x40507},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeDataResult(c.in), c.out) << std::hex << c.in;
    }
}

TEST(ResultCodes, FromHresult) {
    EXPECT_EQ(ResultFromHresult(static_cast<std::int32_t>(0x80040506)), 0x40506u);
    EXPECT_EQ(ResultFromHresult(static_cast<std::int32_t>(0x80004005)), 0x40507u);
    // The facility matches here, but the code lies in a gap between the ranges, so the second
    // check rejects it.
    EXPECT_EQ(ResultFromHresult(static_cast<std::int32_t>(0x8004050E)), 0x40507u);
    // A success severity does not matter; the facility and the low word decide.
    EXPECT_EQ(ResultFromHresult(0x00040500), 0x40500u);
}

// One code for each letter, and both ends of the digit after it. 0x4A1F starts with bits 0100: 01
// selects "C" and 00 the digit 0, then A1F follows.
TEST(Texts, DtcCodes) {
    const struct {
        std::uint16_t code;
        const wchar_t* text;
    } cases[] = {
        {0, L"No DTC"},     {0x0133, L"P0133"}, {0xC123, L"U0123"}, {0x4A1F, L"C0A1F"},
        {0x8001, L"B0001"}, {0xFFFF, L"U3FFF"}, {0x3FFF, L"P3FFF"}, {0x1234, L"P1234"},
    };
    for (const auto& c : cases) {
        CWString t;
        FormatDtcCode(c.code, t);
        EXPECT_EQ(t, c.text);
    }
}

// 359999999 ms is one millisecond short of 100 hours and the last value with its hours shown.
// INT_MIN is 2147483648 ms without its sign: 596 hours, which become "**", then 31 minutes, 23
// seconds and 648 ms.
TEST(Texts, SignedTime) {
    const struct {
        std::int32_t ms;
        const wchar_t* text;
    } cases[] = {
        {0, L"00:00:00.000"},         {-1, L"-00:00:00.001"},     {360000000, L"**:00:00.000"},
        {359999999, L"99:59:59.999"}, {3723004, L"01:02:03.004"}, {INT_MIN, L"-**:31:23.648"},
    };
    for (const auto& c : cases) {
        CWString t;
        FormatSignedTime(c.ms, t);
        EXPECT_EQ(t, c.text) << c.ms;
    }
}

// Each row reaches a different branch. 3723004 is 3600000 + 120000 + 3000 + 4; without the last 4
// the millisecond field and its caption go. -60000 shows that the sign goes in front of the
// leading unit and does not affect the choice of branch.
TEST(Texts, ElapsedTime) {
    const struct {
        std::int32_t ms;
        const wchar_t *text, *caption;
    } cases[] = {
        {3723004, L"1:02:03.004", L"hour:min:sec.ms"},
        {3723000, L"1:02:03", L"hour:min:sec"},
        {62005, L"1:02.005", L"min:sec.ms"},
        {-60000, L"-1:00", L"min:sec"},
        {1230, L"1.230", L"sec.ms"},
        {59000, L"59", L"sec"},
        {0, L"0", L"sec"},
    };
    for (const auto& c : cases) {
        CWString t, cap;
        FormatElapsedTime(c.ms, t, cap);
        EXPECT_EQ(t, c.text) << c.ms;
        EXPECT_EQ(cap, c.caption) << c.ms;
    }
}

// Decimals of 9 and -1 lie outside 1 to 8 and give whole numbers. 0.49999999999999994 is the
// largest double below one half: adding 0.5 and cutting would give 1, std::round gives 0. Both 3e9
// values are too large for a 32-bit long and take the other format.
TEST(Texts, Numbers) {
    const struct {
        double v;
        int decimals;
        const wchar_t* text;
    } cases[] = {
        {1.0, 0, L"1"},
        {3.14159, 9, L"3"},
        {3.14159, 1, L"3.1"},
        {3.14159, 8, L"3.14159000"},
        {2.5, 0, L"3"},
        {12.345, 2, L"12.35"},
        // Whole numbers: halves away from zero on both sides, no "-0".
        {-2.7, 0, L"-3"},
        {-2.7, -1, L"-3"},
        {-2.5, 0, L"-3"},
        {-2.4, 0, L"-2"},
        {-40.0, 0, L"-40"},
        {-63.5, 0, L"-64"},
        {-0.4, 0, L"0"},
        {0.49999999999999994, 0, L"0"},
        {3e9, 0, L"3000000000"},
        {-3e9, 0, L"-3000000000"},
    };
    for (const auto& c : cases) {
        CWString t;
        FormatNumber(c.v, c.decimals, t);
        EXPECT_EQ(t, c.text) << c.v << " " << c.decimals;
    }
}

// Months 13 and 0 lie just outside the table on either side and show as "---". Year 999 is padded
// to four digits.
TEST(Texts, DateTimeFields) {
    const struct {
        int d, mo, y, h, mi;
        const wchar_t* text;
    } cases[] = {
        {5, 1, 2006, 0, 0, L"05 JAN 2006 00:00 AM"},
        {31, 12, 2006, 12, 30, L"31 DEC 2006 12:30 AM"},
        {1, 6, 2006, 13, 5, L"01 JUN 2006 01:05 PM"},
        {1, 13, 2006, 23, 59, L"01 --- 2006 11:59 PM"},
        {1, 0, 999, 1, 1, L"01 --- 0999 01:01 AM"},
    };
    for (const auto& c : cases) {
        CWString t;
        FormatDateTimeFields(c.d, c.mo, c.y, c.h, c.mi, t);
        EXPECT_EQ(t, c.text);
    }
}

TEST(Texts, Sanitize) {
    CWString t(L"AB\tC");
    EXPECT_TRUE(SanitizeText(t, 1, L'*'));
    EXPECT_EQ(t, L"AB*C");
    t = L"AB\tC";
    EXPECT_TRUE(SanitizeText(t, 0, L'*'));
    EXPECT_EQ(t, L"ABC");
    // Three bad characters in a row: stepping the index after a removal would leave the middle one
    // behind.
    t = L"\x7F\x1F\x80"; // consecutive removals
    EXPECT_TRUE(SanitizeText(t, 0, L'*'));
    EXPECT_EQ(t, L"");
    t = L"1FT ok~";
    // With nothing to replace the result is 0 and the text stays as it was, "~" being the last
    // printable character.
    EXPECT_FALSE(SanitizeText(t, 1, L'*'));
    EXPECT_EQ(t, L"1FT ok~");
    EXPECT_TRUE(IsPrintable(32));
    EXPECT_TRUE(IsPrintable(126));
    EXPECT_FALSE(IsPrintable(31));
    EXPECT_FALSE(IsPrintable(127));
}

TEST(Texts, TextPlusCharAndWhitespace) {
    EXPECT_EQ(TextPlusChar(L"ab", L':'), L"ab:");
    EXPECT_EQ(TextPlusChar(CWString::IdText(107), L':'), L"Ruveru DUD AZ:");
    EXPECT_EQ(TextPlusChar(nullptr, L':'), L":");
    const wchar_t text[] = L"  ab  ";
    // Points at the terminator, so the range covers the six visible characters and leaves the null
    // out.
    const wchar_t* end = text + 6;
    EXPECT_EQ(SkipWhitespace(text, end), text + 2);
    EXPECT_EQ(SkipTrailingWhitespace(end, text), text + 4);
    const wchar_t blank[] = L"   ";
    // In a blank range both functions stop at the far limit and do not read beyond it.
    EXPECT_EQ(SkipWhitespace(blank, blank + 3), blank + 3);
    EXPECT_EQ(SkipTrailingWhitespace(blank + 3, blank), blank);
}

// Halves go up for positive values only: 2.5 gives 3, -2.5 gives -2. 2147483646.7 is the largest
// kind of input that still takes the rounding step, landing exactly on INT32_MAX. The minimum is
// written as -2147483647 - 1 because 2147483648 does not fit in an int.
TEST(Numbers, RoundingAndComparison) {
    const struct {
        double v;
        std::int32_t r;
    } cases[] = {{2.5, 3},
                 {-2.5, -2},
                 {0.49999, 0},
                 {-0.6, 0},
                 {1.5, 2},
                 {-1.2, -1},
                 // Stored values outside what a conversion may take.
                 {std::nan(""), 0},
                 {2147483646.7, 2147483647},
                 {2147483647.0, 2147483647},
                 {1e300, 2147483647},
                 {std::numeric_limits<double>::infinity(), 2147483647},
                 {-2147483648.0, -2147483647 - 1},
                 {-1e300, -2147483647 - 1},
                 {-std::numeric_limits<double>::infinity(), -2147483647 - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.v), c.r) << c.v;
    }
    EXPECT_TRUE(NearlyEqual(1.0, 1.000009));
    // The difference reaches the tolerance, which is itself excluded.
    EXPECT_FALSE(NearlyEqual(1.0, 1.00001));
    EXPECT_EQ(Int16ToDouble(0xFFFE), -2.0);
    EXPECT_EQ(Int16ToDouble(0x17FFF), 32767.0);
}

} // namespace
