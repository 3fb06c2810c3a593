// The program's snapshot import, replayed into the real control: the call
// trace the importer's tests expect for their generated ".snp" completes
// with the samples, parameters and views it sent.
#include "InProcessSupport.h"
#include "LinkTestSupport.h"
#include "SnapshotTrace.h"

#include <sstream>

using namespace linktest;

namespace {

// The words of one trace line; quoted texts (ANSI) as one word each.
std::vector<std::wstring> Words(const std::string& line) {
    // The loop header has no step: each branch moves `at` itself, past one blank or past the word
    // just cut, so repeated blanks add no empty words.
    std::vector<std::wstring> words;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = 0;
        std::string word;
        // Between quotes blanks belong to the word, so `7 "Vehicle Speed"` gives two words. A pair
        // of quotes with nothing between gives an empty word, which keeps the later arguments at
        // their positions.
        if (line[at] == '"') {
            end = line.find('"', at + 1);
            word = line.substr(at + 1, end - at - 1);
            ++end;
        } else {
            // The last unquoted word has no blank after it; it runs to the end of the line.
            end = line.find(' ', at);
            if (end == std::string::npos)
                end = line.size();
            word = line.substr(at, end - at);
        }
        // One element more than the bytes keeps the buffer from being empty for an empty word. The
        // conversion gets an explicit length, so no terminator is counted in n, and the resize
        // cuts the text to what was converted: nothing when n is 0.
        std::wstring wide(word.size() + 1, L'\0');
        const int n = ::MultiByteToWideChar(CP_ACP, 0, word.c_str(), static_cast<int>(word.size()),
                                            wide.data(), static_cast<int>(wide.size()));
        wide.resize(static_cast<size_t>(n > 0 ? n : 0));
        words.push_back(wide);
        at = end;
    }
    return words;
}

// Text that does not begin with a number reads as 0, and reading stops at the first character that
// is no digit. Flags, indexes and enum values of the trace pass through here.
long Number(const std::wstring& w) {
    return std::wcstol(w.c_str(), nullptr, 10);
}
float Real(const std::wstring& w) {
    return std::wcstof(w.c_str(), nullptr);
}

// Plays one line into the control; its HRESULT.
HRESULT Play(kvlink::CKelvarinLinkController& c, const std::string& line) {
    // The line must hold at least one word, since the first is the name of the call. The arguments
    // follow from w[1], in the order in which the trace lists them.
    const std::vector<std::wstring> w = Words(line);
    const std::wstring& call = w[0];
    // The string made here is a temporary of the calling expression: it lives until the control's
    // method has returned, so handing its get() to the call is enough.
    auto text = [&](size_t i) { return kvcom::unique_bstr(w[i].c_str()); };
    auto view = [&](size_t i) { return static_cast<_VIEWTYPES_>(Number(w[i])); };
    // The argument is fixed at 0 and not read from the line; the first test expects the same 0
    // back from GetRecordDataType.
    if (call == L"IDiagnosticInfo::SetRecordDataType")
        return c.SetRecordDataType(0);
    // The note is given here and not taken from the trace, and the tests compare GedAdaze with
    // this same text. Change it in all these places together.
    if (call == L"IDiagnosticInfo::SedAdaze")
        return c.SedAdaze(kvcom::unique_bstr(L"Stalls hot").get());
    if (call == L"IDataSet::Initialize")
        return c.Initialize();
    if (call == L"IDataSet::Complete")
        return c.Complete();
    // VARIANT_TRUE is -1, so the 1 of a trace line cannot be passed on as it stands; a number
    // other than 0 is mapped to it.
    if (call == L"IDataSet::put_SampleTimesValid")
        return c.put_SampleTimesValid(Number(w[1]) ? VARIANT_TRUE : VARIANT_FALSE);
    if (call == L"IDataSet::put_TriggerSampleIndex")
        return c.put_TriggerSampleIndex(static_cast<int>(Number(w[1])));
    // Words 1 to 3 are whole numbers, 4 and 5 the two reals and 6 to 8 the quoted texts. A blank
    // inside a label shifts nothing, because Words keeps a quoted text as one word.
    if (call == L"IDataSet::AddParameterInfo")
        return c.AddParameterInfo(static_cast<_FORMATTYPE>(Number(w[1])),
                                  static_cast<_PARAMTYPE>(Number(w[2])),
                                  static_cast<UINT>(Number(w[3])), Real(w[4]), Real(w[5]),
                                  text(6).get(), text(7).get(), text(8).get());
    // The control returns the number of the new sample in n, which is dropped: the AddSampleValue
    // lines name their sample in their own first argument.
    if (call == L"IDataSet::AddSnapshotSample") {
        ULONG n = 0;
        return c.AddSnapshotSample(
            Number(w[1]), text(2).get(), Number(w[3]) ? VARIANT_TRUE : VARIANT_FALSE,
            static_cast<int>(Number(w[4])), static_cast<int>(Number(w[5])),
            static_cast<int>(Number(w[6])), static_cast<int>(Number(w[7])), &n);
    }
    if (call == L"IDataSet::AddSampleValue")
        return c.AddSampleValue(static_cast<UINT>(Number(w[1])), static_cast<BYTE>(Number(w[2])),
                                Real(w[3]), text(4).get());
    // Receives the answer of the two limit queries below. Only their HRESULT is passed on, so the
    // replay does not check the limits themselves.
    ULONG most = 0;
    if (call == L"IDataSet::GetMaxNoOfViewParameters")
        return c.GetMaxNoOfViewParameters(view(1), &most);
    if (call == L"IDataSet::GetMaxNoOfCustomViewParameters")
        return c.GetMaxNoOfCustomViewParameters(view(1), &most);
    if (call == L"IDataSet::AddViewParameter")
        return c.AddViewParameter(view(1), static_cast<UINT>(Number(w[2])));
    if (call == L"IDataSet::AddCustomViewParameter")
        return c.AddCustomViewParameter(view(1), static_cast<UINT>(Number(w[2])));
    if (call == L"IDataSet::SetCurrentView")
        return c.SetCurrentView(view(1));
    // A call that is not listed above ends here, and the S_OK check of the replay loops then fails
    // with the line printed. A new call in the trace therefore cannot be passed over silently.
    return E_NOTIMPL;
}

