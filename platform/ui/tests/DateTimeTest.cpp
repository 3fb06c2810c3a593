/*
 * Exercises date and time values: parsing, formatting, the numeric encoding, validation and
 * arithmetic with spans. COleDateTime holds a day count from 1899-12-30 in m_dt together with a
 * status; bad input gives the invalid status instead of an exception, and arithmetic passes that
 * status on. CTime is checked separately on calendar parts, spans and SYSTEMTIME round trips. The
 * locale-dependent strings rely on a user locale of US English.
 */
#include "kvui/kvui.h"

#include <gtest/gtest.h>

namespace {

constexpr LCID kEnglishUs = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

TEST(COleDateTimeParse, ParsesAndFormatsInThePinnedLocale) {
    struct Case {
        const char* text;
        const char* numeric;  // "%m/%d/%Y %H:%M:%S"
        const char* longForm; // "%B %d, %Y %H:%M:%S"
    };
    // A text without a time means midnight, PM times move to the 24-hour clock, and dates on both
    // sides of the 1899-12-30 epoch are accepted.
    const Case cases[] = {
        {"12/25/2023 14:30:05", "12/25/2023 14:30:05", "December 25, 2023 14:30:05"},
        {"1/2/2024", "01/02/2024 00:00:00", "January 02, 2024 00:00:00"},
        {"2/29/2024 11:59:59 PM", "02/29/2024 23:59:59", "February 29, 2024 23:59:59"},
        {"March 7, 2021 8:05 AM", "03/07/2021 08:05:00", "March 07, 2021 08:05:00"},
        {"12/31/1899 06:00:00", "12/31/1899 06:00:00", "December 31, 1899 06:00:00"},
        {"7/4/1776 12:00:00", "07/04/1776 12:00:00", "July 04, 1776 12:00:00"},
    };
    for (const auto& c : cases) {
        COleDateTime d;
        ASSERT_TRUE(d.ParseDateTime(c.text, 0, LOCALE_USER_DEFAULT)) << c.text;
        EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
        EXPECT_STREQ(d.Format("%m/%d/%Y %H:%M:%S"), c.numeric) << c.text;
        EXPECT_STREQ(d.Format("%B %d, %Y %H:%M:%S"), c.longForm) << c.text;
    }
}

TEST(COleDateTimeParse, InvalidTextMakesAnInvalidValue) {
    for (const char* bad : {"not a date", "13/45/2020", "", "25:61"}) {
        // The value starts out valid, so a failed parse has to overwrite the old date and status
        // and cannot just leave them alone.
        COleDateTime d(2020, 1, 1, 0, 0, 0);
        EXPECT_FALSE(d.ParseDateTime(bad)) << bad;
        EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << bad;
        EXPECT_STREQ(d.Format("%m/%d/%Y"), "") << bad;
        EXPECT_STREQ(d.Format(), "") << bad;
        EXPECT_EQ(d.GetYear(), AFX_OLE_DATETIME_ERROR);
    }
}

TEST(COleDateTimeFormat, LocaleFormatFromOleAutomation) {
    COleDateTime d(2023, 12, 25, 14, 30, 5);
    EXPECT_STREQ(d.Format(0, kEnglishUs), "12/25/2023 2:30:05 PM");
    EXPECT_STREQ(d.Format(), "12/25/2023 2:30:05 PM"); // user locale is pinned to en-US
    EXPECT_STREQ(d.Format(VAR_DATEVALUEONLY, kEnglishUs), "12/25/2023");
    EXPECT_STREQ(d.Format("%m/%d/%Y %I:%M %p"), "12/25/2023 02:30 PM");
    // With a time of exactly midnight the locale format drops the time part and prints the date
    // alone.
    COleDateTime midnight(2023, 12, 25, 0, 0, 0);
    EXPECT_STREQ(midnight.Format(0, kEnglishUs), "12/25/2023");
}

TEST(COleDateTimeValue, EncodingAndParts) {
    COleDateTime d(2023, 12, 25, 18, 0, 0);
    // 2023-12-25 is day 45285 counted from 1899-12-30, and 18:00 adds 18/24 = 0.75.
    EXPECT_DOUBLE_EQ(d.m_dt, 45285.75);
    EXPECT_EQ(d.GetYear(), 2023);
    EXPECT_EQ(d.GetMonth(), 12);
    EXPECT_EQ(d.GetDay(), 25);
    EXPECT_EQ(d.GetHour(), 18);
    EXPECT_EQ(d.GetDayOfWeek(), 2); // Monday
    EXPECT_EQ(d.GetDayOfYear(), 359);
    // Before the epoch the time is still a positive fraction.
    COleDateTime early(1899, 12, 29, 6, 0, 0);
    // The whole part counts days back and the fraction still counts hours forward: day -1 at 6/24
    // is written -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(early.m_dt, -1.25);
    EXPECT_EQ(early.GetDay(), 29);
    EXPECT_EQ(early.GetHour(), 6);
    COleDateTime epoch(0.0);
    EXPECT_STREQ(epoch.Format("%Y-%m-%d %H:%M:%S"), "1899-12-30 00:00:00");
    // Seconds round to the nearest whole second.
    COleDateTime almost(45285.0 + 59.9999 / 86400.0);
    // 59.9999 seconds round to 60, which must carry into the minute and give 00:01:00, never a
    // second of 60.
    EXPECT_EQ(almost.GetMinute(), 1);
    EXPECT_EQ(almost.GetSecond(), 0);
    SYSTEMTIME st{};
    ASSERT_TRUE(d.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2023);
    // SYSTEMTIME counts weekdays from Sunday = 0, while GetDayOfWeek counts from Sunday = 1, so
    // the same Monday is 1 here and 2 above.
    EXPECT_EQ(st.wDayOfWeek, 1);
    EXPECT_EQ(COleDateTime(st).m_dt, d.m_dt);
}

TEST(COleDateTimeValue, ImpossibleValuesAreInvalid) {
    struct Case {
        int y, mo, d, h, mi, s;
    };
    // The rows break one limit at a time after the all-zero one: 29 February in a common year,
    // month 13, hour 24, minute 60, second 60, and years outside 100 to 9999.
    const Case bad[] = {{0, 0, 0, 0, 0, 0},     {2023, 2, 29, 0, 0, 0}, {2023, 13, 1, 0, 0, 0},
                        {2023, 1, 1, 24, 0, 0}, {2023, 1, 1, 0, 60, 0}, {2023, 1, 1, 0, 0, 60},
                        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}};
    for (const auto& c : bad) {
        COleDateTime d;
        EXPECT_NE(d.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 0) << c.y << "-" << c.mo;
        EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << c.y << "-" << c.mo;
    }
    COleDateTime ok;
    EXPECT_EQ(ok.SetDateTime(2024, 2, 29, 23, 59, 59), 0);
    EXPECT_EQ(ok.GetStatus(), COleDateTime::valid);
}

