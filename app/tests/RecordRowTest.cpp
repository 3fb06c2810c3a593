// The record list's row texts and the thread groups' order, without threads.
#include "liveviews/DiagnosticsRecordRow.h"
#include "liveviews/RecordThreadGroup.h"
#include "liveviews/RecordThreads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NoteCase {
    const char* description;
    const char* firstLine;
};

class RecordRowNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(RecordRowNote, ShowsTheFirstLineFollowedByDots) {
    CRecordItemInfo header;
    header.Description = GetParam().description;
    CDiagnosticsRecordRow row;
    row.SetFromInfo(4, &header);
    EXPECT_STREQ(row.GetNoteFirstLine(), GetParam().firstLine);
}

// The text is cut at the line feed, and a carriage return right before it goes too, so both break
// styles give "abc...". An empty first line still gets the dots, while a lone carriage return does
// not end a line and stays in the text.
INSTANTIATE_TEST_SUITE_P(Notes, RecordRowNote,
                         ::testing::Values(NoteCase{"abc\r\ndef", "abc..."},
                                           NoteCase{"abc\ndef", "abc..."},
                                           NoteCase{"one line", "one line"}, NoteCase{"", ""},
                                           NoteCase{"\r\nsecond", "..."},
                                           NoteCase{"a\rb", "a\rb"}));

TEST(RecordRow, TakesTheHeaderAndShowsItsCells) {
    CRecordItemInfo header;
    header.RecordType = "Freeze Frame";
    header.EquipmentID = "QM8800";
    header.EquipmentMfg = "Maker";
    header.ProgID = "KvLinkController.KelvarinLinkController";
    header.TechnicianName = "Pat";
    header.RecordDataType = 1;
    header.RecordChecked = 1;
    // As a day count this is about 45358.59 (14:05:09 is 0.587 of a day), so the sort key passes
    // the check against 45000, a day in March 2023.
    header.Timestamp = COleDateTime(2024, 3, 7, 14, 5, 9);
    CDiagnosticsRecordRow row;
    row.SetFromInfo(12, &header);
    EXPECT_EQ(row.GetRecordId(), 12);
    EXPECT_EQ(row.GetRecordDataType(), 1);
    EXPECT_TRUE(row.IsChecked());
    EXPECT_STREQ(row.GetRecordTypeText(), "    Freeze Frame");
    EXPECT_STREQ(row.GetTimeText(), "03/07/2024 14:05:09");
    EXPECT_STREQ(row.GetEquipmentId(), "QM8800");
    EXPECT_STREQ(row.GetTechnician(), "Pat");
    EXPECT_EQ(row.GetKindBitmap(), 173u);
    EXPECT_EQ(row.GetThread(), nullptr);
    // The sort key is the day count, so a later record sorts higher.
    EXPECT_GT(atof(row.GetSortKeyText()), 45000.0);
}

// The row writes the mark through to the header it was given by address, which is why the test
// reads the header itself after each SetChecked and not just the row's own answer.
TEST(RecordRow, CheckingIsStoredInTheHeader) {
    CRecordItemInfo header;
    CDiagnosticsRecordRow row;
    row.SetFromInfo(1, &header);
    EXPECT_FALSE(row.IsChecked());
    row.SetChecked(true);
    EXPECT_TRUE(row.IsChecked());
    EXPECT_EQ(header.RecordChecked, 1);
    row.SetChecked(false);
    EXPECT_EQ(header.RecordChecked, 0);
}

TEST(RecordThreadGroup, EvictsTheLeastRecentlyOpenedAndTouchMovesToTheEnd) {
    CRecordThreadGroup group;
    group.SetLimit(3);
    for (int id : {1, 2, 3})
        EXPECT_TRUE(group.Add(id).empty());
    group.Touch(1); // 2, 3, 1
    EXPECT_EQ(group.Add(4), std::vector<int>{2});
    EXPECT_EQ(std::vector<int>(group.GetRecords().begin(), group.GetRecords().end()),
              (std::vector<int>{3, 1, 4}));
    // The records over the new limit are handed back by the next Add: 3, 1 and 4 leave together in
    // their order of use, and the new 5 stays.
    group.SetLimit(1);
    EXPECT_EQ(group.Add(5), (std::vector<int>{3, 1, 4}));
    EXPECT_TRUE(group.Contains(5));
    EXPECT_FALSE(group.Remove(3));
    EXPECT_TRUE(group.Remove(5));
    EXPECT_TRUE(group.GetRecords().empty());
    // Adding a record twice keeps it once.
    group.SetLimit(5);
    group.Add(7);
    group.Add(7);
    EXPECT_EQ(group.GetRecords().size(), 1u);
}

TEST(RecordThreadGroup, EachDataTypeHasItsGroup) {
    // Indexed by data type: 0, 1, 2, 4 and 5 share group 0, while 3, 6, 7, 8 and 9 map to groups
    // 1, 3, 4, 2 and 6. Types just outside 0 to 9 give -1.
    const int expected[] = {0, 0, 0, 1, 0, 0, 3, 4, 2, 6};
    for (int type = 0; type <= 9; ++type)
        EXPECT_EQ(CRecordThreads::GetThreadGroupIndex(type), expected[type]) << type;
    EXPECT_EQ(CRecordThreads::GetThreadGroupIndex(-1), -1);
    EXPECT_EQ(CRecordThreads::GetThreadGroupIndex(10), -1);
}

} // namespace