using V = std::vector<long>;

TEST_F(InProcessControl, TheImportersTraceCompletesWithWhatItSent) {
    // The first line that fails ends the test, since the later calls build on the record that the
    // earlier ones filled.
    for (const std::string& line : snaptest::ExpectedTraceOfTraceSnapshot())
        ASSERT_EQ(Hr{S_OK}, Hr{Play(*object.get(), line)}) << line;
    LONG type = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{object->GetRecordDataType(&type)});
    EXPECT_EQ(type, 0) << "an uploaded snapshot";
    kvcom::unique_bstr note;
    ASSERT_EQ(Hr{S_OK}, Hr{object->GedAdaze(note.put())});
    EXPECT_STREQ(note.c_str(), L"Stalls hot");

    kvlink::CDataContent* content = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{Record().GetContent(&content, nullptr)});
    // The cast is unchecked. It rests on the record being a snapshot, which the record type 0
    // tested above stands for.
    auto& snap = *static_cast<kvlink::CSnapshotContent*>(content);
    ASSERT_EQ(snap.Samples.size(), 3u);
    EXPECT_EQ(snap.Samples[1].Time, 330);
    EXPECT_EQ(snap.Samples[2].Time, 660);
    // Three samples with one value for each of the six parameters, 18 values in all; a value sent
    // to the wrong sample would upset two of these counts.
    for (const auto& s : snap.Samples)
        EXPECT_EQ(s->Values.size(), 6u);
    EXPECT_EQ(snap.TriggerIndex, 1);
    EXPECT_TRUE(snap.SampleTimesValid);
    EXPECT_EQ(snap.PlayState, 1);
    ASSERT_EQ(snap.Params.size(), 6u);
    EXPECT_EQ(*snap.Params[0].Label, L"Vehicle Speed");
    EXPECT_EQ(*snap.Params[4].Label, L"Coolant");
    // The plot range and the overall range are kept apart: for this parameter PlotMin is -40 while
    // OverallMin is -2.
    EXPECT_EQ(snap.Params[4].PlotMin, -40);
    EXPECT_EQ(snap.Params[4].OverallMin, -2);
    EXPECT_EQ(snap.Params[4].OverallMax, 16);
    EXPECT_EQ(snap.Params[0].OverallMax, 10);
    // The degree sign lies outside ASCII, so this also covers the way through the ANSI conversion
    // in Words.
    EXPECT_EQ(*snap.Samples[0].Values[4].ValueText, L"\u00B0"
                                                    L"C");

    const auto& v = snap.Views;
    // The views keep parameter indexes and not copies of parameters. The custom list names all
    // six, the lists below only some of them.
    EXPECT_EQ(v.CustomList, (V{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(v.BarGraph, (V{0, 3, 4}));
    EXPECT_EQ(v.Gauge, (V{0, 3}));
    EXPECT_EQ(v.AnalogMeter, (V{0, 3}));
    EXPECT_EQ(v.DigitalMeter, (V{0, 3, 4}));
    EXPECT_EQ(v.MultiLine, (V{0, 3, 4}));
    ASSERT_EQ(v.SplitLine.size(), 3u);
    EXPECT_EQ(v.SplitLine[2].ParamIndex, 4);
    // Each custom-data slot has a code for its kind of display and its own parameter list. Slots 1
    // and 2 hold one parameter each here, 3 and 4.
    ASSERT_EQ(v.CustomData.size(), 3u);
    EXPECT_EQ(v.CustomData[0].Code, 1);
    EXPECT_EQ(v.CustomData[1].Code, 5);
    EXPECT_EQ(v.CustomData[1].Params, (V{3}));
    EXPECT_EQ(v.CustomData[2].Params, (V{4}));
    EXPECT_EQ(Record().GetCurrentView(), 0) << "the view the importer chose";
    EXPECT_FALSE(Record().IsLiveMode());
}

// Saves the control into a memory stream and returns the stream's content. The save passes TRUE
// for the clear-dirty argument, so calling this also marks the control as unmodified. The checks
// are EXPECTs because an ASSERT cannot be used in a function that returns a value; without an
// interface or a stream the result is empty.
template <class C> std::vector<unsigned char> SavedBytes(C* control) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    EXPECT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IPersistStreamInit,
                                                   reinterpret_cast<void**>(persist.put()))});
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    if (!persist || !stream)
        return {};
    EXPECT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
    STATSTG stat{};
    // STATFLAG_NONAME leaves the name out, which the caller would otherwise have to free; only the
    // size is wanted.
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<unsigned char> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    // The save leaves the stream position behind the last byte written, so without the rewind the
    // read would deliver nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG done = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
    return bytes;
}

