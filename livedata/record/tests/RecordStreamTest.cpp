// The record stream: the bytes of the current version, round trips of every
// data type, the older versions from hand-written fixtures, and streams from
// outside that are cut, inflated or inconsistent.
#include "RecordTestSupport.h"

#include "RecordStreamFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace kvlink;
using namespace kvlinktest;

namespace {

// Pins the layout of a record without content, which is written with data type 5.
TEST(RecordStream, NewRecordWritesTheHeaderInOrder) {
    RecordingOwner owner;
    CDataRecord record(owner);
    record.Notes = L"AB";
    const Bytes b = SaveBytes(record);
    ByteWriter w;
    w.U32(200601007).U16(1033).Text(L"KvLinkController.KelvarinLinkController").Text(L"AB");
    w.F64(0).Text(L"").Text(L"Karst").Text(L"").Text(L"");
    w.I32(5).I32(kViewTesterPicture).I32(TYPE_PAX1);
    EXPECT_EQ(b, w.bytes);
    // The same start as literal bytes, independent of ByteWriter: 200601007 is 0x0BF4EDAF and 1033
    // is 0x0409, both lowest byte first.
    const unsigned char start[] = {0xAF, 0xED, 0xF4, 0x0B, 0x09, 0x04};
    ASSERT_GE(b.size(), sizeof start);
    EXPECT_EQ(std::memcmp(b.data(), start, sizeof start), 0);
}

// The count is in bytes and includes the closing zero unit. So an absent text has count 0, an
// empty one 2, and AB has 2 * 2 + 2 = 6.
TEST(RecordStream, TextsAbsentEmptyAndPresent) {
    struct Case {
        Text text;
        Bytes bytes;
    } cases[] = {{std::nullopt, {0, 0, 0, 0}},
                 {std::wstring(), {2, 0, 0, 0, 0, 0}},
                 {std::wstring(L"AB"), {6, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0}}};
    for (const Case& c : cases) {
        kvbytes::CMemoryStream stream;
        CRecordStream out(stream, false);
        Text t = c.text;
        out.Texts(t);
        ASSERT_EQ(out.Finish(), StreamFault::None);
        EXPECT_EQ(Bytes(stream.Bytes().begin(), stream.Bytes().end()), c.bytes);
        kvbytes::CMemoryStream in(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
        CRecordStream reader(in, true);
        // Starts with a value so that reading an absent text must clear it, not just leave it
        // alone.
        Text back = L"old";
        reader.Texts(back);
        EXPECT_EQ(reader.Fault(), StreamFault::None);
        EXPECT_EQ(back, c.text);
    }
}

// The size is taken as a difference between two saves of one record. The list's own count is
// written even when the list is empty, so only the entry itself adds bytes.
TEST(RecordStream, SplitLineEntryIs48Bytes) {
    RecordingOwner owner;
    CDataRecord record(owner);
    MakeFreezeFrame(record);
    const size_t before = SaveBytes(record).size();
    CDataContent* content = nullptr;
    long type = 0;
    ASSERT_EQ(record.GetContent(&content, &type), S_OK);
    static_cast<CFreezeFrameContent*>(content)->Views.SplitLine.push_back(
        CViewSelections::NewSplitLine(0));
    EXPECT_EQ(SaveBytes(record).size(), before + 48);
}

TEST(RecordStream, EveryDataTypeRoundTrips) {
    for (auto make : AllRecords()) {
        RecordingOwner owner;
        CDataRecord record(owner);
        const char* name = make(record);
        const Bytes first = SaveBytes(record);
        RecordingOwner owner2;
        CDataRecord back(owner2);
        auto in = MemoryStream(first);
        ASSERT_EQ(back.Serialize(in.get(), true), S_OK) << name;
        EXPECT_EQ(back.GetDataType(), record.GetDataType()) << name;
        // Comparing bytes covers every stored field without naming it: a value lost or altered by
        // the load would be written differently the second time.
        EXPECT_EQ(SaveBytes(back), first) << name << ": a second save differs";
        EXPECT_EQ(Describe(back), Describe(record)) << name;
    }
}

TEST(RecordStream, SnapshotSavedWhilePlayingLoadsStopped) {
    RecordingOwner owner;
    CDataRecord record(owner);
    MakeSnapshot(record);
    // MakeSnapshot sets 1, so the playing state has to be set here for the load to have something
    // to change back.
    Snapshot(record)->PlayState = 2;
    const Bytes bytes = SaveBytes(record);
    CDataRecord back(owner);
    auto in = MemoryStream(bytes);
    ASSERT_EQ(back.Serialize(in.get(), true), S_OK);
    EXPECT_EQ(Snapshot(back)->PlayState, 1);
    EXPECT_EQ(Snapshot(record)->PlayState, 2) << "saving leaves the record playing";
}

TEST(RecordStream, SingleWidthValueComesBackAsTheNearestFloat) {
    RecordingOwner owner;
    CDataRecord record(owner);
    MakeSnapshot(record);
    // 850.4 has no exact binary form. The first parameter is PARAM_TYPE_NUMERIC and stored in 4
    // bytes, so it returns as about 850.400024; the PARAM_TYPE_NUMERIC_DOUBLE value keeps its full
    // width.
    Snapshot(record)->Samples[0].Values[0].Value = 850.4;
    Snapshot(record)->Params[1].ParamType = PARAM_TYPE_NUMERIC_DOUBLE;
    Snapshot(record)->Samples[0].Values[1].Value = 850.4;
    CDataRecord back(owner);
    auto in = MemoryStream(SaveBytes(record));
    ASSERT_EQ(back.Serialize(in.get(), true), S_OK);
    EXPECT_EQ(Snapshot(back)->Samples[0].Values[0].Value, static_cast<double>(850.4f));
    EXPECT_EQ(Snapshot(back)->Samples[0].Values[1].Value, 850.4);
}

// These streams have a sound header but no loadable content. The result for type 0 is a success
// code, since its top bit is clear, so SUCCEEDED alone does not tell a caller that there is
// content.
TEST(RecordStream, DataTypesZeroAndOutsideRange) {
    struct Case {
        long type;
        HRESULT hr;
    } cases[] = {{0, static_cast<HRESULT>(0x0004040C)}, {5, E_FAIL}, {-1, E_FAIL}, {9, E_FAIL}};
    for (const Case& c : cases) {
        RecordingOwner owner;
        CDataRecord record(owner);
        MakeDtcs(record);
        ByteWriter w;
        w.U32(200601007).U16(1033).Text(L"p").Text(L"n").F64(1).Text(L"").Text(L"").Text(L"");
        w.Text(L"").I32(c.type).I32(0).I32(0);
        auto in = MemoryStream(w.bytes);
        EXPECT_EQ(record.Serialize(in.get(), true), c.hr) << c.type;
        // The trouble codes from MakeDtcs are gone and the notes come from the stream, even when
        // the result is E_FAIL. This differs from a format error, which leaves the record as it
        // was.
        EXPECT_EQ(record.GetDataType(), kDataNone) << c.type;
        EXPECT_EQ(TextOr(record.Notes), L"n");
    }
}

// The stream ends after six bytes, yet the result is the version error and not the format error
// 0x80040403. The version therefore has to be judged before the rest of the header is read.
TEST(RecordStream, NewerVersionIsRefusedWithItsText) {
    RecordingOwner owner;
    CDataRecord record(owner);
    MakeDtcs(record);
    const Bytes before = SaveBytes(record);
    ByteWriter w;
    w.U32(200601008).U16(1);
    auto in = MemoryStream(w.bytes);
    EXPECT_EQ(record.Serialize(in.get(), true), static_cast<HRESULT>(0x80040401));
    EXPECT_EQ(owner.calls.back(), "error 222");
    EXPECT_EQ(SaveBytes(record), before);
}

TEST(RecordStream, OlderVersionsFromFixtures) {
    RecordingOwner owner;
    {
        CDataRecord record(owner);
        auto in = MemoryStream(FreezeFrame200404001());
        ASSERT_EQ(record.Serialize(in.get(), true), S_OK);
        CDataContent* c = nullptr;
        long type = 0;
        ASSERT_EQ(record.GetContent(&c, &type), S_OK);
        auto* ff = static_cast<CFreezeFrameContent*>(c);
        ASSERT_EQ(ff->Params.size(), 1u);
        EXPECT_EQ(ff->Params[0].PlotMax, 8000.0);
        EXPECT_EQ(ff->Params[0].DisplayMax, 4000.0);
        EXPECT_EQ(TextOr(ff->Params[0].Label), L"RPM");
        EXPECT_EQ(ff->Sample.Values[0].Value, 850.5);
        ASSERT_EQ(ff->Dtcs.size(), 1u);
        EXPECT_EQ(ff->Dtcs[0].Statuses.size(), 2u);
        // The fixture has no status byte, so the field stays 0.
        EXPECT_EQ(ff->Dtcs[0].StatusByte, 0);
        EXPECT_EQ(ff->DatasetId, 0) << "no content header before 200601007";
    }
    {
        CDataRecord record(owner);
        auto in = MemoryStream(Dtc200109001());
        ASSERT_EQ(record.Serialize(in.get(), true), S_OK);
        CDataContent* c = nullptr;
        long type = 0;
        ASSERT_EQ(record.GetContent(&c, &type), S_OK);
        const CDtcInfo& d = static_cast<CDtcContent*>(c)->Dtcs[0];
        ASSERT_EQ(d.Statuses.size(), 1u);
        // The single status text of this version becomes the type text. The status text is then
        // present but empty, which is not the same as absent in this comparison.
        EXPECT_EQ(d.Statuses[0].StatusText, Text(L""));
        EXPECT_EQ(d.Statuses[0].TypeText, Text(L"Pending"));
        EXPECT_EQ(d.Symptom, Text(L""));
        EXPECT_EQ(TextOr(d.Category), L"Powertrain");
        EXPECT_EQ(static_cast<CDtcContent*>(c)->State, 2);
    }
    {
        CDataRecord record(owner);
        auto in = MemoryStream(Snapshot200109000());
        ASSERT_EQ(record.Serialize(in.get(), true), S_OK);
        CSnapshotContent* s = Snapshot(record);
        ASSERT_EQ(s->Params.size(), 1u);
        const CParameterInfo& p = s->Params[0];
        // This version stores no display range, so the plot range of 0 to 8000 takes its place.
        EXPECT_EQ(p.DisplayMin, 0.0);
        EXPECT_EQ(p.DisplayMax, 8000.0);
        EXPECT_EQ(p.CurrentMin, 700.0) << "tracking rebuilt from the samples";
        EXPECT_EQ(p.CurrentMax, 900.0);
        ASSERT_EQ(s->Views.CustomData.size(), 1u);
        EXPECT_EQ(s->Views.CustomData[0].Params, std::vector<long>{2});
    }
}

// The stream holds one parameter index for a slot, so of {1, 0, 1} only the leading 1 survives a
// save and load.
TEST(RecordStream, SlotKeepsItsFirstParameter) {
    RecordingOwner owner;
    CDataRecord record(owner);
    MakeSnapshot(record);
    auto& slot = Snapshot(record)->Views.CustomData[0];
    slot.Params = {1, 0, 1};
    CDataRecord back(owner);
    auto in = MemoryStream(SaveBytes(record));
    ASSERT_EQ(back.Serialize(in.get(), true), S_OK);
    EXPECT_EQ(Snapshot(back)->Views.CustomData[0].Params, std::vector<long>{1});
}

// Every golden stream cut at every offset, and with its counts and lengths
// made odd or huge: the load fails with the format error and the record is
// as it was.
TEST(RecordStream, BadStreamsFailClosedAndChangeNothing) {
    for (auto make : AllRecords()) {
        RecordingOwner src;
        CDataRecord golden(src);
        const char* name = make(golden);
        const Bytes bytes = SaveBytes(golden);
        RecordingOwner owner;
        CDataRecord record(owner);
        // The record is filled beforehand so that a failed load has something to destroy; an empty
        // record would hide partial changes.
        MakeDtcs(record);
        const Bytes kept = SaveBytes(record);
        // Runs from the empty stream to one byte short of the whole. The full length is left out
        // because it loads.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            auto in = MemoryStream(Bytes(bytes.begin(), bytes.begin() + cut));
            ASSERT_EQ(record.Serialize(in.get(), true), static_cast<HRESULT>(0x80040403))
                << name << " cut at " << cut;
        }
        EXPECT_EQ(SaveBytes(record), kept) << name;
        const HRESULT refused[] = {static_cast<HRESULT>(0x80040403),
                                   static_cast<HRESULT>(0x80040401)};
        // A changed data type loads no content by rule; a changed number may
        // still make a record.
        const HRESULT accepted[] = {S_OK, E_FAIL, static_cast<HRESULT>(0x0004040C)};
        for (const Bytes& bad : Mutations(bytes)) {
            auto in = MemoryStream(bad);
            const HRESULT hr = record.Serialize(in.get(), true);
            if (hr == refused[0] || hr == refused[1]) {
                ASSERT_EQ(SaveBytes(record), kept) << name;
                continue;
            }
            ASSERT_NE(std::find(std::begin(accepted), std::end(accepted), hr), std::end(accepted))
                << name << " " << std::hex << hr;
            // An accepted stream has replaced the record, so the kept bytes are loaded again;
            // otherwise the next refusal would be compared with the wrong content. The temporary
            // stream lives until the end of the full expression, so the raw pointer stays valid
            // during the call.
            ASSERT_EQ(record.Serialize(MemoryStream(kept).get(), true), S_OK);
        }
    }
}

TEST(RecordStream, InconsistentListsAreRefused) {
    for (const Bytes& bad : {TextWithoutTerminator(), OddTextCount(), HugeTextCount(),
                             ListCountBeyondStream(), MoreValuesThanParameters()}) {
        RecordingOwner owner;
        CDataRecord record(owner);
        MakeDtcs(record);
        const Bytes kept = SaveBytes(record);
        auto in = MemoryStream(bad);
        // Created after the stream and the saved copy, so that their allocations are not counted.
        // At even one byte per entry, the 100000 entries of ListCountBeyondStream would exceed the
        // limit of 4096.
        LargestAllocation largest;
        EXPECT_EQ(record.Serialize(in.get(), true), static_cast<HRESULT>(0x80040403));
        // No block is sized by a count the stream cannot back (the content
        // objects themselves take a few hundred bytes).
        EXPECT_LE(largest.Bytes(), std::max<size_t>(bad.size(), 4096)) << bad.size() << " bytes";
        EXPECT_EQ(SaveBytes(record), kept);
    }
}

} // namespace