TEST(COleDateTimeSpanTest, ArithmeticAcrossTheEpoch) {
    COleDateTime a(2024, 3, 1, 0, 0, 0);
    COleDateTime b(2024, 2, 1, 12, 0, 0);
    COleDateTimeSpan span = a - b;
    // February 2024 has 29 days, so noon on the 1st to midnight on 1 March is 29 - 0.5 = 28.5
    // days.
    EXPECT_DOUBLE_EQ(span.GetTotalDays(), 28.5);
    EXPECT_EQ(span.GetDays(), 28);
    EXPECT_EQ(span.GetHours(), 12);
    EXPECT_STREQ(span.Format("%D days %H:%M:%S"), "28 days 12:00:00");
    EXPECT_TRUE(b + span == a);
    EXPECT_TRUE(a > b);

    COleDateTime early(1899, 12, 29, 6, 0, 0);
    // 06:00 plus 20 hours is 02:00 on the next day, which crosses the epoch. Subtracting the raw
    // encodings, about 0.083 and -1.25, would give 32 hours, so the arithmetic has to go through a
    // linear day count to return 20.
    COleDateTime later = early + COleDateTimeSpan(0, 20, 0, 0);
    EXPECT_STREQ(later.Format("%Y-%m-%d %H:%M"), "1899-12-30 02:00");
    EXPECT_DOUBLE_EQ((later - early).GetTotalHours(), 20.0);
    EXPECT_TRUE(early < later);

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ((invalid - a).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((invalid + span).GetStatus(), COleDateTime::invalid);
}

TEST(CTimeTest, LocalCalendarAndFormat) {
    CTime t(2023, 12, 25, 14, 30, 5);
    EXPECT_EQ(t.GetYear(), 2023);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 25);
    EXPECT_EQ(t.GetHour(), 14);
    EXPECT_EQ(t.GetDayOfWeek(), 2);
    EXPECT_STREQ(t.Format("%m/%d/%Y %H:%M:%S"), "12/25/2023 14:30:05");
    // The span arguments are days, hours, minutes and seconds, and the difference must split back
    // into the same four parts.
    CTime later = t + CTimeSpan(1, 2, 3, 4);
    CTimeSpan diff = later - t;
    EXPECT_EQ(diff.GetDays(), 1);
    EXPECT_EQ(diff.GetHours(), 2);
    EXPECT_EQ(diff.GetMinutes(), 3);
    EXPECT_EQ(diff.GetSeconds(), 4);
    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), t);
    EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2000);
}

} // namespace
