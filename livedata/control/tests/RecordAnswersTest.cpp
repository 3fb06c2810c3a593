// What the control answers hosts from its record header and content: record
// types by data type and origin, equipment ids by tester type, the time
// stamp, the note, the export formats by view and the export texts.
#include "InProcessSupport.h"

#include "kvlink/DataRecord.h"

#include <vector>

using namespace linktest;
using kvtest::Hr;

namespace {

// Builds the smallest content of the given type that the tests need and hands it to the caller.
// The upload flag reaches only a snapshot; the other types ignore it, and any type without a case
// of its own becomes DTC content.
std::unique_ptr<kvlink::CDataContent> Content(long type, bool upload) {
    std::unique_ptr<kvlink::CDataContent> c;
    switch (type) {
    case kvlink::kDataSnapshot: {
        auto snap = std::make_unique<kvlink::CSnapshotContent>();
        snap->Upload = upload;
        snap->PlayState = 1; // stopped
        auto p = std::make_unique<kvlink::CParameterInfo>();
        p->ParamType = PARAM_TYPE_NUMERIC;
        p->Label = L"RPM";
        snap->Params.Append(std::move(p));
        auto s = std::make_unique<kvlink::CSample>();
        kvlink::CSampleValue v;
        // The fraction is there on purpose: the export at the end of the formats test shows this
        // value as 850.
        v.Value = 850.4;
        v.ValueText = L"rpm";
        s->Values.Append(v);
        snap->Samples.Append(std::move(s));
        c = std::move(snap);
        break;
    }
    case kvlink::kDataFreezeFrame:
        c = std::make_unique<kvlink::CFreezeFrameContent>();
        break;
    case kvlink::kDataObdMonitor: {
        auto obd = std::make_unique<kvlink::CObdMonitorContent>();
        obd->State = 2; // frozen
        c = std::move(obd);
        break;
    }
    default: {
        auto dtc = std::make_unique<kvlink::CDtcContent>();
        dtc->State = 2;
        c = std::move(dtc);
        break;
    }
    }
    return c;
}

// Calls a getter that fills a BSTR, frees the string afterwards and returns a copy. A null BSTR
// reads as an empty string. EXPECT is used because ASSERT needs a function that returns void.
template <class Get> std::wstring Text(Get get) {
    kvcom::unique_bstr text;
    EXPECT_EQ(Hr{S_OK}, Hr{get(text.put())});
    return text.get() ? std::wstring(text.get()) : L"";
}

TEST_F(InProcessControl, RecordTypeByDataTypeAndOrigin) {
    // The snapshot is the one type listed with both origins, because its name depends on the
    // upload flag: false gives Live Snapshot, true gives Snapshot Upload.
    struct Case {
        long type;
        bool upload;
        const wchar_t* text;
    } cases[] = {{kvlink::kDataSnapshot, false, L"Live Snapshot"},
                 {kvlink::kDataSnapshot, true, L"Snapshot Upload"},
                 {kvlink::kDataFreezeFrame, true, L"Freeze Frame"},
                 {kvlink::kDataObdMonitor, true, L"OBD System Monitor"},
                 {kvlink::kDataDtc, true, L"DTC Capture"}};
    for (const Case& c : cases) {
        Record().AdoptContent(Content(c.type, c.upload), c.type);
        EXPECT_EQ(Text([&](BSTR* b) { return object->GetRecordType(b); }), c.text);
    }
}

TEST_F(InProcessControl, EmptyEquipmentIdFollowsTheTesterType) {
    struct Case {
        long tester;
        const wchar_t* text;
    } cases[] = {{TYPE_FENNICK, L"Karst S2 Fennick Multi-Function Tester"},
                 {TYPE_PAX1, L"Karst S2 Fennick Multi-Function Tester"},
                 {TYPE_GASANALYSER, L"Karst G7 Gas Analyzer"}};
    for (const Case& c : cases) {
        // Emptied for each case, since the expected texts are what the control answers in place of
        // an empty id.
        Record().EquipmentId = L"";
        Record().SetTesterType(c.tester);
        EXPECT_EQ(Text([&](BSTR* b) { return object->GetEquipmentID(b); }), c.text);
    }
}

TEST_F(InProcessControl, TimeStampWithoutDataIsNowAndTheNoteComesBack) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    DATE before = 0, stamp = 0;
    ::SystemTimeToVariantTime(&now, &before);
    ASSERT_EQ(Hr{S_OK}, Hr{object->GetTimeStamp(&stamp)});
    // A DATE counts days, so 2.0 / 86400 allows two seconds between reading the clock here and the
    // control reading it. Both sides are local time.
    EXPECT_NEAR(stamp, before, 2.0 / 86400);
    // The text given to SedAdaze is the one GetDescription returns. The temporary string lives
    // until the whole statement ends, so its pointer stays valid during the call.
    ASSERT_EQ(Hr{S_OK}, Hr{object->SedAdaze(kvcom::unique_bstr(L"Hesitates at 2000 rpm").get())});
    EXPECT_EQ(Text([&](BSTR* b) { return object->GetDescription(b); }), L"Hesitates at 2000 rpm");
}

// Copies the format numbers out of the returned array in their order. A failed call or a variant
// that is not an array of longs gives an empty list, which matches none of the expected ones.
std::vector<LONG> Formats(kvlink::CKelvarinLinkController& c) {
    VARIANT v;
    ::VariantInit(&v);
    std::vector<LONG> out;
    if (FAILED(c.GetExportFormats(&v)) || v.vt != (VT_ARRAY | VT_I4))
        return out;
    // With 0 and -1 to start from, the loop does not run if the bounds cannot be read. The upper
    // bound is inclusive, hence the <= below.
    LONG lo = 0, hi = -1;
    ::SafeArrayGetLBound(v.parray, 1, &lo);
    ::SafeArrayGetUBound(v.parray, 1, &hi);
    // The index runs from the array's own lower bound, so the copy does not depend on it being
    // zero.
    for (LONG i = lo; i <= hi; ++i) {
        LONG f = 0;
        ::SafeArrayGetElement(v.parray, &i, &f);
        out.push_back(f);
    }
    ::VariantClear(&v);
    return out;
}

