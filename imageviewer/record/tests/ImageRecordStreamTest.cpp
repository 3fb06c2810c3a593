// The image record stream against records built byte by byte here, and the
// reader against every way a stream can be cut or corrupted.
#include "kvimagerecord/ImageRecordStream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kvimagerecord;

namespace {

// Little-endian pieces of a hand-built record.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& u16(std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
        return *this;
    }
    Bytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& raw(std::initializer_list<std::uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    Bytes& ascii(const char* s) { // count, UTF-16LE, 00 00
        const std::uint32_t n = std::uint32_t(std::strlen(s));
        u32(n * 2 + 2);
        for (const char* p = s; *p; ++p)
            u16(std::uint16_t(*p));
        return u16(0);
    }
};

// 2.0 as an IEEE double and single, 46000.5 as a DATE.
constexpr std::initializer_list<std::uint8_t> kDate = {0, 0, 0, 0, 0x10, 0x76, 0xe6, 0x40};
constexpr std::initializer_list<std::uint8_t> kZoom2 = {0, 0, 0, 0x40};

std::vector<std::uint8_t> Fixture() {
    Bytes f;
    f.u32(1).u16(1033);
    f.ascii("KvImageViewer.ImageViewerCtrl");
    f.u32(2).u16(0); // empty notes
    f.raw(kDate);
    f.ascii("Image");
    f.u32(0);        // no maker
    f.ascii("Cam");  // equipment
    f.u32(2).u16(0); // empty auxiliary
    f.raw(kZoom2);
    f.u32(1); // annotate
    f.u32(3).raw({'B', 'M', 7});
    f.u32(2).raw({'K', 'V'});
    return f.b;
}

ImageRecord FixtureRecord() {
    ImageRecord r;
    r.header.progId = u"KvImageViewer.ImageViewerCtrl";
    r.header.notes = u"";
    std::memcpy(&r.header.timeStamp, std::data(kDate), 8);
    r.header.recordType = u"Image";
    r.header.equipment = u"Cam";
    r.header.auxiliary = u"";
    r.header.zoom = 2.0f;
    r.image = {'B', 'M', 7};
    r.annotations = {'K', 'V'};
    return r;
}

TEST(ImageRecordStream, WritesTheFieldsByteForByte) {
    EXPECT_EQ(writeRecord(FixtureRecord()), Fixture());
    // A new control's header: empty notes are count 2, nothing else set.
    ImageRecordHeader fresh;
    fresh.notes = u"";
    Bytes h;
    h.u32(1).u16(1033).u32(0).u32(2).u16(0).raw({0, 0, 0, 0, 0, 0, 0, 0});
    h.u32(0).u32(0).u32(0).u32(0).raw({0, 0, 0x80, 0x3f}).u32(1);
    EXPECT_EQ(writeHeader(fresh), h.b);
}

TEST(ImageRecordStream, ReadsTheFixtureBackWholeAndTheDateBitForBit) {
    ImageRecord r;
    std::size_t used = 0;
    const std::vector<std::uint8_t> bytes = Fixture();
    ASSERT_EQ(readRecord(bytes, r, &used), ReadResult::Ok);
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(r.header.progId, RecordText(u"KvImageViewer.ImageViewerCtrl"));
    EXPECT_EQ(r.header.notes, RecordText(u""));
    EXPECT_EQ(r.header.maker, std::nullopt);
    EXPECT_EQ(r.header.equipment, RecordText(u"Cam"));
    EXPECT_EQ(std::memcmp(&r.header.timeStamp, std::data(kDate), 8), 0);
    EXPECT_EQ(r.header.zoom, 2.0f);
    EXPECT_EQ(r.header.annotate, 1);
    EXPECT_EQ(r.image, (std::vector<std::uint8_t>{'B', 'M', 7}));
    EXPECT_EQ(r.annotations, (std::vector<std::uint8_t>{'K', 'V'}));
    EXPECT_EQ(writeRecord(r), bytes);
    // What follows the record is not part of it.
    std::vector<std::uint8_t> more = bytes;
    more.push_back(0x55);
    ASSERT_EQ(readRecord(more, r, &used), ReadResult::Ok);
    EXPECT_EQ(used, bytes.size());
}

TEST(ImageRecordStream, EveryCutIsRefusedAndLeavesTheRecordAlone) {
    const std::vector<std::uint8_t> bytes = Fixture();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ImageRecord r;
        r.header.annotate = 77;
        EXPECT_NE(readRecord(std::span(bytes.data(), n), r), ReadResult::Ok) << n;
        EXPECT_EQ(r.header.annotate, 77) << n;
        EXPECT_FALSE(r.header.progId) << n;
    }
}

// Offsets in the fixture: version 0, language 4, ProgID count 6 (60 bytes
// follow, its closing zero at 68), notes count 70, date 74, record type
// count 84, ... image count after the annotate flag.
std::vector<std::uint8_t> Patched(std::size_t at, std::initializer_list<std::uint8_t> with) {
    std::vector<std::uint8_t> b = Fixture();
    std::copy(with.begin(), with.end(), b.begin() + long(at));
    return b;
}

TEST(ImageRecordStream, RefusesBadCountsAndVersions) {
    const std::size_t imageCount = Fixture().size() - 4 - 2 - 4 - 3;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ReadResult result;
    } cases[] = {
        {"version 2", Patched(0, {2}), ReadResult::BadVersion},
        {"version 0", Patched(0, {0}), ReadResult::BadVersion},
        {"odd count", Patched(6, {65}), ReadResult::BadText},
        {"count 1", Patched(70, {1}), ReadResult::BadText},
        {"no closing zero", Patched(68, {'x'}), ReadResult::BadText},
        {"huge count", Patched(6, {0xfe, 0xff, 0xff, 0xff}), ReadResult::Truncated},
        {"count past the end", Patched(84, {0x00, 0x10}), ReadResult::Truncated},
        {"image past the end", Patched(imageCount, {4}), ReadResult::Truncated},
        {"huge image", Patched(imageCount, {0xff, 0xff, 0xff, 0xff}), ReadResult::Truncated},
        {"annotations past the end", Patched(imageCount + 7, {3}), ReadResult::Truncated},
    };
    for (const auto& c : cases) {
        ImageRecord r;
        r.header.zoom = 5.0f;
        EXPECT_EQ(readRecord(c.bytes, r), c.result) << c.what;
        EXPECT_EQ(r.header.zoom, 5.0f) << c.what;
    }
}

} // namespace
