// The vehicle history model over the partners' "^"-separated records: which
// line each record adds, which visit it lands in, the dates read in the
// partners' month/day/year form whatever the locale, and the visit search.
#include "shopmgmt/VehicleHistoryModel.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <string>
#include <vector>

namespace {

// Load is overridden to read nothing and report success, so a model in these tests holds exactly
// what the test passes to AddRecord.
class RecordModel : public CVehicleHistoryModel {
public:
    BOOL Load(const CString&) override { return TRUE; }
};

// Builds the expected dates from numbers through the system's own conversion, so they depend
// neither on a locale nor on the text parsing under test. A DATE counts days, with the time as the
// fraction: 5 March 2024 at 12:00 is 45356.5.
DATE Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    DATE date = 0;
    ::SystemTimeToVariantTime(&time, &date);
    return date;
}

// The compared fields of one visit entry. Trailing fields left out of an expected line are empty
// strings and are still compared, so {6, "Four"} also demands that text3 to text9 be empty.
struct Line {
    long type;
    std::string text, text3, text4, text6, text7, text8, text9;
};

// Copies the visit's entries in the order it yields them. GetFirst and GetNext move a position
// kept in the visit itself, so a second walk over the same visit must not be nested in this one.
std::vector<Line> Lines(CVehicleHistoryVisit& visit) {
    std::vector<Line> lines;
    for (CVehicleHistoryEntry* e = visit.GetFirst(); e; e = visit.GetNext())
        lines.push_back({e->type, std::string(e->text), std::string(e->text3),
                         std::string(e->text4), std::string(e->text6), std::string(e->text7),
                         std::string(e->text8), std::string(e->text9)});
    return lines;
}

void ExpectLines(const std::vector<Line>& expected, const std::vector<Line>& got,
                 const std::string& record) {
    // The size must match before the loop indexes both vectors by got's size. A fatal assertion
    // leaves this helper only; the calling test goes on with its next statement.
    ASSERT_EQ(expected.size(), got.size()) << record;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(expected[i].type, got[i].type) << record << " line " << i;
        EXPECT_EQ(expected[i].text, got[i].text) << record << " line " << i;
        EXPECT_EQ(expected[i].text3, got[i].text3) << record << " line " << i;
        EXPECT_EQ(expected[i].text4, got[i].text4) << record << " line " << i;
        EXPECT_EQ(expected[i].text6, got[i].text6) << record << " line " << i;
        EXPECT_EQ(expected[i].text7, got[i].text7) << record << " line " << i;
        EXPECT_EQ(expected[i].text8, got[i].text8) << record << " line " << i;
        EXPECT_EQ(expected[i].text9, got[i].text9) << record << " line " << i;
    }
}

// 2002 characters with a line break inside. It shows that a long text is neither cut short nor
// split into several lines.
const std::string kLongText = std::string(1000, 'A') + "\r\n" + std::string(1000, 'B');

} // namespace

