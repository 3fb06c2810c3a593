/*
 * Checks how raw on-board test results become scaled numbers, units and texts, and how test and
 * monitor ids become names. Table-driven cases call the free functions directly, with raw 16-bit
 * values and limits going in and numbers and texts coming back through reference arguments. Output
 * variables mostly start with a marker such as -1 or "stale", so a function that forgets to write
 * one fails the case. The tests share only the unit texts that the fixture loads beforehand.
 */
#include "obdcore/TestScaling.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

class TestScalingTest : public testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite, so the loaded texts are
    // shared by the tests below. The name and the static form must stay as they are: a renamed
    // function would still compile but would not be called.
    static void SetUpTestSuite() {
        LoadNoUnitText();
        LoadTimeUnitTexts();
    }
};

// The rows sit on both sides of each change in the table, so a range that is off by one shows up.
// For example, 0x2F still scales by 0.004 with two decimals, while 0x30 scales by 0.04 with one.
TEST_F(TestScalingTest, O2SensorTidScalingRangeEdges) {
    const struct {
        std::uint8_t tid;
        bool listed;
        double scale;
        std::int32_t unit, decimals;
    } rows[] = {
        {0x00, false, 0, 0, 0},     {0x01, true, 0.005, 28, 3}, {0x04, true, 0.005, 28, 3},
        {0x05, true, 0.004, 16, 2}, {0x06, true, 0.004, 16, 2}, {0x07, true, 0.005, 28, 3},
        {0x08, true, 0.005, 28, 3}, {0x09, true, 0.04, 16, 1},  {0x0A, true, 0.04, 16, 1},
        {0x0B, false, 0, 0, 0},     {0x20, false, 0, 0, 0},     {0x21, true, 0.004, 16, 2},
        {0x2F, true, 0.004, 16, 2}, {0x30, true, 0.04, 16, 1},  {0x3F, true, 0.04, 16, 1},
        {0x40, false, 0, 0, 0},     {0x41, true, 0.005, 28, 3}, {0x4F, true, 0.005, 28, 3},
        {0x50, true, 0.05, 28, 2},  {0x5F, true, 0.05, 28, 2},  {0x60, false, 0, 0, 0},
        {0x61, true, 0.1, 35, 1},   {0x6F, true, 0.1, 35, 1},   {0x70, true, 1.0, 3, 0},
        {0x7F, true, 1.0, 3, 0},    {0x80, false, 0, 0, 0},     {0xFF, false, 0, 0, 0},
    };
    for (const auto& r : rows) {
        double scale = -1;
        std::int32_t unit = -1, decimals = -1;
        // The cast makes a failure print the id as a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(GetO2SensorTestScaling(r.tid, scale, unit, decimals), r.listed) << int(r.tid);
        // For an unlisted id only the return value is checked, so the 0 entries in those rows are
        // fillers and not expected outputs.
        if (r.listed) {
            EXPECT_DOUBLE_EQ(scale, r.scale) << int(r.tid);
            EXPECT_EQ(unit, r.unit) << int(r.tid);
            EXPECT_EQ(decimals, r.decimals) << int(r.tid);
        }
    }
}

// A maximum of 0 gives an empty text, and a minimum of 0 does so only when the maximum is 0 too:
// limits 0 and 255 show "0.000" and "1.275", 20 and 0 show "0.100" and nothing, 0 and 0 show
// nothing twice. The unlisted id 0x0B shows the raw number with the unit text "<unknown>".
TEST_F(TestScalingTest, O2SensorValues) {
    const struct {
        std::uint8_t tid;
        std::uint16_t v, lo, hi;
        const wchar_t *vt, *lot, *hit, *unitText;
        std::int32_t unit;
    } cases[] = {
        {0x01, 100, 0, 255, L"0.500", L"0.000", L"1.275", L"V", 28},
        {0x01, 90, 0, 0, L"0.450", L"", L"", L"V", 28},
        {0x01, 90, 20, 0, L"0.450", L"0.100", L"", L"V", 28},
        {0x0B, 90, 0, 0, L"90", L"", L"", L"<unknown>", 0},
        {0x70, 7, 1, 9, L"7", L"1", L"9", L"count", 3},
    };
    for (const auto& c : cases) {
        float v, lo, hi;
        std::int32_t unit = -1;
        // The limit texts start as "x" so that an expected empty text proves the function cleared
        // them.
        CWString vt, lot(L"x"), hit(L"x"), ut;
        FormatO2SensorTestValues(c.tid, c.v, c.lo, c.hi, v, lo, hi, unit, vt, lot, hit, ut);
        EXPECT_EQ(vt, c.vt);
        EXPECT_EQ(lot, c.lot);
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(ut, c.unitText);
        EXPECT_EQ(unit, c.unit);
    }
    float v, lo, hi;
    std::int32_t unit;
    CWString a, b, c, d;
    // The numeric outputs carry the same scaling as the texts: 100 * 0.005 = 0.5 and 255 * 0.005 =
    // 1.275.
    FormatO2SensorTestValues(0x01, 100, 0, 255, v, lo, hi, unit, a, b, c, d);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FLOAT_EQ(hi, 1.275f);
}

