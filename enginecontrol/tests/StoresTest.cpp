// The shared stores: the picture kept across bad replies, the changed-row
// band taken once by its reader, the list of both sources.
#include "AnalyzerBitmapStore.h"
#include "AnalyzerTesterInfo.h"
#include "ScreenFixtures.h"
#include "SnapshotFileList.h"

#include <gtest/gtest.h>

#include <memory>

using namespace analyzertest;
using namespace kvanalyzer;

namespace {

// Reads one pixel by its row in the file, where row 0 is the bottom line. The result 0xEE means
// that GetImage gave no picture. The byte is read before Unlock because the pointer leads into the
// store's own buffer.
std::uint8_t pixel(CAnalyzerBitmapStore& s, int row, int col) {
    s.Lock();
    const std::uint8_t* file = nullptr;
    std::uint8_t v = 0xEE;
    if (s.GetImage(&file))
        v = file[kBitsOffset + static_cast<std::size_t>(row) * 640 + static_cast<std::size_t>(col)];
    s.Unlock();
    return v;
}

struct Band {
    bool changed;
    int first, last;
    bool operator==(const Band&) const = default;
};

Band take(CAnalyzerBitmapStore& s) {
    Band b{};
    s.Lock();
    b.changed = s.GetChangedRows(&b.first, &b.last);
    s.Unlock();
    return b;
}

// Builds a line update: a count, then for each row its number and the code 160, value, 0. At depth
// 2 a byte holds four pixels, so a run of 160 bytes covers 160 * 4 = 640 pixels, one full row.
Bytes lines(std::initializer_list<unsigned> rows, std::uint8_t value = 0x55) {
    Bytes b;
    Put16(b, static_cast<unsigned>(rows.size()));
    for (unsigned r : rows) {
        Put16(b, r);
        b.insert(b.end(), {160, value, 0});
    }
    return b;
}

TEST(BitmapStore, TheFileHeadersDescribeTheWholeScreen) {
    auto s = std::make_unique<CAnalyzerBitmapStore>();
    const Bytes file = ScreenFile({5, 9, 0, 1});
    ASSERT_TRUE(s->LoadFullScreen(file.data(), file.size()));
    s->Lock();
    const std::uint8_t* f = nullptr;
    ASSERT_TRUE(s->GetImage(&f));
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(f + 14);
    const auto* head = reinterpret_cast<const BITMAPFILEHEADER*>(f);
    EXPECT_EQ(0x4D42, head->bfType);
    // The store reports the expanded picture, 1078 + 640 * 480 = 308278 bytes, although the loaded
    // file had only four bytes of pixel code.
    EXPECT_EQ(308278u, head->bfSize);
    EXPECT_EQ(1078u, head->bfOffBits);
    EXPECT_EQ(640, info->biWidth);
    EXPECT_EQ(480, info->biHeight);
    EXPECT_EQ(8, info->biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), info->biCompression);
    // ScreenFile leaves this header field at zero, so the 256 comes from the store.
    EXPECT_EQ(256u, info->biClrUsed);
    s->Unlock();
    EXPECT_EQ(308278u, s->FileSize());
}

TEST(BitmapStore, ABadWholeScreenOrLineUpdateLeavesThePicture) {
    auto s = std::make_unique<CAnalyzerBitmapStore>();
    const Bytes good = ScreenFile({5, 9, 0, 1});
    ASSERT_TRUE(s->LoadFullScreen(good.data(), good.size()));
    // This code is a run of five, then three literal pixels 1 2 3 with a padding byte, and it
    // stops without the end pair 0 1.
    const Bytes bad = ScreenFile({5, 7, 0, 3, 1, 2, 3, 0});
    EXPECT_FALSE(s->LoadFullScreen(bad.data(), bad.size()));
    EXPECT_EQ(0xEE, pixel(*s, 0, 0)); // not valid: not shown
    EXPECT_FALSE(take(*s).changed);
    // The picture under the flags is the good one; a line update over it
    // at depth 2 proves it (9 has code 3, XOR 0 keeps level 0).
    const Bytes keep = lines({0}, 0);
    ASSERT_TRUE(s->ApplyLineUpdate(keep.data(), keep.size()));
    EXPECT_EQ(0, pixel(*s, 0, 0));
    // Row 480 is one past the last row, 479. Row 1 before it is valid, yet the whole update counts
    // as failed and the picture is no longer shown.
    const Bytes row480 = lines({1, 480});
    EXPECT_FALSE(s->ApplyLineUpdate(row480.data(), row480.size()));
    EXPECT_EQ(0xEE, pixel(*s, 1, 0));
}