TEST_F(InProcessControl, ExportFormatsByViewAndTheTextsOfTheRecord) {
    using F = std::vector<LONG>;
    // The lists are compared in order, so a snapshot must offer 3, 5, 4, 6 exactly so. The same
    // snapshot in the tester picture view offers only 0, which shows that the view decides as well
    // as the data type.
    struct Case {
        long type, view;
        F formats;
    } cases[] = {{kvlink::kDataSnapshot, kvlink::kViewTesterPicture, F{0}},
                 {kvlink::kDataSnapshot, kvlink::kViewAllParams, F{3, 5, 4, 6}},
                 {kvlink::kDataFreezeFrame, kvlink::kViewAllParams, F{3, 5}},
                 {kvlink::kDataDtc, kvlink::kViewDtcList, F{3, 5}},
                 {kvlink::kDataObdMonitor, kvlink::kViewObdMonitors, F{3, 5}},
                 // No view draws an export image yet: format 1 is not offered.
                 {kvlink::kDataFreezeFrame, kvlink::kViewBarGraph, F{3, 5}}};
    for (const Case& c : cases) {
        Record().AdoptContent(Content(c.type, true), c.type);
        // The view is set after the content is adopted, so that the case's view is the one in
        // force when the formats are asked for.
        Record().SetCurrentView(c.view);
        EXPECT_EQ(Formats(*object.get()), c.formats) << c.type << " in view " << c.view;
    }
    Record().AdoptContent(Content(kvlink::kDataSnapshot, true), kvlink::kDataSnapshot);
    // The four text formats are the combinations of two switches of ExportText: 3 is (0, 1), 4 is
    // (1, 1), 5 is (0, 0) and 6 is (1, 0). Each exported text must equal the one the record makes
    // itself.
    for (long format : {3, 4, 5, 6}) {
        VARIANT v;
        ::VariantInit(&v);
        ASSERT_EQ(Hr{S_OK}, Hr{object->Export(format, &v)}) << format;
        ASSERT_EQ(v.vt, VT_BSTR);
        std::wstring own;
        ASSERT_EQ(Hr{S_OK}, Hr{Record().ExportText(own, format == 4 || format == 6 ? 1 : 0,
                                                   format <= 4 ? 1 : 0)});
        // The length comes from the BSTR, so the whole string is compared even if it held a null
        // character.
        EXPECT_EQ(std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)), own) << format;
        ::VariantClear(&v);
    }
    VARIANT v;
    ::VariantInit(&v);
    ASSERT_EQ(Hr{S_OK}, Hr{object->Export(5, &v)});
    // The content has one sample, so there is one value column: frame 0, then the label RPM with
    // 850.4 written as 850 and the value's own text rpm. Each line, the last included, ends in a
    // carriage return and line feed.
    EXPECT_EQ(std::wstring(v.bstrVal), L"\"Frame Number\",\"0\"\r\n\"RPM\",\"850\",\"rpm\"\r\n");
    ::VariantClear(&v);
}

} // namespace

namespace {

// Gives -1 when there is no content or it is not a snapshot. The cast below is valid only because
// the type was checked first. The pointer still belongs to the record and must not be deleted.
long PlayStateOf(kvlink::CDataRecord& record) {
    kvlink::CDataContent* content = nullptr;
    long type = -1;
    if (FAILED(record.GetContent(&content, &type)) || type != kvlink::kDataSnapshot)
        return -1;
    return static_cast<kvlink::CSnapshotContent*>(content)->PlayState;
}

// An export run holds a playing snapshot still and lets it play on after;
// a record offering only texts, or nothing, is exported in any view.
TEST_F(InProcessControl, AnExportRunFreezesAPlayingSnapshotUntilItEnds) {
    Record().AdoptContent(Content(kvlink::kDataSnapshot, true), kvlink::kDataSnapshot);
    Record().SetCurrentView(kvlink::kViewAllParams);
    kvlink::CDataContent* content = nullptr;
    long type = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{Record().GetContent(&content, &type)});
    // The cast relies on the snapshot adopted just above. The change is made in the record's own
    // content, not in a copy, as PlayStateOf later finds it there through a fresh GetContent.
    static_cast<kvlink::CSnapshotContent*>(content)->PlayState = 2; // playing
    ASSERT_EQ(Hr{S_OK}, Hr{object->BeginExport()});
    // The state goes from 2 to 3 when the run begins and back to 2 when it ends. A snapshot that
    // stayed at 3 would stand still after every export.
    EXPECT_EQ(PlayStateOf(Record()), 3) << "held still for the export";
    EXPECT_EQ(Hr{S_OK}, Hr{object->EndExport()});
    EXPECT_EQ(PlayStateOf(Record()), 2) << "playing again";
    // Each run is ended before the next view is set, so no run is open when the view changes.
    for (long view : {kvlink::kViewDtcList, kvlink::kViewTesterPicture}) {
        Record().SetCurrentView(view);
        EXPECT_EQ(Hr{S_OK}, Hr{object->BeginExport()}) << view;
        EXPECT_EQ(Hr{S_OK}, Hr{object->EndExport()}) << view;
    }
}

} // namespace
