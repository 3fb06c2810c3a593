// The record stream through IPersistStreamInit of a hosted viewer, against
// records built here byte by byte: the header fields as they stand, the
// picture and its marks through the kits, and the streams a load refuses
// without changing the control.
#include "HostedViewer.h"

#include "kvkits/KitHolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace viewertest;

namespace {

// A record written by hand, field by field, independent of the codec.
class HandRecord {
public:
    // The number writers copy the value as it lies in memory, low byte first on Windows and
    // without padding between fields. Each returns the record, so calls chain in field order.
    HandRecord& U16(std::uint16_t v) { return Raw(&v, 2); }
    HandRecord& U32(std::uint32_t v) { return Raw(&v, 4); }
    HandRecord& F32(float v) { return Raw(&v, 4); }
    HandRecord& F64(double v) { return Raw(&v, 8); }
    // The count is in bytes and includes the closing zero: "Image" is written as 12, then five
    // characters and the zero. A null text is a count of 0 with nothing after it, while an empty
    // text is a count of 2 and a zero, and the tests tell the two apart.
    HandRecord& Text(const wchar_t* s) {
        if (!s)
            return U32(0);
        const std::uint32_t chars = std::uint32_t(std::wcslen(s));
        U32(chars * 2 + 2);
        for (std::uint32_t i = 0; i < chars; ++i)
            U16(std::uint16_t(s[i]));
        return U16(0);
    }
    // An empty vector still writes its count, four zero bytes.
    HandRecord& Bytes(const std::vector<std::uint8_t>& b) {
        U32(std::uint32_t(b.size()));
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Writes no count, so the caller must know the length.
    HandRecord& Raw(const void* p, size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

constexpr double kStamp = 46021.618055555555; // a date with every bit of its fraction used

// Fields 1 to 11 of a record with the given version and zoom.
HandRecord Header(std::uint32_t version = 1, float zoom = 2.0f, const wchar_t* notes = L"") {
    HandRecord r;
    // The order of these calls is the layout of the record, and the offsets in BadStreams are
    // worked out from it. A changed or added field here has to be followed there.
    r.U32(version).U16(1033).Text(L"KvImageViewer.ImageViewerCtrl").Text(notes).F64(kStamp);
    // The last text is null, not empty, so that the comparison of saved headers covers a count of
    // 0 as well.
    r.Text(L"Image").Text(L"Darnovel Quillane Group").Text(L"Bay 3 camera").Text(nullptr);
    r.F32(zoom).U32(1);
    return r;
}

// A layer file as the annotation kit writes it: one filled red rectangle.
std::vector<std::uint8_t> OneRectangleLayer() {
    HandRecord f;
    // The length of 4 leaves out the closing zero of the literal.
    f.Raw("KVNL", 4).U16(1).U16(0);
    // Texts in a layer file are counted in characters and have no closing zero, unlike those of
    // the record: 7 stands for "Layer 1", and 5 further down for "Arial".
    f.U16(7);
    for (wchar_t c : std::wstring(L"Layer 1"))
        f.U16(std::uint16_t(c));
    // 120 and 90 are the size of the picture that GoodRecord puts in front of this layer.
    f.U32(120).U32(90).U32(1);
    // The tool number 4098 and the right edge 60, the third of the four coordinates, are what the
    // load test looks for after a round trip. 0x0000FF is red because a COLORREF keeps red in its
    // low byte.
    f.U16(4098).U16(2).U32(10).U32(10).U32(60).U32(50).U32(0x0000FF).U32(0xFFFFFF).U16(2);
    f.U16(0).U16(0);
    f.U16(5);
    for (wchar_t c : std::wstring(L"Arial"))
        f.U16(std::uint16_t(c));
    f.U32(1100).U16(700).U16(0);
    return f.bytes;
}

// Without a layer the record ends in a marks count of 0, which a load accepts.
std::vector<std::uint8_t> GoodRecord(const std::vector<std::uint8_t>& layer = {}) {
    HandRecord r = Header();
    r.Bytes(FixtureBmp(120, 90)).Bytes(layer);
    return r.bytes;
}

class RecordStream : public HostedViewer {};

TEST_F(RecordStream, ALoadedRecordShowsItsHeaderZoomAndMarksAndSavesTheHeaderByteForByte) {
    ASSERT_EQ(Hr{S_OK}, Hr{Load(GoodRecord(OneRectangleLayer()))});
    float zoom = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_ZoomFactor(&zoom)});
    EXPECT_EQ(zoom, 2.0f);
    EXPECT_EQ(ZoomText(), L"  Zoom factor: 200%");
    kvcom::com_ptr<IDiagnosticResult> header;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(header)});
    DATE stamp = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{header->GetTimeStamp(&stamp)});
    // The date is compared bit by bit, so a stamp that lost its last digits in a conversion would
    // fail.
    EXPECT_EQ(std::memcmp(&stamp, &kStamp, 8), 0);
    BSTR equipment = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{header->GetEquipmentID(&equipment)});
    EXPECT_STREQ(equipment, L"Bay 3 camera");
    ::SysFreeString(equipment);
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()});

    std::vector<std::uint8_t> saved;
    ASSERT_EQ(Hr{S_OK}, Hr{Save(saved)});
    // The comparison stops at the header because the picture goes in as a bitmap and comes out as
    // a PNG, so its bytes differ.
    const std::vector<std::uint8_t> header11 = Header().bytes;
    // std::equal reads as many bytes from the saved record as the header has, so the length is
    // checked first.
    ASSERT_GT(saved.size(), header11.size());
    EXPECT_TRUE(std::equal(header11.begin(), header11.end(), saved.begin()))
        << "fields 1 to 11, the null auxiliary text (count 0) and the date included";
    kvimagerecord::ImageRecord record;
    ASSERT_EQ(kvimagerecord::readRecord(saved, record), kvimagerecord::ReadResult::Ok);
    ASSERT_GE(record.image.size(), 8u);
    EXPECT_EQ(std::memcmp(record.image.data(), "\x89PNG", 4), 0) << "save type 10: lossless";
    std::vector<LayerMark> marks;
    ASSERT_TRUE(ReadLayerMarks(record.annotations, marks));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].tool, 4098);
    EXPECT_EQ(marks[0].rect.right, 60);
}

