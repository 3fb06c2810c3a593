// Whole-number texts of negative readings: the decoder's value of a raw byte,
// shown through the DDP information object the data set builds from the
// table, rounds halves away from zero on both sides of 0, as do the signed
// on-board test results.
#include "ddptable/DdpDecoder.h"
#include "obdcore/DdpInfoFactory.h"
#include "obdcore/TestScaling.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace obdcontrol;

namespace {

// The text the control shows for one data byte A of a one-byte DDP.
CWString ShownText(std::int32_t ddp, std::uint8_t byte) {
    const std::uint8_t block[64] = {byte};
    const vehilink::DdpValue v =
        vehilink::DecodeDdpValue(ddp, block, sizeof block, vehilink::DdpRecord(ddp).scale);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v.real, sizeof bits);
    std::unique_ptr<CDdpInfo> info = CreateDdpInfoFromTable(ddp, true);
    info->ResetDisplayRange();
    double value = 0;
    CWString text;
    info->RawToValueAndText(bits, value, &text);
    return text;
}

TEST(WholeNumberTexts, NegativeReadingsRoundLikePositiveOnes) {
    const struct {
        std::int32_t ddp;
        std::uint8_t byte;
        const wchar_t* text;
    } cases[] = {
        // Coolant temperature in F: -40 at byte 0, 419 at 255.
        {28, 0x00, L"-40"},
        {28, 0x01, L"-38"}, // -38.2
        {28, 0x12, L"-8"},  // -7.6
        {28, 0x16, L"0"},   // -0.4, never "-0"
        {28, 0x17, L"1"},   // 1.4
        {28, 0xFF, L"419"},
        // Intake air temperature, the same scaling.
        {42, 0x00, L"-40"},
        {42, 0x0D, L"-17"}, // -16.6
        {42, 0xFF, L"419"},
        // Timing advance, half a degree per bit from -64.
        {41, 0x00, L"-64"},
        {41, 0x01, L"-64"}, // -63.5
        {41, 0x02, L"-63"},
        {41, 0x7F, L"-1"}, // -0.5
        {41, 0x80, L"0"},
        {41, 0x81, L"1"},  // 0.5
        {41, 0xFF, L"64"}, // 63.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownText(c.ddp, c.byte), c.text) << "DDP " << c.ddp << " byte " << int(c.byte);
    }
}

TEST(WholeNumberTexts, SignedTestResultsAtTheirRawEdges) {
    // $81: signed count, $B1: two per bit; both shown as whole numbers.
    const struct {
        std::uint8_t uasid;
        std::uint16_t raw;
        const wchar_t* text;
    } cases[] = {
        {0x81, 0x8000, L"-32768"}, {0x81, 0xFFFF, L"-1"},     {0x81, 0x0000, L"0"},
        {0x81, 0x7FFF, L"32767"},  {0xB1, 0x8000, L"-65536"}, {0xB1, 0xFFFF, L"-2"},
        {0xB1, 0x7FFF, L"65534"},
    };
    for (const auto& c : cases) {
        std::int32_t unit = 0;
        float v, lo, hi;
        CWString vt, lot, hit, ut;
        DecodeObdMonitorTestValues(c.uasid, c.raw, c.raw, c.raw, unit, v, lo, hi, vt, lot, hit, ut);
        EXPECT_EQ(vt, c.text) << int(c.uasid) << " " << c.raw;
        EXPECT_EQ(lot, c.text) << int(c.uasid) << " " << c.raw;
        EXPECT_EQ(hit, c.text) << int(c.uasid) << " " << c.raw;
    }
}

} // namespace