// The counterpart of SavedBytes. It returns the load's own HRESULT instead of checking it, because
// one of its callers expects success and the others a certain refusal.
template <class C> HRESULT LoadBytes(C* control, const std::vector<unsigned char>& bytes) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    HRESULT hr =
        control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.put()));
    kvcom::com_ptr<IStream> stream;
    if (SUCCEEDED(hr))
        hr = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(hr))
        return hr;
    ULONG done = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
    LARGE_INTEGER zero{};
    // Writing has moved the position to the end; the load has to begin at the first byte.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return persist->Load(stream.get());
}

// The replayed snapshot through the control's persistence: a fresh control
// loads it with the same record, and a storage holds the same bytes in its
// "Contents" stream.
TEST_F(InProcessControl, ASavedSnapshotLoadsIntoAFreshControl) {
    for (const std::string& line : snaptest::ExpectedTraceOfTraceSnapshot())
        ASSERT_EQ(Hr{S_OK}, Hr{Play(*object.get(), line)}) << line;
    const auto bytes = SavedBytes(object.get());
    // SavedBytes returns an empty vector when it fails, and two empty vectors would compare equal
    // below. The lower bound rules that out.
    ASSERT_GT(bytes.size(), 100u);

    kvcom::com_ptr<kvlink::CKelvarinLinkController> fresh;
    ASSERT_EQ(Hr{S_OK}, Hr{kvlink::CKelvarinLinkController::Create(fresh)});
    ASSERT_EQ(Hr{S_OK}, Hr{LoadBytes(fresh.get(), bytes)});
    // Loading and saving again must give the same bytes, which covers all that the format stores,
    // not only the members looked at below.
    EXPECT_EQ(SavedBytes(fresh.get()), bytes);
    kvlink::CDataContent* content = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{fresh->GetDataRecord().GetContent(&content, nullptr)});
    auto& snap = *static_cast<kvlink::CSnapshotContent*>(content);
    EXPECT_EQ(snap.Samples.size(), 3u);
    EXPECT_EQ(snap.Samples[2].Time, 660);
    kvcom::unique_bstr note;
    ASSERT_EQ(Hr{S_OK}, Hr{fresh->GedAdaze(note.put())});
    EXPECT_STREQ(note.c_str(), L"Stalls hot");
    // Both records export with the same arguments, so a difference in the texts can come only from
    // the records.
    std::wstring mine, theirs;
    ASSERT_EQ(Hr{S_OK}, Hr{Record().ExportText(mine, 1, 0)});
    ASSERT_EQ(Hr{S_OK}, Hr{fresh->GetDataRecord().ExportText(theirs, 1, 0)});
    EXPECT_EQ(mine, theirs);

    // With a null name the docfile is a temporary file, and STGM_DELETEONRELEASE removes it when
    // the last reference goes.
    kvcom::com_ptr<IStorage> storage;
    ASSERT_EQ(Hr{S_OK}, Hr{::StgCreateDocfile(nullptr,
                                              STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                                  STGM_DELETEONRELEASE,
                                              0, storage.put())});
    kvcom::com_ptr<IPersistStorage> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{fresh->QueryInterface(IID_IPersistStorage,
                                                 reinterpret_cast<void**>(persist.put()))});
    // FALSE says that this storage is not the one the control was loaded from, so the save has to
    // write its content in full.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(storage.get(), FALSE)});
    kvcom::com_ptr<IStream> contents;
    ASSERT_EQ(Hr{S_OK},
              Hr{storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                     contents.put())});
    // The buffer is 16 bytes longer than expected so that a stream that is too long shows. Read
    // reports how much it delivered, and after the resize a surplus makes the lengths differ.
    std::vector<unsigned char> stored(bytes.size() + 16);
    ULONG got = 0;
    contents->Read(stored.data(), static_cast<ULONG>(stored.size()), &got);
    stored.resize(got);
    EXPECT_EQ(stored, bytes);
}