TEST_F(RecordStream, ANewControlsRecordCarriesItsDefaultsAndEmptyNotesAsCountTwo) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(64, 48)});
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(Hr{S_OK}, Hr{Save(saved)});
    // The bytes are compared up to the notes, since the date that follows has no value known to
    // the test. Later fields are checked through the codec.
    HandRecord start;
    start.U32(1).U16(1033).Text(L"KvImageViewer.ImageViewerCtrl").Text(L"");
    ASSERT_GT(saved.size(), start.bytes.size());
    EXPECT_TRUE(std::equal(start.bytes.begin(), start.bytes.end(), saved.begin()));
    kvimagerecord::ImageRecord record;
    ASSERT_EQ(kvimagerecord::readRecord(saved, record), kvimagerecord::ReadResult::Ok);
    EXPECT_EQ(record.header.equipment, std::u16string(u"File Import"));
    EXPECT_EQ(record.header.maker, std::u16string());
    EXPECT_EQ(record.header.zoom, 1.0f);
    std::vector<LayerMark> marks;
    EXPECT_TRUE(ReadLayerMarks(record.annotations, marks)) << "an empty layer file, still there";
    EXPECT_TRUE(marks.empty());
}

TEST_F(RecordStream, AJpegKeepsItsSaveTypeInTheRecordAndOtherPicturesAreKeptLosslessly) {
    // A JPEG written by the imaging kit itself, bound here as the viewer binds it.
    const std::wstring jpeg = WriteTempFile(L"viewer-fixture.jpg", {});
    {
        // The kit lives in a block of its own, so it is gone before the control opens the file it
        // wrote.
        kvkits::ImagingKitHolder kit(nullptr, 121);
        ASSERT_EQ(Hr{S_OK}, Hr{kit.Bind()});
        const std::vector<std::uint8_t> bmp = FixtureBmp(64, 48);
        ASSERT_EQ(Hr{S_OK}, Hr{kit->LoadFromMemory(bmp.data(), long(bmp.size()))});
        kvcom::unique_bstr path(jpeg.c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{kit->put_SaveFileName(path.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{kit->SaveImage()});
    }
    kvcom::unique_bstr file(jpeg.c_str());
    ASSERT_EQ(Hr{S_OK}, Hr{control->LoadImageFile(file.get())});
    const kvimagerecord::ImageRecord record = Saved();
    ASSERT_GE(record.image.size(), 2u);
    // 0xFF 0xD8 is the marker that starts every JPEG file.
    EXPECT_EQ(record.image[0], 0xFF);
    EXPECT_EQ(record.image[1], 0xD8) << "still a JPEG: save type 8 with save setting 6";

    // The same control goes from a JPEG to a bitmap, so a save type left over from the first
    // picture would show up here.
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(64, 48)});
    const kvimagerecord::ImageRecord lossless = Saved();
    ASSERT_GE(lossless.image.size(), 4u);
    EXPECT_EQ(std::memcmp(lossless.image.data(), "\x89PNG", 4), 0) << "save type 10";
}