// The cases fix the field positions. Fields 1 to 4 are RO number, date, odometer and code, and
// field 5 is the line's text. For a part, fields 6, 7, 8 and 9 land in text8, text9, text7 and
// text6. For code 1, field 10 goes to text3 and the non-empty ones of fields 11 to 16 are joined
// with "/" into text4, so A, blank, B gives "A/B". Field 17 becomes a line of type 0 and field 18
// one of type 2.
TEST(VehicleHistoryRecords, EachRecordAddsTheLineOfItsCodeToItsVisit) {
    struct Case {
        std::string record;
        std::string roNumber, dateText, odometer;
        std::vector<Line> lines; // empty: the record adds nothing
    };
    // The record's code is not the line's type: code 0 gives type 3, 1 gives 1, 4 gives 6, 5 gives
    // 4 and 6 gives 5. The code must match as a whole, so "1x" is not taken as 1.
    const std::vector<Case> cases = {
        {"5001^03/05/2024^81200^0^Brake pads^BP-100^2^P^Acme",
         "5001",
         "03/05/2024",
         "81200",
         {{3, "Brake pads", "", "", "Acme", "P", "BP-100", "2"}}},
        {"4990^11/02/2023^76000^1^Oil change^^^^^0.5^A^^B",
         "4990",
         "11/02/2023",
         "76000",
         {{1, "Oil change", "0.5", "A/B"}}},
        {"1^1/2/2024^9^1^Six^^^^^2^T1^T2^T3^T4^T5^T6^^",
         "1",
         "1/2/2024",
         "9",
         {{1, "Six", "2", "T1/T2/T3/T4/T5/T6"}}},
        {"1^1/2/2024^9^4^Four", "1", "1/2/2024", "9", {{6, "Four"}}},
        {"1^1/2/2024^9^5^Five", "1", "1/2/2024", "9", {{4, "Five"}}},
        {"1^1/2/2024^9^6^Six", "1", "1/2/2024", "9", {{5, "Six"}}},
        // The visit's own texts come before the record's line.
        {"7^1/2/2024^9^1^Align^^^^^1^Pat^^^^^^Visit note^Line one\r\nLine two",
         "7",
         "1/2/2024",
         "9",
         {{0, "Visit note"}, {1, "Align", "1", "Pat"}, {2, "Line one\r\nLine two"}}},
        // A partner that ends every field with "^" (18 of them), blanks after some.
        {"12^ 3/5/2024 14:30:00^ 81200^1^Diag^^1.000000^^^0.500000^Lee^^^^^^^^",
         "12",
         "3/5/2024 14:30:00",
         "81200",
         {{1, "Diag", "0.500000", "Lee"}}},
        {"8^1/2/2024^9^5^" + kLongText + "^^^^^^^^^^^^^" + kLongText,
         "8",
         "1/2/2024",
         "9",
         {{2, kLongText}, {4, kLongText}}},
        // Records cut short are taken as far as they go.
        {"5001^03/05/2024^81200^1", "5001", "03/05/2024", "81200", {{1, ""}}},
        {"5001^^^0", "5001", "", "", {{3, ""}}},
        // Codes without a line of their own, and records without a code.
        {"5001^03/05/2024^81200^2^Two", "", "", "", {}},
        {"5001^03/05/2024^81200^3^Three", "", "", "", {}},
        {"5001^03/05/2024^81200^7^Seven", "", "", "", {}},
        {"5001^03/05/2024^81200^1x^Text", "", "", "", {}},
        {"5001^03/05/2024^81200^^Text", "", "", "", {}},
        {"5001^03/05/2024", "", "", "", {}},
        {"^", "", "", "", {}},
        {"^^^^^^^^^^^^^^^^^^^^^^", "", "", "", {}},
        {"", "", "", "", {}},
    };
    for (const Case& c : cases) {
        // A new model for each case, so that the count of 0 or 1 speaks for this record alone.
        RecordModel model;
        model.AddRecord(CString(c.record.c_str()));
        if (c.lines.empty()) {
            // A record without a line must not leave an empty visit behind either.
            EXPECT_EQ(0u, model.GetCount()) << c.record;
            continue;
        }
        ASSERT_EQ(1u, model.GetCount()) << c.record;
        CVehicleHistoryVisit* visit = model.GetFirst();
        EXPECT_STREQ(c.roNumber.c_str(), visit->roNumber) << c.record;
        // The visit keeps the date as text in the partner's spelling, without the leading blank: "
        // 3/5/2024 14:30:00" loses its blank but keeps its time.
        EXPECT_STREQ(c.dateText.c_str(), visit->dateText) << c.record;
        EXPECT_STREQ(c.odometer.c_str(), visit->odometer) << c.record;
        EXPECT_FALSE(visit->expanded);
        ExpectLines(c.lines, Lines(*visit), c.record);
    }
}