TEST_F(InProcessControl, LoadIsRefusedInLiveModeAndBadBytesChangeNothing) {
    for (const std::string& line : snaptest::ExpectedTraceOfTraceSnapshot())
        ASSERT_EQ(Hr{S_OK}, Hr{Play(*object.get(), line)}) << line;
    const auto bytes = SavedBytes(object.get());
    // Half of a good save begins correctly and then ends too soon. The load must report its error
    // and leave the record as it was, which the comparison of a second save proves.
    auto cut = bytes;
    cut.resize(bytes.size() / 2);
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040403)}, Hr{LoadBytes(object.get(), cut)});
    EXPECT_EQ(SavedBytes(object.get()), bytes);

    // The bytes are the complete ones here, so the refusal comes from live mode alone; it has a
    // code of its own, different from that for cut data.
    kvcom::com_ptr<kvlink::CKelvarinLinkController> live;
    ASSERT_EQ(Hr{S_OK}, Hr{kvlink::CKelvarinLinkController::Create(live)});
    ASSERT_EQ(Hr{S_OK}, Hr{live->ActivateLiveMode()});
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040408)}, Hr{LoadBytes(live.get(), bytes)});
}

// A save the stream refuses says so, and the record stays modified.
TEST_F(InProcessControl, AFailedSaveReportsItAndStaysDirty) {
    for (const std::string& line : snaptest::ExpectedTraceOfTraceSnapshot())
        ASSERT_EQ(Hr{S_OK}, Hr{Play(*object.get(), line)}) << line;
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{object->QueryInterface(IID_IPersistStreamInit,
                                                  reinterpret_cast<void**>(persist.put()))});
    // IsDirty answers S_OK for modified and S_FALSE for unmodified. Both count as success, so the
    // tests compare the exact value and do not use SUCCEEDED.
    EXPECT_EQ(Hr{S_OK}, Hr{persist->IsDirty()}) << "the note was set";

    kvcom::com_ptr<IStorage> storage;
    ASSERT_EQ(Hr{S_OK}, Hr{::StgCreateDocfile(nullptr,
                                              STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                                  STGM_DELETEONRELEASE,
                                              0, storage.put())});
    {
        // The block releases the new stream before it is opened again: both opens ask for
        // exclusive sharing, and the second would fail while the first is held.
        kvcom::com_ptr<IStream> made;
        ASSERT_EQ(Hr{S_OK}, Hr{storage->CreateStream(
                                L"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                0, made.put())});
    }
    kvcom::com_ptr<IStream> readOnly;
    ASSERT_EQ(Hr{S_OK},
              Hr{storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                     readOnly.put())});
    // TRUE asks the save to clear the modified state, but that may happen only once the bytes are
    // written. The stream is open for reading, so the write fails and the state must stay.
    EXPECT_TRUE(FAILED(persist->Save(readOnly.get(), TRUE)));
    EXPECT_EQ(Hr{S_OK}, Hr{persist->IsDirty()});

    kvcom::com_ptr<IStream> memory;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, memory.put())});
    // The same call with a stream that can be written succeeds, and now the modified state is
    // cleared.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(memory.get(), TRUE)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});
}

} // namespace