TEST_F(RecordStream, AFileTheKitCannotReadIsRefusedAndTheShownPictureStays) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(64, 48)});
    const kvimagerecord::ImageRecord before = Saved();
    // Forty equal bytes have no bitmap signature, so the load fails on the content of a file that
    // does exist.
    const std::wstring junk = WriteTempFile(L"viewer-junk.bmp", std::vector<std::uint8_t>(40, 7));
    kvcom::unique_bstr file(junk.c_str());
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->LoadImageFile(file.get())});
    const kvimagerecord::ImageRecord after = Saved();
    EXPECT_EQ(after.image, before.image);
    // The time is compared too, to catch a load that stamps the header before it knows whether the
    // picture can be read.
    EXPECT_EQ(after.header.timeStamp, before.header.timeStamp);
}

TEST_F(RecordStream, ASecondLoadIsRefusedAndTheFirstRecordStays) {
    ASSERT_EQ(Hr{S_OK}, Hr{Load(GoodRecord())});
    // A well-formed record that differs in zoom and notes, so either value would show if part of
    // it were taken over.
    HandRecord other = Header(1, 4.0f, L"other");
    other.Bytes(FixtureBmp(30, 30)).Bytes({});
    EXPECT_EQ(Hr{kLoadFailed}, Hr{Load(other.bytes)});
    EXPECT_EQ(LastErrorText(), L"Control is unable to load.");
    float zoom = 0;
    control->get_ZoomFactor(&zoom);
    EXPECT_EQ(zoom, 2.0f);
    kvimagerecord::ImageRecord record = Saved();
    EXPECT_EQ(record.header.notes, std::u16string());
}

TEST_F(RecordStream, AnotherVersionIsRefusedWithItsOwnTextAndLeavesNothingBehind) {
    // Apart from its version this record is complete, which leaves the version as the reason for
    // the refusal. The notes and the zoom differ from the defaults so that a leftover can be seen.
    HandRecord v2 = Header(2, 4.0f, L"from a newer program");
    v2.Bytes(FixtureBmp(30, 30)).Bytes({});
    EXPECT_EQ(Hr{kInvalidVersion}, Hr{Load(v2.bytes)});
    EXPECT_EQ(LastErrorText(), L"Load failed, trying to read invalid version.");
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
    BSTR notes = nullptr;
    // GedAdaze hands back the notes of the header, in a string that the test frees.
    ASSERT_EQ(Hr{S_OK}, Hr{info->GedAdaze(&notes)});
    EXPECT_STREQ(notes, L"") << "no header field of the refused stream stays";
    ::SysFreeString(notes);
    // A control takes one record, as the test above shows, so this load also proves that a refused
    // one does not count.
    EXPECT_EQ(Hr{S_OK}, Hr{Load(GoodRecord())}) << "the control still takes a good record";
}

// Streams a load must refuse, each leaving the control as it was.
struct BadStream {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadStream> BadStreams() {
    const std::vector<std::uint8_t> good = GoodRecord(OneRectangleLayer());
    const size_t headerEnd = Header().bytes.size();
    // The terms are the version, the 16-bit field, the ProgID text of 29 characters with its count
    // and zero, the empty notes and the date: 4 + 2 + 64 + 6 + 8 = 84.
    const size_t afterDate = 4 + 2 + (4 + 2 * 29 + 2) + (4 + 2) + 8;
    const auto cut = [&](size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + n);
    };
    // Overwrites a count in place and leaves the length of the stream alone, so the count is the
    // one thing wrong.
    const auto withCountAt = [&](size_t at, std::uint32_t count) {
        std::vector<std::uint8_t> b = good;
        std::memcpy(b.data() + at, &count, 4);
        return b;
    };
    // The count of the ProgID text follows the version and the 16-bit field, 4 + 2 bytes.
    const size_t progIdCount = 6;
    // The offsets build on each other. The ProgID count is really 60, so 59 is odd, and a cut at 6
    // + 4 + 10 falls after five of its characters. headerEnd is where the picture count stands,
    // and the marks count follows the picture bytes. That last count is too large by just one, the
    // smallest overrun.
    std::vector<BadStream> cases = {
        {"empty", {}},
        {"cut in the version", cut(3)},
        {"cut after the date", cut(afterDate)},
        {"cut inside the ProgID text", cut(progIdCount + 4 + 10)},
        {"cut inside the picture", cut(headerEnd + 4 + 100)},
        {"cut inside the marks", cut(good.size() - 5)},
        {"odd text count", withCountAt(progIdCount, 59)},
        {"huge text count", withCountAt(progIdCount, 0x7FFFFFF0u)},
        {"picture count past the end", withCountAt(headerEnd, 0xFFFFFF00u)},
        {"marks count past the end", withCountAt(headerEnd + 4 + FixtureBmp(120, 90).size(),
                                                 std::uint32_t(OneRectangleLayer().size() + 1))},
    };
    // A text whose last two bytes are not the closing zero.
    {
        // The count of 4 matches the two characters that follow, so the bytes are all there and
        // the closing zero is what is missing.
        HandRecord r;
        r.U32(1).U16(1033).U32(4).U16('K').U16('v');
        cases.push_back({"unterminated text", r.bytes});
    }
    // A picture the kit refuses.
    {
        // The count is right and the stream complete, so the reader gets through and the refusal
        // has to come from the kit.
        HandRecord r = Header();
        r.Bytes(std::vector<std::uint8_t>(64, 0x5A)).Bytes({});
        cases.push_back({"picture the kit refuses", r.bytes});
    }
    // Marks the kit refuses.
    {
        // The picture is good and comes before the marks, so this case catches a control that
        // shows the new picture before the marks are accepted.
        HandRecord r = Header();
        r.Bytes(FixtureBmp(120, 90)).Bytes(std::vector<std::uint8_t>(32, 0x11));
        cases.push_back({"marks the kit refuses", r.bytes});
    }
    return cases;
}

