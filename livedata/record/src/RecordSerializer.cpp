// The persisted form of a data record: the header, then the section of its
// content. Reads go into fresh objects, so a caller replaces its record only
// when the whole stream was read. Plain C++ over the shared byte layer.
#include "kvlink/RecordSerializer.h"

#include <new>

namespace kvlink {

namespace {

// The fewest bytes an item of each list takes, for bounding counts.
constexpr std::uint32_t kMinIndexBytes = 4, kMinSplitLineBytes = 48, kMinSlotBytes = 8,
                        kMinSampleBytes = 12, kMinValueBytes = 9, kMinDtcBytes = 32,
                        kMinStatusBytes = 8;

// Sums the smallest encoding of one item of Parameter: four 4-byte fields, seven reals, three
// texts at 4 bytes each, then the four range limits, two flags and two auto limits added by
// kStreamVersionRanges. Reals widen from 4 to 8 bytes at kStreamVersionF64, so the results are 56,
// 88 and 140 bytes, oldest first. A field added to Parameter must be counted here too.
std::uint32_t MinParameterBytes(std::uint32_t version) {
    if (version >= kStreamVersionF64)
        return 16 + 7 * 8 + 12 + 4 * 8 + 8 + 2 * 8;
    if (version >= kStreamVersionRanges)
        return 16 + 7 * 4 + 12 + 4 * 4 + 8 + 2 * 4;
    return 16 + 7 * 4 + 12;
}

// An allocation failure gives an empty pointer, not an exception, so callers test the result.
template <class T> std::unique_ptr<T> Fresh() {
    return std::unique_ptr<T>(new (std::nothrow) T());
}

void OutOfMemory(CRecordStream& s) {
    // Reported as the stream's failure: a record read in part is no record.
    s.Corrupt();
}

// A list of elements: count, then each item; a load appends fresh items.
template <class T, class Io>
void List(CRecordStream& s, OwnedList<T>& list, std::uint32_t minBytes, Io io) {
    long n = static_cast<long>(list.size());
    // Saving passes in the size to be written; loading replaces n with the stored count, held
    // against minBytes so that an impossible count is refused before items are built.
    if (!s.Count(n, minBytes))
        return;
    if (!s.Loading()) {
        for (auto& item : list)
            io(*item);
        return;
    }
    list.clear();
    for (long k = 0; k < n && !s.Failed(); ++k) {
        auto item = Fresh<T>();
        if (!item)
            return OutOfMemory(s);
        io(*item);
        // An item is appended only when it was read in full, so the list never holds a half-read
        // last one.
        if (!s.Failed() && FAILED(list.Append(std::move(item))))
            return OutOfMemory(s);
    }
}

void IndexList(CRecordStream& s, std::vector<long>& list) {
    long n = static_cast<long>(list.size());
    if (!s.Count(n, kMinIndexBytes))
        return;
    if (!s.Loading()) {
        for (long& v : list)
            s.I32(v);
        return;
    }
    list.clear();
    for (long k = 0; k < n && !s.Failed(); ++k) {
        long v = 0;
        s.I32(v);
        if (!s.Failed() && FAILED(AppendValue(list, v)))
            return OutOfMemory(s);
    }
}

// One function serves both directions, so the order of these calls is the stored layout and must
// not change for versions already in use. Field widths count as well: ProtocolId takes 16 bits,
// DatasetId 32.
void Header(CRecordStream& s, CDataContent& c) {
    s.I32(c.DatasetId);
    s.U16(c.ProtocolId);
    s.I32(c.LanguageId);
    s.I32(c.LiveSnapshotFlag);
    s.I32(c.SampleInterval);
    s.I32(c.TriggerIndex);
    s.I32(c.SystemType);
    s.Texts(c.SystemName);
    s.Texts(c.EcuId);
    s.F64(c.DatasetTimestamp);
    s.F64(c.OsDate);
    s.Texts(c.OsDescription);
    s.Texts(c.OsVersionDescription);
    s.F64(c.IoDate);
    s.I32(c.DeviceMemory);
    s.U16(c.HardwareId);
    s.F64(c.ImageTimestamp);
    s.Texts(c.ImageVersionDescription);
    s.Texts(c.ImageProductDescription);
    s.I32(c.ImageLanguageCode);
    s.I32(c.ImageTypeCode);
    s.I32(c.ImageLoadAddress);
    s.I32(c.ImageSizeBytes);
    s.I32(c.CardSize);
    s.I32(c.ImageOemConfiguration);
    s.U16(c.ImageProductCode);
    s.U16(c.ImageProductVersion);
    s.U16(c.ImageReleaseNumber);
    s.Texts(c.Destination);
    s.I32(c.SerialNumber);
    s.Texts(c.DealerNumber);
    for (Text* t : {&c.EngineType, &c.VIN, &c.TesterMode, &c.VehicleMake, &c.ModelName,
                    &c.ModelYear, &c.Odometer, &c.VehicleOptions, &c.TransType})
        s.Texts(*t);
    s.Texts(c.DtcCollectionMode);
}

// Contents of types 2-4 carry their header from the current version on.
void LaterHeader(CRecordStream& s, CDataContent& c) {
    // Saving writes the current version and so includes the header. An older stream has none, and
    // the fresh object's own initial values remain.
    if (!s.Loading() || s.Version >= kStreamVersionF64)
        Header(s, c);
}

void Parameter(CRecordStream& s, CParameterInfo& p) {
    s.I32(p.ParamId);
    s.I32(p.ParamType);
    s.I32(p.FormatType);
    s.Flag(p.HasValue);
    for (double* v : {&p.LastValue, &p.PlotMin, &p.PlotMax, &p.CurrentMin, &p.CurrentMax,
                      &p.Reserved1, &p.Reserved2})
        s.Real(*v);
    s.Texts(p.Label);
    s.Texts(p.TrueText);
    s.Texts(p.FalseText);
    if (s.Loading() && s.Version < kStreamVersionRanges) {
        // Older streams end here, so the display range is taken from the plot range and the
        // overall range from the current one. Snapshot recomputes the tracked ranges once its
        // samples are read.
        p.DisplayMin = p.PlotMin;
        p.DisplayMax = p.PlotMax;
        p.OverallMin = p.CurrentMin;
        p.OverallMax = p.CurrentMax;
        p.AutoScale = p.AutoRangeApplied = false;
        p.AutoMin = p.AutoMax = 0;
        return;
    }
    for (double* v : {&p.DisplayMin, &p.DisplayMax, &p.OverallMin, &p.OverallMax})
        s.Real(*v);
    s.Flag(p.AutoScale);
    s.Flag(p.AutoRangeApplied);
    s.Real(p.AutoMin);
    s.Real(p.AutoMax);
}

// The parameters must be loaded before any sample, since the type of parameter k decides whether
// value k takes 8 or 4 bytes.
void Sample(CRecordStream& s, CSample& sample, const OwnedList<CParameterInfo>& params) {
    s.I32(sample.Time);
    long n = static_cast<long>(sample.Values.size());
    if (!s.Count(n, kMinValueBytes))
        return;
    // Value k belongs to parameter k: a value without its parameter has no
    // width to be read with.
    if (s.Loading() && static_cast<size_t>(n) > params.size())
        return s.Corrupt();
    if (s.Loading()) {
        sample.Values.clear();
        if (!sample.Values.Reserve(static_cast<size_t>(n)))
            return OutOfMemory(s);
    }
    for (long k = 0; k < n && !s.Failed(); ++k) {
        CSampleValue loaded;
        // Loading fills a temporary that is appended after a full read; saving works on the stored
        // value in place.
        CSampleValue& v = s.Loading() ? loaded : sample.Values[static_cast<size_t>(k)];
        s.U8(v.Flags);
        const CParameterInfo* p = params.at(static_cast<size_t>(k));
        if (p && p->ParamType == kParamNumericDouble)
            s.F64(v.Value);
        else
            s.F32(v.Value);
        s.Texts(v.ValueText);
        if (s.Loading() && !s.Failed() && FAILED(sample.Values.Append(std::move(loaded))))
            return OutOfMemory(s);
    }
    long hasNote = sample.Note ? 1 : 0;
    s.I32(hasNote);
    if (s.Failed() || hasNote == 0) {
        if (s.Loading())
            sample.Note.reset();
        return;
    }
    // The marker is 0 or 1; another number means the data are not a sample of this format.
    if (hasNote != 1)
        return s.Corrupt();
    if (s.Loading()) {
        sample.Note = Fresh<CSampleNote>();
        if (!sample.Note)
            return OutOfMemory(s);
    }
    CSampleNote& note = *sample.Note;
    s.Texts(note.NoteText);
    // The rectangle is stored as top, bottom, right, left; the order is part of the format.
    s.I32(note.Rect.top);
    s.I32(note.Rect.bottom);
    s.I32(note.Rect.right);
    s.I32(note.Rect.left);
    s.I32(note.KeepVisible);
}

void Views(CRecordStream& s, CViewSelections& v) {
    for (auto* list : {&v.CustomList, &v.BarGraph, &v.Gauge, &v.AnalogMeter, &v.DigitalMeter})
        IndexList(s, *list);
    long n = static_cast<long>(v.SplitLine.size());
    if (s.Count(n, kMinSplitLineBytes)) {
        if (s.Loading())
            v.SplitLine.clear();
        for (long k = 0; k < n && !s.Failed(); ++k) {
            SplitLineEntry loaded;
            SplitLineEntry& e = s.Loading() ? loaded : v.SplitLine[static_cast<size_t>(k)];
            s.I32(e.ParamIndex);
            s.I32(e.Cursor);
            s.F64(e.Cursor1X);
            s.F64(e.Cursor1Y);
            s.F64(e.Cursor2X);
            s.F64(e.Cursor2Y);
            s.I32(e.Highlight);
            s.I32(e.Grid);
            if (s.Loading() && !s.Failed() && FAILED(AppendValue(v.SplitLine, loaded)))
                return OutOfMemory(s);
        }
    }
    IndexList(s, v.MultiLine);
    // A slot keeps its first parameter only.
    List(s, v.CustomData, kMinSlotBytes, [&s](CustomSlot& slot) {
        s.I32(slot.Code);
        // A slot with parameters 5 and 7 is written as 5 and read back with 5 alone; an empty slot
        // is written as 0.
        long first = slot.Params.empty() ? 0 : slot.Params[0];
        s.I32(first);
        if (s.Loading() && !s.Failed()) {
            slot.Params.clear();
            if (FAILED(AppendValue(slot.Params, first)))
                OutOfMemory(s);
        }
    });
}

void Dtc(CRecordStream& s, CDtcInfo& d) {
    s.Texts(d.Code);
    s.Texts(d.Description);
    s.I32(d.FreezeFrame);
    s.I32(d.Primary);
    s.Texts(d.Group);
    s.Texts(d.Mode);
    // The layout has three stages. Before kStreamVersionStatusList a single status text stands
    // between Mode and Category and there is no Symptom; from there until kStreamVersionF64 the
    // list exists but StatusByte and FailureType do not. Fields a stream lacks are set explicitly.
    if (s.Loading() && s.Version < kStreamVersionStatusList) {
        // One status whose type is the old status text.
        auto status = Fresh<CDtcStatus>();
        if (!status)
            return OutOfMemory(s);
        status->StatusText = L"";
        s.Texts(status->TypeText);
        s.Texts(d.Category);
        d.Symptom = L"";
        d.Statuses.clear();
        if (!s.Failed() && FAILED(d.Statuses.Append(std::move(status))))
            OutOfMemory(s);
        return;
    }
    s.Texts(d.Category);
    List(s, d.Statuses, kMinStatusBytes, [&s](CDtcStatus& st) {
        s.Texts(st.StatusText);
        s.Texts(st.TypeText);
    });
    s.Texts(d.Symptom);
    if (s.Loading() && s.Version < kStreamVersionF64) {
        d.StatusByte = 0;
        d.FailureType = 0;
        return;
    }
    s.U8(d.StatusByte);
    s.I32(d.FailureType);
}

void Params(CRecordStream& s, OwnedList<CParameterInfo>& params) {
    // The size bound follows the version being read, since the current minimum of 140 could refuse
    // valid shorter items in older streams.
    List(s, params, MinParameterBytes(s.Loading() ? s.Version : kStreamVersion),
         [&s](CParameterInfo& p) { Parameter(s, p); });
}

void Dtcs(CRecordStream& s, OwnedList<CDtcInfo>& dtcs) {
    List(s, dtcs, kMinDtcBytes, [&s](CDtcInfo& d) { Dtc(s, d); });
}

void Samples(CRecordStream& s, OwnedList<CSample>& samples,
             const OwnedList<CParameterInfo>& params) {
    List(s, samples, kMinSampleBytes, [&](CSample& x) { Sample(s, x, params); });
}

void Snapshot(CRecordStream& s, CSnapshotContent& c) {
    s.Flag(c.Upload);
    // The local takes the place of PlayState so that saving does not alter a snapshot that is
    // playing.
    long play = s.Loading() ? 0 : 1; // always written stopped
    s.I32(play);
    if (s.Loading())
        c.PlayState = play;
    s.I32(c.CurrentIndex);
    s.I32(c.TimeOrigin);
    s.Flag(c.SampleTimesValid);
    s.Flag(c.TimePlot);
    // Params come before Samples because Sample looks up value widths in them. The header comes
    // last and in every version, unlike in the other content types.
    Params(s, c.Params);
    Views(s, c.Views);
    Samples(s, c.Samples, c.Params);
    Dtcs(s, c.Dtcs);
    Header(s, c);
    if (!s.Loading() || s.Failed() || s.Version >= kStreamVersionRanges)
        return;
    // The oldest records kept no tracking: rebuild it from the samples.
    for (auto& p : c.Params) {
        p->CurrentMin = p->CurrentMax = p->OverallMin = p->OverallMax = 0;
        // HasValue must be false here so that the first sample seeds the ranges through
        // UpdateMinMax instead of widening the zeros.
        p->HasValue = false;
        p->AutoScale = p->AutoRangeApplied = false;
        p->AutoMin = p->AutoMax = 0;
        p->DisplayMin = p->PlotMin;
        p->DisplayMax = p->PlotMax;
    }
    // Samples run in stored order: values 3, 9 and 5 give a range of 3 to 9 and a LastValue of 5.
    // Parameters that are not numeric keep the zeros.
    for (const auto& sample : c.Samples)
        for (size_t i = 0; i < c.Params.size() && i < sample->Values.size(); ++i)
            if (c.Params[i].ParamType == kParamNumeric ||
                c.Params[i].ParamType == kParamNumericDouble)
                c.Params[i].UpdateMinMax(sample->Values[i].Value);
}

void FreezeFrame(CRecordStream& s, CFreezeFrameContent& c) {
    LaterHeader(s, c);
    Params(s, c.Params);
    // The sample precedes the views here, while Snapshot stores its views first; the two orders
    // cannot be unified without breaking stored records.
    Sample(s, c.Sample, c.Params);
    Views(s, c.Views);
    Dtcs(s, c.Dtcs);
}

void ObdMonitor(CRecordStream& s, CObdMonitorContent& c) {
    LaterHeader(s, c);
    Params(s, c.Params);
    Sample(s, c.Sample, c.Params);
    s.I32(c.State);
}

void DtcSection(CRecordStream& s, CDtcContent& c) {
    LaterHeader(s, c);
    Dtcs(s, c.Dtcs);
    s.I32(c.State);
}

// The casts check nothing: type must match the object, as NewContent ensures on load and the
// record's data type on save.
void Content(CRecordStream& s, CDataContent& c, long type) {
    switch (type) {
    case kDataSnapshot:
        return Snapshot(s, static_cast<CSnapshotContent&>(c));
    case kDataFreezeFrame:
        return FreezeFrame(s, static_cast<CFreezeFrameContent&>(c));
    case kDataObdMonitor:
        return ObdMonitor(s, static_cast<CObdMonitorContent&>(c));
    case kDataDtc:
        return DtcSection(s, static_cast<CDtcContent&>(c));
    default:
        return; // live data are never saved
    }
}

std::unique_ptr<CDataContent> NewContent(long type) {
    switch (type) {
    case kDataSnapshot:
        return Fresh<CSnapshotContent>();
    case kDataFreezeFrame:
        return Fresh<CFreezeFrameContent>();
    case kDataObdMonitor:
        return Fresh<CObdMonitorContent>();
    case kDataDtc:
        return Fresh<CDtcContent>();
    default:
        // ReadRecord tests the type's range first, so it takes an empty result as lack of memory.
        // A new type inside that range needs a case both here and in Content.
        return nullptr;
    }
}

} // namespace

void StreamHeader(CRecordStream& s, RecordHeader& h) {
    s.U16(h.LanguageId);
    s.Texts(h.CreatorProgId);
    s.Texts(h.Notes);
    s.F64(h.TimeStamp);
    s.Texts(h.RecordTypeText);
    s.Texts(h.EquipmentMfg);
    s.Texts(h.EquipmentId);
    s.Texts(h.AuxiliaryInfo);
    s.I32(h.DataType);
    s.I32(h.CurrentView);
    s.I32(h.TesterType);
}

void WriteRecord(CRecordStream& s, const RecordHeader& header, CDataContent* content) {
    long version = static_cast<long>(kStreamVersion);
    s.I32(version);
    // Works on a copy because the streaming functions take changeable fields and the type may be
    // replaced by kDataNone; the caller's header stays as it was.
    RecordHeader h = header;
    if (!content)
        h.DataType = kDataNone;
    StreamHeader(s, h);
    if (content)
        Content(s, *content, h.DataType);
}

ReadOutcome ReadRecord(CRecordStream& s, RecordHeader& h, std::unique_ptr<CDataContent>& content) {
    long version = 0;
    s.I32(version);
    if (s.Failed())
        return ReadOutcome::Failed;
    // A negative number turns into a large unsigned one and is refused as too new: -1 becomes
    // 4294967295. Version is set before the header is read because later sections choose their
    // layout by it.
    s.Version = static_cast<std::uint32_t>(version);
    if (s.Version > kStreamVersion)
        return ReadOutcome::TooNew;
    StreamHeader(s, h);
    if (s.Failed())
        return ReadOutcome::Failed;
    content.reset();
    // A type outside this range leaves content empty and still counts as Read; Load then decides
    // what to return.
    if (h.DataType >= kDataSnapshot && h.DataType <= kDataDtc) {
        content = NewContent(h.DataType);
        if (!content)
            return ReadOutcome::NoMemory;
        Content(s, *content, h.DataType);
        if (s.Failed()) {
            content.reset();
            return ReadOutcome::Failed;
        }
    }
    return ReadOutcome::Read;
}

} // namespace kvlink