TEST_F(TestScalingTest, TidTexts) {
    CWString t(L"kept");
    EXPECT_FALSE(GetO2SensorTestText(0x00, t));
    EXPECT_FALSE(GetO2SensorTestText(0x0B, t));
    // The two lookups differ on an unknown id: this one leaves the caller's text alone, while
    // GetStandardTestIdText empties it, as the last check of this test shows.
    EXPECT_EQ(t, L"kept");
    EXPECT_TRUE(GetO2SensorTestText(0x0A, t));
    EXPECT_EQ(t, L"$0A: Sensor period (calculated)");
    EXPECT_TRUE(GetStandardTestIdText(0x0C, t));
    EXPECT_EQ(t, L"$0C: Misfire counts for last/current driving cycles (calculated)");
    EXPECT_TRUE(GetStandardTestIdText(0x01, t));
    EXPECT_EQ(t, L"$01: Rich to lean sensor threshold voltage (constant)");
    EXPECT_FALSE(GetStandardTestIdText(0x0D, t));
    EXPECT_EQ(t, L"");
}

TEST_F(TestScalingTest, ObdMonitorIdTexts) {
    const struct {
        std::uint8_t mid;
        const wchar_t* text; // null: not found
    } cases[] = {
        {0x00, nullptr},
        {0x01, L"$01: Exhaust Gas Sensor Monitor Bank 1 - Sensor 1"},
        {0x0A, L"$0A: Exhaust Gas Sensor Monitor Bank 3 - Sensor 2"},
        {0x10, L"$10: Exhaust Gas Sensor Monitor Bank 4 - Sensor 4"},
        {0x11, nullptr},
        {0x20, nullptr},
        {0x21, L"$21: Catalyst Monitor Bank 1"},
        {0x34, L"$34: EGR Monitor Bank 4"},
        {0x35, L"$35: VVT Monitor Bank 1"},
        {0x39, L"$39: EVAP Monitor (Cap Off / 0.150)"},
        {0x3D, L"$3D: Purge Flow Monitor"},
        {0x3E, nullptr},
        {0x41, L"$41: Oxygen Sensor Heater Monitor Bank 1 - Sensor 1"},
        {0x50, L"$50: Oxygen Sensor Heater Monitor Bank 4 - Sensor 4"},
        {0x64, L"$64: Heated Catalyst Monitor Bank 4"},
        {0x71, L"$71: Secondary Air Monitor 1"},
        {0x84, L"$84: Fuel System Monitor Bank 4"},
        {0x85, L"$85: Boost Pressure Control Monitor Bank 1"},
        {0x86, L"$86: Boost Pressure Control Monitor Bank 2"},
        {0x90, L"$90: NOx Adsorber Monitor Bank 1"},
        {0x99, L"$99: NOx/Catalyst Monitor Bank 2"},
        {0xA1, L"$A1: MisFire Monitor General Data"},
        {0xA2, L"$A2: MisFire Cylinder 1 Data"},
        {0xB1, L"$B1: MisFire Cylinder 16 Data"},
        {0xB3, L"$B3: PM Filter Monitor Bank 2"},
        {0xC0, nullptr},
        {0xE0, nullptr},
        {0xE1, L"$E1: Vehicle manufacturer defined OBDMID"},
        {0xFF, L"$FF: Vehicle manufacturer defined OBDMID"},
    };
    int found = 0;
    for (const auto& c : cases) {
        CWString t(L"stale");
        EXPECT_EQ(GetObdMonitorIdText(c.mid, t), c.text != nullptr) << int(c.mid);
        EXPECT_EQ(t, c.text ? c.text : L"") << int(c.mid);
    }
    // The table above only samples the ids. Counting the hits over all 256 possible ids also
    // catches an entry added or lost between the samples, so the total has to change together with
    // the id table.
    for (int m = 0; m < 256; ++m) {
        CWString t;
        found += GetObdMonitorIdText(static_cast<std::uint8_t>(m), t) ? 1 : 0;
    }
    EXPECT_EQ(found, 117);
}

