/*
 * Tests the lists of data items behind a view and the view state built around them: how items are
 * keyed, added and removed, and what resetting or streaming keeps. An item is keyed by ECU id and
 * item number and also points to the ECU's record, a link that has to be bound again after
 * loading. Resets come in two strengths: one spares the standard lists, the other clears them too.
 * Streams are checked by size, by the place of single values and by round trips.
 */
#include "obdcore/ViewSettings.h"

#include "StreamTestUtil.h"

using namespace obdcontrol;

namespace {

// Holds two ECU records for the items to point to. Tests that use it create it before their lists,
// so the records outlive the pointers.
struct Ecus {
    CEcuList list;
    Ecus() {
        list.Add(0x10, 1, 1, L"A");
        list.Add(0x18, 1, 2, L"B");
    }
    CEcuRecord* a() { return list.Find(0x10); }
    CEcuRecord* b() { return list.Find(0x18); }
};

TEST(DataItemList, KeysRemovalAndEquality) {
    Ecus e;
    CDataItemList l;
    EXPECT_TRUE(l.Equals(CDataItemList()));
    l.Add(e.a(), 12, 1);
    l.Add(e.b(), 12, 0);
    l.Add(e.a(), 12, 1);
    l.AddFlagged(e.a(), 13);
    // Four items but two distinct: the count goes by item number, 12 and 13, and ignores the ECU,
    // or else 0x18 with 12 would make it three.
    EXPECT_EQ(l.CountDistinctItems(), 2u);
    EXPECT_TRUE(l.ContainsKey(0x18, 12));
    EXPECT_FALSE(l.Contains(e.b(), 13));
    l.RemoveKey(0x99, 12); // no match: nothing changes
    EXPECT_EQ(l.Count(), 4u);
    l.RemoveKey(0x10, 12); // only the first of two goes
    EXPECT_EQ(l.Count(), 3u);
    // The later duplicate of 0x10 with 12 is still there, so the order is now 0x18, then 0x10.
    EXPECT_EQ(l.GetFirst()->ecuId, 0x18u);
    EXPECT_EQ(l.GetNext()->ecuId, 0x10u);
    CDataItemList m(l);
    EXPECT_TRUE(m.Equals(l));
    m.RemoveAll(l);
    EXPECT_EQ(m.Count(), 0u);
}

TEST(DataItemList, StreamAppendsAndBinds) {
    Ecus e;
    CDataItemList l;
    l.Add(e.a(), 12, 1);
    l.Add(e.b(), 40, 0);
    l.GetFirst()->lastRawValue = 77;
    l.GetFirst()->lastValuePresent = 1;
    const Bytes b = WriteBytes(l);
    EXPECT_EQ(b.size(), 4u + 2 * 16);
    CDataItemList loaded;
    // An item is put in beforehand to show that reading appends to the list: 1 + 2 = 3.
    loaded.Add(e.a(), 1, 1);
    ASSERT_TRUE(ReadBytes(loaded, b));
    EXPECT_EQ(loaded.Count(), 3u);
    CDataItemList fresh;
    ASSERT_TRUE(ReadBytes(fresh, b));
    EXPECT_EQ(fresh.GetFirst()->ecu, nullptr);
    EXPECT_EQ(fresh.GetFirst()->lastRawValue, 77);
    // The raw value survives the stream, but its present flag comes back as 0 although 1 was set,
    // and the ECU pointer is null until BindEcuRecords finds the record.
    EXPECT_EQ(fresh.GetFirst()->lastValuePresent, 0);
    fresh.BindEcuRecords(e.list);
    EXPECT_EQ(fresh.GetFirst()->ecu, e.a());
    ExpectEveryTruncationRefused<CDataItemList>(b);
}

TEST(FormatItemLists, ListsKindsAndSplitLineScales) {
    Ecus e;
    CFormatItemLists g;
    EXPECT_EQ(g.GetList(8), nullptr);
    EXPECT_EQ(g.GetList(-1), nullptr);
    g.GetList(kFormatStandardList)->items.Add(e.a(), 12, 1);
    // An item in the standard list doesn't count here; HasItems turns true below once the
    // split-line list has some.
    EXPECT_FALSE(g.HasItems());
    EXPECT_EQ(g.GetList(kFormatSplitLine)->layoutA, 4);
    EXPECT_EQ(g.GetList(kFormatSplitLine)->layoutB, 2);
    EXPECT_EQ(g.GetList(kFormatMultiLine)->layoutB, 4);

    auto* split = static_cast<CSplitLineItemList*>(g.GetList(kFormatSplitLine));
    CDataItemList add;
    add.Add(e.a(), 12, 1);
    add.Add(e.b(), 13, 1);
    split->AddItems(add);
    CDataItemList again;
    again.Add(e.a(), 12, 1);
    split->AddItems(again);
    EXPECT_EQ(split->items.Count(), 3u);
    EXPECT_EQ(split->ScaleCount(), 2u); // no second scale for the same key
    ASSERT_NE(split->FindEntryByKeyPair(0x18, 13), nullptr);
    EXPECT_EQ(split->FindEntryByKeyPair(0x18, 13)->values[0], CSplitLineScale::kNotSet);
    EXPECT_TRUE(g.HasItems());
    // Set before copying and streaming, so that a scale differing from kNotSet goes through both.
    split->FindEntryByKeyPair(0x10, 12)->values[2] = 3.5;

    CFormatItemLists copy(g);
    EXPECT_EQ(WriteBytes(copy), WriteBytes(g));
    ExpectRoundTrip(g);

    CDataItemList remove;
    remove.Add(e.b(), 13, 1);
    split->RemoveItems(remove);
    EXPECT_EQ(split->ScaleCount(), 1u);
    g.ClearAllButStandard();
    EXPECT_EQ(g.GetList(0)->items.Count(), 1u);
    EXPECT_EQ(split->ScaleCount(), 0u);
    g.selectedValue = 3;
    g.ResetAll();
    EXPECT_EQ(g.selectedValue, 0);
    EXPECT_EQ(g.GetList(0)->items.Count(), 0u);
}

TEST(ViewSettings, TogglesAndSortOrders) {
    CViewSettings v;
    EXPECT_TRUE(v.ToggleShowDetail(true));
    EXPECT_EQ(v.showDetail, 1);
    EXPECT_EQ(v.showEcuIdColumn, 1);
    EXPECT_EQ(v.showEcuTypeColumn, 1);
    EXPECT_FALSE(v.ToggleShowDetail(false));
    EXPECT_EQ(v.showDetail + v.showEcuIdColumn + v.showEcuTypeColumn, 0);
    EXPECT_EQ(v.GetPrimarySortOrder(), 0);
    // Sort keys count from 1, and 0 means no key: key 2 reads sortOrder[1].
    v.primarySortKey = 2;
    v.sortOrder[1] = -1;
    EXPECT_EQ(v.GetPrimarySortOrder(), -1);
    v.secondarySortKey = 4;
    EXPECT_EQ(v.GetSecondarySortOrder(), 0);
    EXPECT_TRUE(v.ToggleShowUnsupported());
    // The result tells whether the setting changed, and it is already true after the toggle.
    EXPECT_FALSE(v.SetShowUnsupported(true));
    EXPECT_TRUE(v.SetShowUnsupported(false));
    const Bytes b = WriteBytes(v);
    EXPECT_EQ(b.size(), 60u);
    EXPECT_EQ(GetU32(b, 20), 1u); // extraValue2 in sixth place
    ExpectRoundTrip(v);
    v.Reset();
    EXPECT_EQ(WriteBytes(v), WriteBytes(*std::make_unique<CViewSettings>()));
}

TEST(ColumnLayouts, SizesOrderAndModifiedFlag) {
    CDtcColumnLayout dtc;
    const Bytes d = WriteBytes(dtc);
    EXPECT_EQ(d.size(), 60u);
    EXPECT_EQ(GetU32(d, 4), 1u);   // the 15th value second
    EXPECT_EQ(GetU32(d, 16), 90u); // 5th before 4th
    EXPECT_EQ(GetU32(d, 20), 100u);
    CResultsColumnLayout results;
    EXPECT_EQ(WriteBytes(results).size(), 76u);
    CEvaluationColumnLayout evaluation;
    EXPECT_EQ(WriteBytes(evaluation).size(), 56u);
    CTrackingColumnLayout tracking;
    EXPECT_EQ(WriteBytes(tracking).size(), 56u);
    CCurrentDataColumnLayout cd;
    const Bytes c = WriteBytes(cd);
    EXPECT_EQ(c.size(), 44u);
    EXPECT_EQ(GetU32(c, 0), 150u);
    CCurrentDataColumnLayout loaded;
    ASSERT_TRUE(ReadBytes(loaded, c));
    // Reading a layout marks it as modified, even when the values are the defaults.
    EXPECT_EQ(loaded.Modified(), 1);
    CVehicleInfoColumnLayout vi;
    EXPECT_EQ(WriteBytes(vi).size(), 24u);
    CVehicleInfoColumnLayout viLoaded;
    ASSERT_TRUE(ReadBytes(viLoaded, WriteBytes(vi)));
    EXPECT_EQ(viLoaded.Modified(), 1);
    // values[3] is the 4th value, which is streamed after the 5th, so a read and a write that
    // disagree on the order would show.
    dtc.values[3] = 5;
    ExpectRoundTrip(dtc);
}

TEST(ViewState, RoundTripResetsAndDamage) {
    Ecus e;
    CViewState v;
    v.subviewState.subviewFlags = {1, 0, 1, 1, 0, 0, 1, 0};
    v.subviewState.currentDataFormats.GetList(0)->items.Add(e.a(), 12, 1);
    v.subviewState.currentDataFormats.GetList(2)->items.Add(e.a(), 12, 1);
    auto group = std::make_unique<CFormatItemLists>();
    group->GetList(0)->items.Add(e.b(), 24, 1);
    group->GetList(3)->items.Add(e.b(), 24, 1);
    v.subviewState.freezeFrameFormats[0x18] = std::move(group);
    v.subviewState.freezeFrameFormats[0x10] = std::make_unique<CFormatItemLists>();
    v.currentDataLayout.values[2] = 123;
    ExpectRoundTrip(v);

    const Bytes b = WriteBytes(v);
    ExpectEveryTruncationRefused<CViewState>(b);

    CSubviewState copy(v.subviewState);
    EXPECT_EQ(WriteBytes(copy), WriteBytes(v.subviewState));
    // Keeps the flags and the standard lists, and empties the other lists inside the ECU groups
    // without removing the groups. Reset below drops the groups and the flags too.
    copy.ResetForNewData();
    EXPECT_EQ(copy.subviewFlags[0], 1);
    EXPECT_EQ(copy.currentDataFormats.GetList(0)->items.Count(), 1u);
    EXPECT_EQ(copy.currentDataFormats.GetList(2)->items.Count(), 0u);
    EXPECT_EQ(copy.FindFreezeFrameFormats(0x18)->GetList(3)->items.Count(), 0u);
    EXPECT_EQ(copy.FindFreezeFrameFormats(0x18)->GetList(0)->items.Count(), 1u);
    copy.Reset();
    EXPECT_EQ(copy.FindFreezeFrameFormats(0x18), nullptr);
    EXPECT_EQ(copy.subviewFlags[0], 0);
}

} // namespace