TEST(BitmapStore, TheChangedBandIsTakenOnceAndReadingThePictureKeepsIt) {
    auto s = std::make_unique<CAnalyzerBitmapStore>();
    const Bytes good = ScreenFile({5, 9, 0, 1});
    ASSERT_TRUE(s->LoadFullScreen(good.data(), good.size()));
    EXPECT_EQ((Band{true, 0, 479}), take(*s));
    // With no change since the last take, the band reads -1, -1 rather than the old limits.
    EXPECT_EQ((Band{false, -1, -1}), take(*s));

    const Bytes first = lines({10, 20});
    ASSERT_TRUE(s->ApplyLineUpdate(first.data(), first.size()));
    // Reading the picture between updates does not clear the band.
    EXPECT_NE(0xEE, pixel(*s, 10, 0));
    const Bytes second = lines({5});
    ASSERT_TRUE(s->ApplyLineUpdate(second.data(), second.size()));
    // Updates number rows from the top and the band counts from the bottom. Rows 10, 20 and 5 from
    // two updates merge into one band, from 479 - 20 = 459 to 479 - 5 = 474.
    EXPECT_EQ((Band{true, 479 - 20, 479 - 5}), take(*s));
    EXPECT_EQ((Band{false, -1, -1}), take(*s));
    // An update after the take starts a new band.
    const Bytes third = lines({100});
    ASSERT_TRUE(s->ApplyLineUpdate(third.data(), third.size()));
    EXPECT_EQ((Band{true, 379, 379}), take(*s));
}

TEST(BitmapStore, NoLinesChangeNothingAndTheDepthFollowsTheWholeScreen) {
    auto s = std::make_unique<CAnalyzerBitmapStore>();
    EXPECT_EQ(2, s->Depth());
    EXPECT_FALSE(s->IsColour());
    const Bytes none{0, 0};
    EXPECT_TRUE(s->ApplyLineUpdate(none.data(), none.size()));
    EXPECT_FALSE(take(*s).changed);
    EXPECT_EQ(0xEE, pixel(*s, 0, 0));
    // The count field takes two bytes, so a single byte is a cut reply, unlike the valid count of
    // zero above.
    const Bytes one{0};
    EXPECT_FALSE(s->ApplyLineUpdate(one.data(), one.size()));
    s->SetDepth(4);
    EXPECT_EQ(4, s->Depth());
    EXPECT_TRUE(s->IsColour());
    // A depth of 3 is not kept and does not leave the earlier 4 in place either: the store goes
    // back to 2.
    s->SetDepth(3);
    EXPECT_EQ(2, s->Depth());
}

// Builds a file list reply: four leading bytes, the number of entries, then for each name one
// byte, the name, seven fixed bytes and three texts. The empty text still adds its NUL, so the
// fields after it keep their place.
Bytes list(std::initializer_list<const char*> names) {
    Bytes b{0, 69, 0, 0};
    Put16(b, static_cast<unsigned>(names.size()));
    for (const char* n : names)
        b = Cat({b, Bytes{1}, Text(n), Bytes{3, 5, 0x07, 0xE8, 1, 2, 3}, Text("V"), Text(""),
                 Text("N")});
    return b;
}

TEST(SnapshotFileList, SourceOneStartsTheListSourceTwoAddsAndAFailureEmptiesIt) {
    CSnapshotFileList store;
    std::vector<SnapshotEntry> got;
    EXPECT_FALSE(store.GetList(got));
    store.SetCurrentSource(1);
    const Bytes internal = list({"A", "B"});
    ASSERT_TRUE(store.ParseFileList(internal.data(), internal.size()));
    store.SetCurrentSource(2);
    const Bytes card = list({"C"});
    ASSERT_TRUE(store.ParseFileList(card.data(), card.size()));
    ASSERT_TRUE(store.GetList(got));
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(1, got[0].source);
    EXPECT_EQ(L"C", got[2].fileName);
    EXPECT_EQ(2, got[2].source);

    // Parsing for source 1 again drops the entries of both sources, so three entries become one.
    store.SetCurrentSource(1);
    ASSERT_TRUE(store.ParseFileList(card.data(), card.size()));
    ASSERT_TRUE(store.GetList(got));
    EXPECT_EQ(1u, got.size());

    // Only the NUL of the last text is missing. That is enough to fail the parse and to empty the
    // list that was held before.
    const Bytes cut(card.begin(), card.end() - 1);
    EXPECT_FALSE(store.ParseFileList(cut.data(), cut.size()));
    EXPECT_FALSE(store.GetList(got));
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(store.ParseFileList(card.data(), card.size()));
    store.Clear();
    EXPECT_FALSE(store.GetList(got));
}

} // namespace
