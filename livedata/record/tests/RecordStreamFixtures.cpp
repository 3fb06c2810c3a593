/*
 * Supplies the record stream tests with input: filled records, byte streams in older layouts, and
 * damaged streams. The Make functions build a content object from shared helpers and hand it to
 * the record with AdoptContent, after which SaveBytes turns the record into bytes through a memory
 * stream. The older layouts are written field by field with ByteWriter, so they do not depend on
 * the code that saves records. Mutations starts from finished bytes instead and overwrites four of
 * them at a time. Several numbers here are repeated in the tests' expectations, so the two must
 * change together.
 */
#include "RecordStreamFixtures.h"

#include <gtest/gtest.h>

using namespace kvlink;

namespace kvlinktest {

// The stream owns its memory block (the TRUE) and frees it on the last release. Empty input gives
// a stream of length zero.
kvcom::com_ptr<IStream> MemoryStream(const Bytes& bytes) {
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    if (!bytes.empty()) {
        ULONG done = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
    }
    // Writing leaves the position at the end; without the seek back a reader would find nothing to
    // read.
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

Bytes StreamBytes(IStream* stream) {
    // STATFLAG_NONAME spares a name string that the caller would have to free.
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    // A save leaves the position behind its last byte, so the read has to go back to the start
    // first.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG done = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
    return bytes;
}

Bytes SaveBytes(const CDataRecord& record) {
    auto stream = MemoryStream({});
    EXPECT_EQ(record.Save(stream.get()), S_OK);
    return StreamBytes(stream.get());
}

namespace {

std::unique_ptr<CParameterInfo> Param(long type, const wchar_t* label) {
    auto p = std::make_unique<CParameterInfo>();
    p->ParamType = type;
    // The id follows from the type, so two parameters of one type share an id.
    p->ParamId = 40 + type;
    p->FormatType = 1;
    p->Label = label;
    if (type == PARAM_TYPE_BOOLEAN) {
        p->TrueText = L"ON";
        p->FalseText = L"OFF";
    }
    p->PlotMax = 8000;
    p->DisplayMax = 8000;
    p->CurrentMin = 700;
    p->CurrentMax = 900;
    return p;
}

CSampleValue Value(unsigned char flags, double value, const wchar_t* text) {
    CSampleValue v;
    v.Flags = flags;
    v.Value = value;
    if (text)
        v.ValueText = text;
    return v;
}

void ThreeParams(OwnedList<CParameterInfo>& params) {
    params.Append(Param(PARAM_TYPE_NUMERIC, L"RPM"));
    params.Append(Param(PARAM_TYPE_NUMERIC_DOUBLE, L"MAP"));
    params.Append(Param(PARAM_TYPE_BOOLEAN, L"AC"));
}

// Values go in the order of ThreeParams, one for each parameter. For v = 850 they are 850, 85 and
// a 0 without text for the boolean.
void ThreeValues(CSample& s, double v) {
    s.Values.Append(Value(0, v, L"rpm"));
    s.Values.Append(Value(2, v / 10, L"kPa"));
    s.Values.Append(Value(1, 0, nullptr));
}

void Dtcs(OwnedList<CDtcInfo>& dtcs) {
    auto d = std::make_unique<CDtcInfo>();
    d->Code = L"P0301";
    d->Description = L"Cylinder 1 misfire";
    d->FreezeFrame = 1;
    d->Group = L"Engine";
    d->Mode = L"";
    d->Category = L"Powertrain";
    d->StatusByte = 0x2F;
    d->FailureType = 3;
    d->Symptom = L"Rough idle";
    for (const wchar_t* t : {L"Confirmed", L"Pending"}) {
        auto st = std::make_unique<CDtcStatus>();
        st->StatusText = t;
        st->TypeText = L"Type";
        d->Statuses.Append(std::move(st));
    }
    dtcs.Append(std::move(d));
}

void Header(CDataContent& c) {
    c.DatasetId = 12;
    c.ProtocolId = 3;
    c.SampleInterval = 250;
    c.SystemName = L"Engine";
    c.VIN = L"1KV000000000000001";
    c.DatasetTimestamp = 45000.5;
}

} // namespace

const char* MakeSnapshot(CDataRecord& record) {
    auto c = std::make_unique<CSnapshotContent>();
    Header(*c);
    c->Upload = true;
    c->SampleTimesValid = true;
    c->TimePlot = true;
    c->PlayState = 1;
    c->CurrentIndex = 1;
    c->TriggerIndex = 2;
    ThreeParams(c->Params);
    // InitDefaults works from the parameter list, so the parameters have to be in place first.
    c->Views.InitDefaults(c->Params);
    c->Views.SplitLine.push_back(CViewSelections::NewSplitLine(1));
    for (long k = 0; k < 4; ++k) {
        auto s = std::make_unique<CSample>();
        // The times are 1000, 1250, 1500 and 1750, spaced by the SampleInterval of 250. The sample
        // at 1500 has index 2, the TriggerIndex, and carries the note.
        s->Time = 1000 + 250 * k;
        ThreeValues(*s, 800 + k);
        if (k == 2) {
            CSampleNote note;
            note.NoteText = L"Trigger";
            note.Rect = {1, 2, 3, 4};
            note.KeepVisible = 1;
            s->SetNote(note);
        }
        c->Samples.Append(std::move(s));
    }
    Dtcs(c->Dtcs);
    record.AdoptContent(std::move(c), kDataSnapshot);
    record.Notes = L"Customer says it stalls";
    return "snapshot";
}

const char* MakeFreezeFrame(CDataRecord& record) {
    auto c = std::make_unique<CFreezeFrameContent>();
    Header(*c);
    ThreeParams(c->Params);
    ThreeValues(c->Sample, 850);
    c->Views.InitDefaults(c->Params);
    Dtcs(c->Dtcs);
    record.AdoptContent(std::move(c), kDataFreezeFrame);
    return "freeze frame";
}

const char* MakeObdMonitor(CDataRecord& record) {
    auto c = std::make_unique<CObdMonitorContent>();
    Header(*c);
    auto p = Param(PARAM_TYPE_STRING, L"Misfire");
    p->PlotMin = 1;
    c->Params.Append(std::move(p));
    c->Sample.Values.Append(Value(255, 0, L"Complete"));
    c->State = 2;
    record.AdoptContent(std::move(c), kDataObdMonitor);
    return "OBD monitors";
}

const char* MakeDtcs(CDataRecord& record) {
    auto c = std::make_unique<CDtcContent>();
    Header(*c);
    Dtcs(c->Dtcs);
    c->State = 2;
    record.AdoptContent(std::move(c), kDataDtc);
    // A new record has TYPE_PAX1, so a different type here lets the round trip notice a tester
    // type that is not loaded.
    record.SetTesterType(TYPE_FENNICK);
    return "trouble codes";
}

std::vector<MakeRecord> AllRecords() {
    return {MakeSnapshot, MakeFreezeFrame, MakeObdMonitor, MakeDtcs};
}

// Null when GetContent fails or the record holds another data type. The pointer leads to the
// record's own content, so a test changes the record by writing through it.
CSnapshotContent* Snapshot(CDataRecord& record) {
    CDataContent* c = nullptr;
    long type = 0;
    if (FAILED(record.GetContent(&c, &type)) || type != kDataSnapshot)
        return nullptr;
    return static_cast<CSnapshotContent*>(c);
}

std::wstring Describe(const CDataRecord& r) {
    std::wstring text = TextOr(r.Notes) + L"|" + TextOr(r.EquipmentId) + L"|" +
                        std::to_wstring(r.GetDataType()) + L"|" +
                        std::to_wstring(r.GetTesterType()) + L"|";
    r.ExportText(text, 0, 1);
    r.ExportText(text, 1, 0);
    return text;
}

Bytes FreezeFrame200404001() {
    ByteWriter w;
    w.RecordHeader(200404001, kDataFreezeFrame);
    // No content header: the parameter list comes first.
    w.I32(1).I32(41).I32(PARAM_TYPE_NUMERIC).I32(1).I32(1);
    w.F32(850).F32(0).F32(8000).F32(700).F32(900).F32(0).F32(0);
    w.Text(L"RPM").Absent().Absent();
    // The display maximum of 4000 differs from the plot maximum of 8000 above, so the test can
    // tell the two ranges apart.
    w.F32(0).F32(4000).F32(700).F32(900).I32(0).I32(0).F32(0).F32(0);
    // 850.5 is exact in single width, so the test can compare the loaded double directly.
    w.I32(5000).I32(1).U8(1).F32(850.5f).Text(L"rpm").I32(0); // the sample
    w.NoViews();
    w.I32(1).Text(L"P0301").Text(L"Misfire").I32(1).I32(1).Text(L"Engine").Text(L"");
    w.Text(L"Powertrain").I32(2).Text(L"Confirmed").Text(L"T").Text(L"Pending").Text(L"T");
    w.Text(L"Rough idle"); // no status byte, no failure type
    return w.bytes;
}

Bytes Dtc200109001() {
    ByteWriter w;
    w.RecordHeader(200109001, kDataDtc);
    w.I32(1).Text(L"P0420").Text(L"Catalyst").I32(0).I32(0).Text(L"Exhaust").Text(L"");
    w.Text(L"Pending").Text(L"Powertrain"); // one old status text, then the category
    // The content's State comes last, so it reads as 2 only if the fields before it were taken
    // with the right widths.
    w.I32(2);
    return w.bytes;
}

Bytes Snapshot200109000() {
    ByteWriter w;
    w.RecordHeader(200109000, kDataSnapshot);
    w.I32(1).I32(1).I32(0).I32(0).I32(1).I32(0);
    // A parameter of 4 I32, 7 F32 and 3 texts, and nothing more.
    w.I32(1).I32(41).I32(PARAM_TYPE_NUMERIC).I32(1).I32(1);
    // The stored current limits, -5 and 12345, match neither sample below (700 and 900). That
    // separates limits rebuilt from the samples from limits read from the stream.
    w.F32(0).F32(0).F32(8000).F32(-5).F32(12345).F32(0).F32(0);
    w.Text(L"RPM").Absent().Absent();
    for (int i = 0; i < 7; ++i)
        w.I32(0);
    w.I32(1).I32(kSlotBarGraph).I32(2); // a slot with its first parameter
    w.I32(2);
    w.I32(0).I32(1).U8(0).F32(700).Text(L"rpm").I32(0);
    w.I32(250).I32(1).U8(0).F32(900).Text(L"rpm").I32(0);
    w.I32(0); // no trouble codes
    w.ContentHeader();
    return w.bytes;
}

// Starts at offset 4 to leave the version number alone, and moves byte by byte because texts put
// later fields at odd offsets. Each offset gives four streams of unchanged length: 100 bytes give
// 93 offsets and 372 streams. Fewer than 8 bytes give none.
std::vector<Bytes> Mutations(const Bytes& bytes) {
    std::vector<Bytes> out;
    for (size_t at = 4; at + 4 <= bytes.size(); ++at)
        for (std::uint32_t v : {0xFFFFFFFFu, 0x7FFFFFFFu, 3u, 0x01000000u}) {
            Bytes b = bytes;
            // Lowest byte first, the order in which ByteWriter writes numbers.
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<unsigned char>(v >> (8 * i));
            out.push_back(std::move(b));
        }
    return out;
}

// The count of 4 bytes is covered exactly by A and B, which leaves no room for the closing zero.
Bytes TextWithoutTerminator() {
    ByteWriter w;
    w.U32(200601007).U16(1033).U32(4).U16('A').U16('B');
    return w.bytes;
}

// Three bytes are one and a half UTF-16 units. All three are present, so the stream is not merely
// too short.
Bytes OddTextCount() {
    ByteWriter w;
    w.U32(200601007).U16(1033).U32(3).U16('A').U8(0);
    return w.bytes;
}

// The count is even, so a test for odd counts alone would let it pass; only two bytes follow it.
Bytes HugeTextCount() {
    ByteWriter w;
    w.U32(200601007).U16(1033).U32(0xFFFFFFFEu).U16(0);
    return w.bytes;
}

// Announces 100000 trouble codes and ends after the first text of the first one.
Bytes ListCountBeyondStream() {
    ByteWriter w;
    w.RecordHeader(200601007, kDataDtc).ContentHeader();
    w.I32(100000).Text(L"P0420");
    return w.bytes;
}

Bytes MoreValuesThanParameters() {
    ByteWriter w;
    w.RecordHeader(200601007, kDataFreezeFrame).ContentHeader();
    w.I32(0);                                         // no parameters
    w.I32(0).I32(1).U8(0).F32(1).Text(L"rpm").I32(0); // a sample with one value
    w.NoViews().I32(0);
    return w.bytes;
}

} // namespace kvlinktest
