// The snapshot-list and tester-information replies: texts, dates, entries,
// and every way a reply can fall short.
#include "ScreenFixtures.h"
#include "core/AnalyzerRecords.h"

#include <gtest/gtest.h>

using namespace analyzertest;
using namespace kvanalyzer;

namespace {

Bytes date(int month, int day, int year, int h, int m, int s) {
    return Bytes{static_cast<std::uint8_t>(month),     static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(year >> 8), static_cast<std::uint8_t>(year),
                 static_cast<std::uint8_t>(h),         static_cast<std::uint8_t>(m),
                 static_cast<std::uint8_t>(s)};
}

Bytes entry(std::uint8_t kind, const char* name, const Bytes& when = date(3, 5, 2024, 10, 2, 3),
            const char* vehicle = "Truck", const char* notes = "Idle") {
    return Cat({Bytes{kind}, Text(name), when, Text(vehicle), Text("x"), Text(notes)});
}

Bytes listReply(unsigned n, std::initializer_list<Bytes> entries) {
    Bytes b{0, 69, 0, 0};
    Put16(b, n);
    for (const Bytes& e : entries)
        b.insert(b.end(), e.begin(), e.end());
    return b;
}

TEST(AnalyzerDate, FormatsWithEnglishMonthsAndDropsWhatIsOutOfRange) {
    const struct {
        Bytes wire;
        const wchar_t* shown;
    } cases[] = {
        {date(3, 5, 2024, 10, 2, 3), L"05 Mar 2024 10:02:03"},
        {date(12, 31, 2098, 23, 59, 59), L"31 Dec 2098 23:59:59"},
        {date(1, 1, 1980, 0, 0, 0), L"01 Jan 1980 00:00:00"},
        {date(7, 4, 2001, 24, 0, 0), L"04 Jul 2001"},
        {date(7, 4, 2001, 1, 60, 0), L"04 Jul 2001"},
        {date(7, 4, 2001, 1, 0, 60), L"04 Jul 2001"},
        {date(13, 4, 2001, 1, 0, 0), L""},
        {date(0, 4, 2001, 1, 0, 0), L""},
        {date(7, 0, 2001, 1, 0, 0), L""},
        {date(7, 32, 2001, 1, 0, 0), L""},
        {date(7, 4, 1979, 1, 0, 0), L""},
        {date(7, 4, 2099, 1, 0, 0), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.wire));
        FieldReader r(c.wire.data(), c.wire.size());
        AnalyzerDate d;
        ASSERT_TRUE(r.Date(d));
        EXPECT_EQ(0u, r.Left());
        EXPECT_EQ(std::wstring(c.shown), FormatAnalyzerDate(d));
    }
    const Bytes six = date(1, 1, 2000, 0, 0, 0);
    FieldReader r(six.data(), 6);
    AnalyzerDate d;
    EXPECT_FALSE(r.Date(d));
}

TEST(AnalyzerDate, UndatedEntriesSortFirstThenByDateThenUntimedThenByTime) {
    auto read = [](const Bytes& wire) {
        FieldReader r(wire.data(), wire.size());
        AnalyzerDate d;
        r.Date(d);
        return d;
    };
    const AnalyzerDate ordered[] = {
        read(date(13, 1, 2000, 0, 0, 0)), read(date(1, 1, 2000, 99, 0, 0)),
        read(date(1, 1, 2000, 0, 0, 0)),  read(date(1, 1, 2000, 0, 0, 1)),
        read(date(1, 2, 2000, 0, 0, 0)),  read(date(2, 1, 2000, 0, 0, 0)),
        read(date(1, 1, 2001, 0, 0, 0)),
    };
    for (std::size_t i = 0; i < std::size(ordered); ++i)
        for (std::size_t j = 0; j < std::size(ordered); ++j) {
            const int c = CompareAnalyzerDates(ordered[i], ordered[j]);
            EXPECT_EQ(i < j ? -1 : (i > j ? 1 : 0), c < 0 ? -1 : (c > 0 ? 1 : 0)) << i << " " << j;
        }
}

TEST(AnalyzerText, ControlAndHighBytesBecomeBlanksAndLongTextsAreCut) {
    const Bytes wire = Cat({Text("a\tb\x7F"
                                 "c\x1F"),
                            Text(std::string(1500, 'z').c_str()), Bytes{'n', 'o'}});
    FieldReader r(wire.data(), wire.size());
    std::wstring t;
    ASSERT_TRUE(r.Text(t));
    EXPECT_EQ(L"a b c ", t);
    ASSERT_TRUE(r.Text(t));
    EXPECT_EQ(std::wstring(1023, L'z'), t);
    EXPECT_EQ(2u, r.Left());
    EXPECT_FALSE(r.Text(t)); // no NUL before the end
}