// Six records make five visits, because a visit is identified by date and RO number together: the
// two records of 5002 merge, while 5003 on the same day stays apart.
TEST(VehicleHistoryRecords, RecordsOfOneVisitShareItAndVisitsComeInDateOrder) {
    RecordModel model;
    const char* records[] = {
        "5002^03/05/2024^81200^1^Replace pads^^^^^1.5^Pat^^^^^^Customer waits^Noise front",
        "5002^03/05/2024^81200^0^Brake pads^BP-100^2^P^Acme^^^^^^^^Customer waits^Noise rear",
        "5003^03/05/2024^81200^1^Check^^^^^0.2^Lee",
        "4990^11/02/2023^76000^1^Oil change^^^^^0.5^Lee",
        "6000^not a date^1^6^First by key 0",
        "6001^13/05/2024^1^6^No such month",
    };
    for (const char* record : records)
        model.AddRecord(record);
    ASSERT_EQ(5u, model.GetCount());
    std::vector<std::string> order;
    for (CVehicleHistoryVisit* v = model.GetFirst(); v; v = model.GetNext())
        order.push_back(std::string(v->roNumber));
    // Key 0 in insertion order, then by date; equal dates as inserted.
    EXPECT_EQ((std::vector<std::string>{"6000", "6001", "4990", "5002", "5003"}), order);

    // The lines come grouped by type, not by arrival: "Noise rear" arrives with the part record
    // yet stands before "Brake pads". The two type 2 lines keep their order of arrival.
    CVehicleHistoryVisit* visit = model.Find(Date(2024, 3, 5), "5002");
    ASSERT_NE(nullptr, visit);
    // The visit-level text once, each record's multi-line text its own.
    ExpectLines({{0, "Customer waits"},
                 {1, "Replace pads", "1.5", "Pat"},
                 {2, "Noise front"},
                 {2, "Noise rear"},
                 {3, "Brake pads", "", "", "Acme", "P", "BP-100", "2"}},
                Lines(*visit), "5002");
}

// A hundredth of a day is 14.4 minutes, so from noon the visit at 12:07 (about 0.0049 day later)
// is in reach and the one at 12:20 (about 0.0139) is not. The search needs a visit at the given
// date to start from: 0.002 day is under three minutes, yet being off by that much finds nothing.
TEST(VehicleHistoryRecords, FindMatchesTheExactRONumberWithinAHundredthOfADay) {
    RecordModel model;
    model.AddRecord("5001^3/5/2024 12:00:00^1^1^Noon");
    model.AddRecord("5002^3/5/2024 12:00:00^1^1^Other RO");
    model.AddRecord("5003^3/5/2024 12:07:00^1^1^Seven minutes later");
    model.AddRecord("5004^3/5/2024 12:20:00^1^1^Twenty minutes later");
    const DATE noon = Date(2024, 3, 5, 12);
    struct Case {
        DATE date;
        const char* roNumber;
        const char* found; // nullptr: none
    };
    const Case cases[] = {
        {noon, "5001", "5001"},
        {noon, "5002", "5002"},
        // From a visit at the date on, the visits within 0.01 day of it.
        {noon, "5003", "5003"},
        {noon, "5004", nullptr},
        {Date(2024, 3, 5, 12, 7), "5003", "5003"},
        // Nothing at the date itself: no visit.
        {noon - 0.002, "5001", nullptr},
        {noon + 0.002, "5003", nullptr},
        {noon, "500", nullptr},
        {noon, "5001 ", nullptr},
    };
    for (const Case& c : cases) {
        CVehicleHistoryVisit* visit = model.Find(c.date, c.roNumber);
        if (!c.found) {
            EXPECT_EQ(nullptr, visit) << c.roNumber << " at " << c.date;
            continue;
        }
        ASSERT_NE(nullptr, visit) << c.roNumber << " at " << c.date;
        EXPECT_STREQ(c.found, visit->roNumber);
    }
}

