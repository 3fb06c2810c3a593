// The screen store's bitmap file image and cells, its beep and error text,
// and the tester-info store's applications and dates.
#include "scancontrol/VciScreenStore.h"
#include "scancontrol/VciTesterInfo.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <fstream>
#include <string>

namespace {

using scan::CVciScreenStore;
using scan::CVciTesterInfo;

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(ScreenStore, AClearedImageIsAWhite160By160BitmapFile) {
    CVciScreenStore store;
    store.lock();
    store.clear();
    EXPECT_TRUE(store.image().empty());
    const auto b = store.bytes();
    ASSERT_EQ(26678u, b.size());
    const struct {
        std::size_t at;
        int size;
        std::uint32_t value;
    } fields[] = {
        {0, 2, 0x4D42}, {2, 4, 26678}, {6, 2, 0},    {8, 2, 0},    {10, 4, 1078}, {14, 4, 40},
        {18, 4, 160},   {22, 4, 160},  {26, 2, 1},   {28, 2, 8},   {30, 4, 0},    {34, 4, 0},
        {38, 4, 0},     {42, 4, 0},    {46, 4, 256}, {50, 4, 256},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.value, f.size == 2 ? le16(b, f.at) : le32(b, f.at)) << "offset " << f.at;
    EXPECT_EQ(0u, le32(b, 54));          // entry 0 black
    EXPECT_EQ(0x00FFFFFFu, le32(b, 58)); // entry 1 white
    for (std::size_t e = 2; e < 256; ++e)
        ASSERT_EQ(0u, le32(b, 54 + 4 * e)) << e;
    for (std::size_t i = 1078; i < b.size(); ++i)
        ASSERT_EQ(1, b[i]) << i;
    int first = 0, last = 0;
    EXPECT_TRUE(store.takeChangedLines(first, last));
    EXPECT_EQ(0, first);
    EXPECT_EQ(159, last);
    EXPECT_FALSE(store.takeChangedLines(first, last));
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, last);
    store.unlock();
}

TEST(ScreenStore, ACellBlackensItsPixelsOnlyInTheBottomUpRow) {
    CVciScreenStore store;
    store.lock();
    store.clear();
    int first, last;
    store.takeChangedLines(first, last);
    EXPECT_TRUE(store.writeCell(0, 0, 0x80));
    EXPECT_FALSE(store.image().empty());
    const auto b = store.bytes();
    for (std::size_t i = 1078; i < b.size(); ++i)
        ASSERT_EQ(i == 1078 + 159 * 160 ? 0 : 1, b[i]) << i;
    // The start of a screen marks it all changed.
    EXPECT_TRUE(store.takeChangedLines(first, last));
    EXPECT_EQ(0, first);
    EXPECT_EQ(159, last);

    const struct {
        int line, column;
        std::uint8_t pixels;
        bool written;
    } cells[] = {{159, 19, 0x01, true},
                 {5, 3, 0xA5, true},
                 {160, 0, 0xFF, false},
                 {0, 20, 0xFF, false},
                 {-1, 0, 0xFF, false}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.line << "," << c.column);
        const std::vector<std::uint8_t> before(b.begin(), b.end());
        EXPECT_FALSE(store.writeCell(c.line, c.column, c.pixels));
        const auto after = store.bytes();
        if (!c.written) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
            EXPECT_FALSE(store.takeChangedLines(first, last));
            continue;
        }
        const std::size_t row = 1078 + static_cast<std::size_t>(159 - c.line) * 160;
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ((c.pixels & (0x80 >> bit)) ? 0 : 1, after[row + c.column * 8 + bit]) << bit;
        EXPECT_TRUE(store.takeChangedLines(first, last));
        EXPECT_EQ(c.line, first);
        EXPECT_EQ(c.line, last);
    }
    store.unlock();
}

TEST(ScreenStore, TheImageWrittenToAFileOpensAs160By160) {
    CVciScreenStore store;
    store.lock();
    store.clear();
    store.writeCell(80, 10, 0xF0);
    const auto image = store.image();
    const std::string path = kvtest::ArtifactPath("vci-screen.bmp");
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(image.data()),
                static_cast<std::streamsize>(image.size()));
    }
    store.unlock();
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    {
        kvcom::com_ptr<IWICImagingFactory> factory;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, factory.put_void()));
        const std::wstring wide(path.begin(), path.end());
        kvcom::com_ptr<IWICBitmapDecoder> decoder;
        ASSERT_EQ(S_OK, factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand,
                                                           decoder.put()));
        kvcom::com_ptr<IWICBitmapFrameDecode> frame;
        ASSERT_EQ(S_OK, decoder->GetFrame(0, frame.put()));
        UINT w = 0, h = 0;
        ASSERT_EQ(S_OK, frame->GetSize(&w, &h));
        EXPECT_EQ(160u, w);
        EXPECT_EQ(160u, h);
    }
    CoUninitialize();
}