TEST(SnapshotList, EntriesOfKindOneAreKeptKindTwoSkippedAnyOtherSpoilsTheList) {
    const struct {
        const char* name;
        Bytes reply;
        bool ok;
        std::size_t kept;
    } cases[] = {
        {"no entries", listReply(0, {}), true, 0},
        {"one file", listReply(1, {entry(1, "A.BMP")}), true, 1},
        {"a file and another item", listReply(2, {entry(2, "DIR"), entry(1, "A.BMP")}), true, 1},
        {"an entry of kind 3", listReply(2, {entry(1, "A.BMP"), entry(3, "B.BMP")}), false, 0},
        {"a file without a name", listReply(1, {entry(1, "")}), false, 0},
        {"an item without a name", listReply(1, {entry(2, "")}), true, 0},
        {"a count past the reply", listReply(2, {entry(1, "A.BMP")}), false, 0},
        {"1055 entries", listReply(1055, {}), false, 0},
        {"a name without its NUL", Cat({listReply(1, {}), Bytes{1, 'A'}}), false, 0},
        {"a date cut short", Cat({listReply(1, {}), Bytes{1}, Text("A"), Bytes{1, 2, 3}}), false,
         0},
        {"five bytes", Bytes{0, 69, 0, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SnapshotEntry> entries;
        EXPECT_EQ(c.ok, ParseSnapshotList(c.reply.data(), c.reply.size(), 2, entries));
        EXPECT_EQ(c.kept, entries.size());
    }
}

TEST(SnapshotList, TheLargestListIsReadWithItsFieldsAndSource) {
    Bytes reply = listReply(1054, {});
    for (int i = 0; i < 1054; ++i) {
        const Bytes e = entry(1, ("F" + std::to_string(i)).c_str(), date(13, 1, 2000, 0, 0, 0),
                              "Van", "a\tnote");
        reply.insert(reply.end(), e.begin(), e.end());
    }
    std::vector<SnapshotEntry> entries;
    ASSERT_TRUE(ParseSnapshotList(reply.data(), reply.size(), 2, entries));
    ASSERT_EQ(1054u, entries.size());
    EXPECT_EQ(L"F1053", entries.back().fileName);
    EXPECT_EQ(L"Van", entries.back().vehicle);
    EXPECT_EQ(L"a note", entries.back().notes);
    EXPECT_EQ(L"x", entries.back().third);
    EXPECT_EQ(2, entries.back().source);
    EXPECT_EQ(0, entries.back().selected);
    EXPECT_FALSE(entries.back().date.dateValid); // month 13 kept, undated
}

Bytes testerInfo() {
    return Cat({Bytes{0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xFF}, Text("E8 Analyzer"), Text("4.12"),
                date(6, 30, 2005, 8, 15, 0), Text("1.02"), date(1, 2, 2003, 0, 0, 0), Text("Boot"),
                Text("2.0"), date(13, 2, 2003, 0, 0, 0)});
}

TEST(TesterInfo, EveryFieldIsReadInOrderAndTheIdShowsAsHex) {
    const Bytes wire = testerInfo();
    TesterInfoRecord t;
    ASSERT_TRUE(ParseTesterInfo(wire.data(), wire.size(), t));
    EXPECT_EQ(L"001A2BC3D4FF", FormatTesterId(t.testerId));
    EXPECT_EQ(L"E8 Analyzer", t.applicationName);
    EXPECT_EQ(L"4.12", t.applicationVersion);
    EXPECT_EQ(L"30 Jun 2005 08:15:00", FormatAnalyzerDate(t.applicationDate));
    EXPECT_EQ(L"1.02", t.bootVersion);
    EXPECT_EQ(L"02 Jan 2003 00:00:00", FormatAnalyzerDate(t.bootDate));
    EXPECT_EQ(L"Boot", t.bootName);
    EXPECT_EQ(L"2.0", t.dvomVersion);
    EXPECT_EQ(L"", FormatAnalyzerDate(t.dvomDate));
}

TEST(TesterInfo, AReplyCutAnywhereIsNotReadAndTheRecordIsKept) {
    const Bytes wire = testerInfo();
    TesterInfoRecord kept;
    kept.applicationName = L"before";
    for (std::size_t n = 0; n < wire.size(); ++n) {
        TesterInfoRecord t = kept;
        EXPECT_FALSE(ParseTesterInfo(wire.data(), n, t)) << n;
        EXPECT_EQ(L"before", t.applicationName) << n;
    }
}

} // namespace