// Two-digit years are covered on both sides of the century, 99 as 1999 and 29 as 2029, and
// 1/1/1800 gives a negative DATE. An impossible day, month or hour, or text after the date,
// rejects the whole string.
TEST(VehicleHistoryDates, VisitDatesReadAsMonthDayYear) {
    struct Case {
        const char* text;
        bool isDate;
        DATE expected;
    };
    const Case cases[] = {
        {"03/05/2024", true, Date(2024, 3, 5)},
        {"3/5/2024 14:30:09", true, Date(2024, 3, 5, 14, 30, 9)},
        {" 11/2/2023 7:05", true, Date(2023, 11, 2, 7, 5)},
        {"12/31/99 11:59 PM", true, Date(1999, 12, 31, 23, 59)},
        {"1/1/29", true, Date(2029, 1, 1)},
        {"2/29/2024", true, Date(2024, 2, 29)},
        {"1/1/1800", true, Date(1800, 1, 1)},
        {"2/29/2023", false, 0},
        {"13/05/2024", false, 0},
        {"3/5/2024 25:00:00", false, 0},
        {"3/5/2024 junk", false, 0},
        {"3/5/", false, 0},
        {"", false, 0},
        {"yesterday", false, 0},
    };
    for (const Case& c : cases) {
        // No expected date is near -1, so a parser that returned true without storing a date would
        // fail the comparison below. The return value has to carry success, since 0 is itself a
        // valid DATE.
        DATE date = -1;
        EXPECT_EQ(c.isDate, CVehicleHistoryModel::ParseVisitDate(c.text, date)) << c.text;
        // The tolerance is about 0.09 second: enough for rounding in the fraction, too small to
        // hide a wrong second.
        if (c.isDate)
            EXPECT_NEAR(c.expected, date, 1e-6) << c.text;
    }
}

TEST(VehicleHistoryDates, ADayFirstLocaleReadsThePartnersDatesAsMonthDayYearAndItsOwnForm) {
    const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
    // What reading the partners' text in such a locale gives: the 3rd of May.
    DATE naive = 0;
    // Proves that the German locale really swaps day and month in this text. Without that, the
    // test could pass even if the model simply used the locale.
    ASSERT_EQ(S_OK, ::VarDateFromStr(const_cast<OLECHAR*>(L"03/05/2024"), german, 0, &naive));
    ASSERT_NEAR(Date(2024, 5, 3), naive, 1e-6);

    // The thread's locale is put back right after the last record and before the next assertion,
    // so a failing check cannot leave the German locale set for later tests.
    const LCID thread = ::GetThreadLocale();
    ::SetThreadLocale(german);
    RecordModel model;
    // Set before the first record is added, as the dates are to be read under this locale.
    model.SetTextLocale(german);
    model.AddRecord("5001^03/05/2024^81200^1^March visit");
    model.AddRecord("4990^11/02/2023^76000^1^November visit");
    // Another text is read in the locale's own form.
    model.AddRecord("4000^01.04.2024^80000^1^April visit");
    ::SetThreadLocale(thread);

    ASSERT_EQ(3u, model.GetCount());
    std::vector<std::string> order;
    for (CVehicleHistoryVisit* v = model.GetFirst(); v; v = model.GetNext())
        order.push_back(std::string(v->roNumber));
    // The order alone exposes a swapped date: read as 3 May, 5001 would come after the visit of 1
    // April instead of before it.
    EXPECT_EQ((std::vector<std::string>{"4990", "5001", "4000"}), order);
    EXPECT_NE(nullptr, model.Find(Date(2024, 3, 5), "5001"));
    // The order would not show a misreading here, because 11 February 2023 would come first just
    // as 2 November 2023 does; only the search by date tells them apart.
    EXPECT_NE(nullptr, model.Find(Date(2023, 11, 2), "4990"));
    EXPECT_NE(nullptr, model.Find(Date(2024, 4, 1), "4000"));
}