TEST_F(RecordStream, BadStreamsAreRefusedAndTheControlIsUnchanged) {
    // 80 by 60 differs from the 120 by 90 picture in the bad streams, so a replaced picture
    // changes the saved bytes.
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(80, 60)});
    const kvimagerecord::ImageRecord before = Saved();
    // One control gets all the streams in turn, so anything left by one refusal can also disturb
    // the next.
    for (const BadStream& bad : BadStreams()) {
        SCOPED_TRACE(bad.name);
        EXPECT_EQ(Hr{kLoadFailed}, Hr{Load(bad.bytes)});
        EXPECT_EQ(LastErrorText(), L"Control is unable to load.");
        const kvimagerecord::ImageRecord after = Saved();
        EXPECT_EQ(after.header.equipment, before.header.equipment);
        EXPECT_EQ(after.header.zoom, before.header.zoom);
        EXPECT_EQ(after.image, before.image) << "the earlier picture is still shown";
    }
    EXPECT_EQ(Hr{S_OK}, Hr{Load(GoodRecord())}) << "and a good record still loads";
}

// An advise sink that counts data-change notices.
class CountingAdviseSink : public IAdviseSink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink)) {
            *out = static_cast<IAdviseSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The sink lives on the test's stack, so the counts are fixed and nothing deletes it.
    // QueryInterface can therefore hand it out without adding a reference.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
    int changes = 0;
};

TEST_F(RecordStream, AZoomOfALoadedRecordMarksItChangedEvenWhenTheFactorIsRefused) {
    CountingAdviseSink sink;
    kvcom::com_ptr<IDataObject> data;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(data)});
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    DWORD cookie = 0;
    // ADVF_NODATA asks for notices without the picture itself, so OnDataChange has no medium to
    // deal with.
    ASSERT_EQ(Hr{S_OK}, Hr{data->DAdvise(&format, ADVF_NODATA, &sink, &cookie)});

    // Zooming a control without a record changes nothing.
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(80, 60)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ZoomFactor(8.0f)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()});
    EXPECT_EQ(sink.changes, 0);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ZoomFactor(1.0f)});

    ASSERT_EQ(Hr{S_OK}, Hr{Load(GoodRecord())});
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ZoomFactor(8.0f)});
    // Setting the zoom to 8 may have sent a notice of its own. Counting from zero here ties the
    // single notice below to the zoom command.
    sink.changes = 0;
    // Zooming in doubles the factor, from 8 to 16, and the control stays at 8 yet still sends its
    // notice.
    Command(ID_TB_ZOOM_IN); // 16 is refused
    float zoom = 0;
    control->get_ZoomFactor(&zoom);
    EXPECT_EQ(zoom, 8.0f);
    EXPECT_EQ(Hr{S_OK}, Hr{IsDirty()});
    EXPECT_EQ(sink.changes, 1);
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(Hr{S_OK}, Hr{Save(saved)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()}) << "a save clears it, whatever its argument says";
    // The connection ends before the sink goes out of scope.
    data->DUnadvise(cookie);
}

} // namespace