TEST(ScreenStore, ABeepIsReportedOnlyWhenNoneWasPending) {
    CVciScreenStore store;
    EXPECT_FALSE(store.setBeep(0));
    EXPECT_TRUE(store.setBeep(0x0100));
    EXPECT_FALSE(store.setBeep(0x0100));
    EXPECT_EQ(0x0100, store.beep());
    store.clearBeep();
    EXPECT_TRUE(store.setBeep(0x0200));
    store.lock();
    store.clear();
    EXPECT_EQ(0, store.beep());
    store.unlock();
}

TEST(ScreenStore, ErrorTextsKeepTheirBoundAndTheirPercentSigns) {
    const std::string long2000(2000, 'x');
    const std::string long1990(1990, 'y');
    const struct {
        std::int32_t code;
        const char *s1, *s2, *s3;
        std::string text;
    } cases[] = {
        {5, "A", "B", nullptr, "5 ($5)\nA\nB\n"},
        {5, long2000.c_str(), nullptr, nullptr, "5 ($5)\n"},
        {5, long2000.c_str(), "B", "C", "5 ($5)\nB\nC"},
        {-1, nullptr, nullptr, nullptr, "-1 ($FFFFFFFF)\n"},
        {255, "%s%n%x", nullptr, "%d", "255 ($FF)\n%s%n%x\n%d"},
        {1, long1990.c_str(), "123", "z", "1 ($1)\n" + long1990 + "\nz"},
        {1, long1990.c_str(), "12", "zzz", "1 ($1)\n" + long1990 + "\n"},
    };
    for (const auto& c : cases) {
        CVciScreenStore store;
        store.setErrorText(c.code, c.s1, c.s2, c.s3);
        EXPECT_EQ(c.text, store.errorText()) << c.code;
        EXPECT_LE(store.errorText().size(), 2000u);
    }
    CVciScreenStore store;
    store.setErrorText(5, "A", nullptr, nullptr);
    EXPECT_EQ("5 (", store.errorText(4));
}

TEST(TesterInfo, FourApplicationsAndWhatTheVciSaysOfThem) {
    CVciTesterInfo info;
    info.lock();
    EXPECT_EQ(4, info.count());
    const char* ids[] = {"VCIGLOBALOBDII", "VCIMODULESTATUS", "VCIDOMESTIC", "VCIASIAN"};
    scan::VciApplication a;
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(info.entry(n, a));
        EXPECT_EQ(ids[n - 1], a.id);
        EXPECT_TRUE(a.present);
        ASSERT_TRUE(info.nthPresent(n - 1, a));
        EXPECT_EQ(ids[n - 1], a.id);
    }
    EXPECT_FALSE(info.entry(0, a));
    EXPECT_FALSE(info.entry(5, a));
    EXPECT_FALSE(info.nthPresent(4, a));
    EXPECT_EQ(1, info.numberByDescription(nullptr));
    info.unlock();

    info.setVciInformation(0, 951782400, "E1", "B1", "U1", "T1");
    info.setApplicationInformation("VCIDOMESTIC", "t1", "Domestic", "t2");
    info.lock();
    EXPECT_TRUE(info.informationValid());
    EXPECT_EQ(3, info.numberByDescription("Domestic"));
    EXPECT_EQ(0, info.numberByDescription("Nothing"));
    info.unlock();
    info.setApplicationInformation("VCIUNKNOWN", "t1", "Other", "t2");
    info.lock();
    EXPECT_FALSE(info.informationValid());
    EXPECT_EQ(0, info.numberByDescription("Other"));
    info.unlock();
}

TEST(TesterInfo, TimeStampsBecomeUtcDates) {
    const struct {
        std::uint32_t seconds;
        int year, month, day, hour, minute, second, weekday, dayOfYear;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4, 0},
        {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
        {951868799, 2000, 2, 29, 23, 59, 59, 2, 59},
        {951868800, 2000, 3, 1, 0, 0, 0, 3, 60},
        {1709251199, 2024, 2, 29, 23, 59, 59, 4, 59},
        {4107542399u, 2100, 2, 28, 23, 59, 59, 0, 58},
        {4294967295u, 2106, 2, 7, 6, 28, 15, 0, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        CVciTesterInfo info;
        info.setVciInformation(c.seconds, c.seconds, nullptr, nullptr, nullptr, nullptr);
        const scan::VciDate& d = info.bootDate();
        EXPECT_TRUE(d.valid);
        EXPECT_FALSE(d.withTime);
        EXPECT_EQ(c.year, d.year);
        EXPECT_EQ(c.month, d.month);
        EXPECT_EQ(c.day, d.day);
        EXPECT_EQ(c.hour, d.hour);
        EXPECT_EQ(c.minute, d.minute);
        EXPECT_EQ(c.second, d.second);
        EXPECT_EQ(c.weekday, d.weekday);
        EXPECT_EQ(c.dayOfYear, d.dayOfYear);
        EXPECT_EQ("", info.unitId());
    }
}

} // namespace