// Scaling may include an offset or a sign. For 0x39, raw 32768 is 0.00, so 65535 gives (65535 -
// 32768) * 0.01 = 327.67; for 0x8B, 0xFFFF is -1 and gives -0.001. Unlisted ids return false but
// still show the unscaled number with unit 0, and the sign depends on the id: 0xFFFF reads 65535
// for 0x00 and -1 for 0x3F.
TEST_F(TestScalingTest, MonitorTestValues) {
    const struct {
        std::uint8_t uasid;
        std::uint16_t v, lo, hi;
        bool listed;
        std::int32_t unit;
        const wchar_t *vt, *lot, *hit, *ut;
    } cases[] = {
        {0x16, 0, 0, 0, true, 5, L"-40.0", L"-40.0", L"-40.0", L"\u00B0C"},
        {0x39, 32768, 0, 65535, true, 4, L"0.00", L"-327.68", L"327.67", L"%"},
        {0x8B, 0xFFFF, 0, 0, true, 28, L"-0.001", L"0.000", L"0.000", L"V"},
        {0xFF, 5, 0, 0, false, 0, L"5", L"0", L"0", L""},
        {0x00, 0xFFFF, 0, 0, false, 0, L"65535", L"0", L"0", L""},
        {0x3F, 0xFFFF, 0, 0, false, 0, L"-1", L"0", L"0", L""},
        {0x01, 7, 1, 9, true, 0, L"7", L"1", L"9", L""},
        {0x3E, 0, 0, 0, true, 54, L"0.00", L"0.00", L"0.00", L"mm2"},
        {0x81, 0xFFFE, 0, 1, true, 0, L"-2", L"0", L"1", L""},
        {0x87, 3, 0, 0, false, 0, L"3", L"0", L"0", L""},
        {0xFE, 4, 0, 0, true, 20, L"1.00", L"0.00", L"0.00", L"Pa"},
        // Times: one form chosen by the largest value.
        {0x12, 30, 45, 59, true, 16, L"30", L"45", L"59", L"sec"},
        {0x12, 30, 45, 61, true, 16, L"0:30", L"0:45", L"1:01", L"min:sec"},
        {0x12, 30, 0, 3600, true, 16, L"0:00:30", L"0:00:00", L"1:00:00", L"hr:min:sec"},
        {0x10, 1500, 0, 0, true, 16, L"2", L"0", L"0", L"sec"},
        {0x11, 599, 0, 0, true, 16, L"1:00", L"0:00", L"0:00", L"min:sec"},
    };
    for (const auto& c : cases) {
        std::int32_t unit = -1;
        float v, lo, hi;
        CWString vt, lot, hit, ut;
        EXPECT_EQ(
            DecodeObdMonitorTestValues(c.uasid, c.v, c.lo, c.hi, unit, v, lo, hi, vt, lot, hit, ut),
            c.listed)
            << int(c.uasid);
        // A time keeps unit number 16 in all its forms; only the unit text tells them apart.
        // Rounding to whole seconds comes before the choice of form: 599 tenths are 59.9 s, which
        // round to 60 and show as "1:00" with "min:sec".
        EXPECT_EQ(unit, c.unit) << int(c.uasid);
        EXPECT_EQ(vt, c.vt) << int(c.uasid);
        EXPECT_EQ(lot, c.lot) << int(c.uasid);
        EXPECT_EQ(hit, c.hit) << int(c.uasid);
        EXPECT_EQ(ut, c.ut) << int(c.uasid);
    }
}

} // namespace
