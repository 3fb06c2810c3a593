// The split-line plot records come from event files: their stream form and
// what a damaged one does to a load.
#include "obdcore/ObdRecord.h"
#include "obdcore/ValueTexts.h"

#include "StreamTestUtil.h"
#include "TestConfig.h"

#include <algorithm>
#include <cstring>

using namespace obdcontrol;

namespace {

// Builds a snaplist record with two split-line plots, turns it into bytes and checks where each
// field lands, that the record reads back with its cursors, and that cut or altered bytes are
// refused. Fill prepares the record, SplitList reaches the plot list inside it, and CountOffset
// finds the list's plot count in the written bytes so that a test can damage it in place. The
// damage test works on copies, keeping the good bytes for comparison.
CSplitLineItemList& SplitList(CObdRecord& r) {
    return static_cast<CSplitLineItemList&>(
        *r.snaplistDataSet.dataSet.viewState.subviewState.currentDataFormats.GetList(
            kFormatSplitLine));
}

// A snaplist record with two split-line plots, one with its cursors set.
void Fill(CObdRecord& r) {
    r.viewKind = kViewSnaplist;
    r.ecuList.Add(0x7E8, 2, 1, L"ECM");
    auto config = std::make_unique<TestConfig>();
    config->name = L"Plots";
    r.snaplistConfig = std::move(config);
    r.snaplistDataSet.name = L"plots";
    CDataItemList items;
    // Find comes after ecuList.Add because the items are tied to the entry it returns. Item 12
    // becomes the first plot and 13 the second; the stream offsets checked below depend on this
    // order.
    items.AddFlagged(r.ecuList.Find(0x7E8), 12);
    items.AddFlagged(r.ecuList.Find(0x7E8), 13);
    CSplitLineItemList& split = SplitList(r);
    split.AddItems(items);
    // Only item 13 gets cursors, so one record covers both the set and the unset form. The four
    // values all differ, which makes a swapped pair visible.
    CSplitLineScale* set = split.FindEntryByKeyPair(0x7E8, 13);
    set->values[0] = 1500.0;
    set->values[1] = 0.25;
    set->values[2] = 4500.0;
    set->values[3] = 0.75;
}

// Copies the bytes instead of casting the pointer: the offset of a plot's doubles depends on the
// length of the item list and need not be a multiple of 8.
double DoubleAt(const Bytes& b, std::size_t at) {
    double d;
    std::memcpy(&d, b.data() + at, sizeof d);
    return d;
}

// Where the split-line list's record count sits in a record's bytes.
std::size_t CountOffset(CObdRecord& r, const Bytes& record) {
    CSplitLineItemList& split = SplitList(r);
    const Bytes list = WriteBytes(split);
    // Locates the list by its own serialized bytes, so nothing about the surrounding record's
    // layout is fixed here. From the match, 8 leading bytes and the items come before the count.
    const auto at = std::search(record.begin(), record.end(), list.begin(), list.end());
    EXPECT_NE(at, record.end());
    const Bytes items = WriteBytes(split.items);
    return static_cast<std::size_t>(at - record.begin()) + 8 + items.size();
}

class SplitLinePlotRecord : public testing::Test {
protected:
    static void SetUpTestSuite() { LoadSharedValueTexts(); }
    // Passed to ReadObdRecord as its config factory; it makes the same type that Fill stores.
    static std::unique_ptr<CSnaplistConfigBase> MakeConfig() {
        return std::make_unique<TestConfig>();
    }
    static ObdRecordReadResult Read(const Bytes& b) {
        CMemoryStream s(b);
        return ReadObdRecord(s, MakeConfig);
    }
};

TEST_F(SplitLinePlotRecord, FortyBytesPerRecordAndUnsetCursorsAsTheSmallestNormalDouble) {
    CSplitLineScale fresh;
    fresh.ecuId = 0x7E8;
    fresh.itemId = 13;
    const Bytes b = WriteBytes(fresh);
    // Two 4-byte ids and four doubles: 4 + 4 + 4 * 8 = 40, with the doubles at 8, 16, 24 and 32.
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ(GetU32(b, 0), 0x7E8u);
    EXPECT_EQ(GetU32(b, 4), 13u);
    for (std::size_t at = 8; at < 40; at += 8)
        EXPECT_EQ(DoubleAt(b, at), 2.2250738585072014e-308) << at;

    CObdRecord r;
    Fill(r);
    const Bytes list = WriteBytes(SplitList(r));
    const Bytes items = WriteBytes(SplitList(r).items);
    ASSERT_EQ(list.size(), 8 + items.size() + 4 + 2 * 40);
    EXPECT_EQ(GetU32(list, 8 + items.size()), 2u);
    // The second plot's cursors as set, in stream order.
    const std::size_t second = 8 + items.size() + 4 + 40;
    EXPECT_EQ(DoubleAt(list, second + 8), 1500.0);
    EXPECT_EQ(DoubleAt(list, second + 16), 0.25);
    EXPECT_EQ(DoubleAt(list, second + 24), 4500.0);
    EXPECT_EQ(DoubleAt(list, second + 32), 0.75);
}

TEST_F(SplitLinePlotRecord, ARecordWithPlotsRoundTrips) {
    CObdRecord r;
    Fill(r);
    CMemoryStream out;
    r.Write(out);
    ASSERT_FALSE(out.Failed());
    ObdRecordReadResult got = Read(out.Bytes());
    ASSERT_NE(got.record, nullptr);
    CSplitLineScale* set = SplitList(*got.record).FindEntryByKeyPair(0x7E8, 13);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->values[2], 4500.0);
    // The plot without cursors must come back as not set, rather than as zero.
    EXPECT_EQ(SplitList(*got.record).FindEntryByKeyPair(0x7E8, 12)->values[0],
              CSplitLineScale::kNotSet);
}

TEST_F(SplitLinePlotRecord, EveryTruncationOfThePlotRecordsIsRefused) {
    CObdRecord r;
    Fill(r);
    // Cuts the list's bytes alone; damage within a whole record is the next test's subject.
    ExpectEveryTruncationRefused<CSplitLineItemList>(WriteBytes(SplitList(r)));
}

TEST_F(SplitLinePlotRecord, ADamagedRecordRefusesTheLoadAndLeavesTheCallersDataAlone) {
    CObdRecord shown;
    Fill(shown);
    CMemoryStream before;
    shown.Write(before);
    const Bytes good = before.Bytes();
    const std::size_t count = CountOffset(shown, good);

    const struct {
        const char* what;
        std::uint32_t count; // 0: keep
        std::size_t cut;     // bytes cut off at the end of the records; 0: none
    } cases[] = {
        {"one record more than the stream holds", 3, 0},
        {"an implausible count", 0x7FFFFFFF, 0},
        {"a count past any stream", 0xFFFFFFFF, 0},
        {"the last record cut short", 0, 1},
    };
    for (const auto& c : cases) {
        Bytes bad = good;
        if (c.count)
            PutU32(bad, count, c.count);
        // Keeps the count, the whole first plot and 39 of the second's 40 bytes. Everything that
        // followed the list goes too.
        if (c.cut)
            bad.resize(count + 4 + 40 + 39);
        ObdRecordReadResult got = Read(bad);
        EXPECT_EQ(got.record, nullptr) << c.what;
        EXPECT_NE(got.hr, kStreamOk) << c.what;
        EXPECT_NE(got.errorTextId, 0u) << c.what;
        // What the caller holds is what it held.
        CMemoryStream after;
        shown.Write(after);
        EXPECT_EQ(after.Bytes(), good) << c.what;
    }
}

} // namespace
