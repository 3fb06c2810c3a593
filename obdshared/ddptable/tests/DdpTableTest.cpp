// The DDP table and its decoder over raw PID bytes: one case per kind of
// row, the edge bytes, the rows mended from their first form, the acronym
// lookup, and checks every row must pass.
#include "ddptable/DdpDecoder.h"
#include "ddptable/DdpTable.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>
#include <vector>

using namespace vehilink;

namespace {

struct DecodeCase {
    std::int32_t ddp;
    std::vector<std::uint8_t> bytes; // data byte A first
    std::int32_t type;
    double value;
};

DdpValue decode(const DecodeCase& c) {
    std::uint8_t block[64] = {};
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
        block[i] = c.bytes[i];
    return DecodeDdpValue(c.ddp, block, sizeof block, DdpRecord(c.ddp).scale);
}

} // namespace

TEST(DdpDecoder, DecodesEachKindOfRowFromRawBytes) {
    const DecodeCase cases[] = {
        {27, {0xFF}, kDdpTypeFloat, 100.0}, // percent of 255
        {27, {0x00}, kDdpTypeFloat, 0.0},
        {28, {0x64}, kDdpTypeFloat, 140.0}, // 100 C in F
        {28, {0x00}, kDdpTypeFloat, -40.0}, // negative offset
        {28, {0xFF}, kDdpTypeFloat, 419.0}, // 215 C, clamp in the display unit
        {29, {0x00}, kDdpTypeFloat, -100.0},
        {29, {0xFF}, kDdpTypeFloat, 99.21875},
        {29, {0x80}, kDdpTypeFloat, 0.0},
        {37, {0xFF}, kDdpTypeFloat, 110.925}, // kPa gauge to PSI
        {38, {0x21}, kDdpTypeFloat, 4.785},
        {39, {0x1A, 0xF8}, kDdpTypeFloat, 1726.0},
        {39, {0xFF, 0xFF}, kDdpTypeFloat, 16383.75},
        {40, {0x3C}, kDdpTypeFloat, 37.2}, // km/h to MPH
        {41, {0x00}, kDdpTypeFloat, -64.0},
        {41, {0xFF}, kDdpTypeFloat, 63.5},
        {43, {0x01, 0x90}, kDdpTypeFloat, 0.528}, // g/s to lb/min
        {47, {0xFF}, kDdpTypeFloat, 1.275},
        {92, {0xFF, 0xFE}, kDdpTypeFloat, -0.002}, // signed two bytes
        {92, {0x00, 0x02}, kDdpTypeFloat, 0.002},
        {92, {0x80, 0x00}, kDdpTypeFloat, -32.768},
        {110, {0x0F, 0xA0}, kDdpTypeFloat, 680.0},
        {110, {0xFF, 0xFF}, kDdpTypeFloat, 11756.3}, // 6513.5 C, clamp in the display unit
        {113, {0x00, 0x00}, kDdpTypeFloat, -40.0},
        {156, {0x4E, 0x20}, kDdpTypeFloat, 14.503770}, // 100 kPa in PSI
        {156, {0xFF, 0xFF}, kDdpTypeFloat, 47.5252},   // 327.675 kPa
        {257, {0x00, 0xFF, 0xFF}, kDdpTypeFloat, 11756.3},
        {138, {0x80, 0x00}, kDdpTypeFloat, 0.999424},
        {170, {0x00, 0x00}, kDdpTypeFloat, -210.0},
        {170, {0xFF, 0xFF}, kDdpTypeFloat, 301.992}, // clamped
        {173, {0x00}, kDdpTypeFloat, -125.0},
        {265, {0x00, 0xFF, 0x9C}, kDdpTypeFloat, -0.145}, // signed, from byte B
        {283, {0x00, 0x00, 0x00, 0x0E, 0x10}, kDdpTypeFloat, 3600 * 0.000277777}, // four bytes
        {296, {0x00, 0x01, 0xF4}, kDdpTypeFloat, 500.0}, // ppm: mended scale
        {348, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x00}, kDdpTypeFloat, 0.999424},
        {0, {0x83}, kDdpTypeInteger, 3}, // bits 0-6
        {0, {0xFF}, kDdpTypeInteger, 127},
        {25, {0x02}, kDdpTypeInteger, 2}, // coded, bits 0-4
        {25, {0xFF}, kDdpTypeInteger, 31},
        {45, {0xFF}, kDdpTypeInteger, 7},
        {66, {0x04, 0xB0}, kDdpTypeInteger, 1200},
        {147, {0xFF, 0xFF}, kDdpTypeInteger, 65535},
        {154, {0x01}, kDdpTypeInteger, 1},
        {229, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03}, kDdpTypeInteger, 3}, // byte J bits 0-1
        {230, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C}, kDdpTypeInteger, 3}, // byte J bits 2-3
        {1, {0x83}, kDdpTypeBoolean, 1},                              // bit 7
        {1, {0x03}, kDdpTypeBoolean, 0},
        {5, {0x00, 0x10}, kDdpTypeBoolean, 1}, // byte B bit 4
        {182, {0x00, 0x02}, kDdpTypeBoolean, 1},
        {337, {0x00, 0x01}, kDdpTypeBoolean, 1},
        {338, {0x00, 0x01}, kDdpTypeBoolean, 0},
        {135, {0, 0, 0, 0x80}, kDdpTypeBoolean, 1}, // byte D bit 7
    };
    for (const DecodeCase& c : cases) {
        const DdpValue v = decode(c);
        ASSERT_EQ(c.type, v.type) << "DDP " << c.ddp;
        if (c.type == kDdpTypeFloat)
            EXPECT_FLOAT_EQ(static_cast<float>(c.value), v.real) << "DDP " << c.ddp;
        else
            EXPECT_EQ(static_cast<std::int32_t>(c.value), v.integer) << "DDP " << c.ddp;
    }
}

TEST(DdpDecoder, AnOwnScaleReplacesTheTablesAndInvalidNumbersDecodeToNothing) {
    const std::uint8_t rpm[64] = {0x00, 0x10};
    EXPECT_FLOAT_EQ(8.0f, DecodeDdpValue(39, rpm, 64, 0.5).real);
    EXPECT_FLOAT_EQ(4.0f, DecodeDdpValue(39, rpm, 64, 0.25).real);
    EXPECT_EQ(0, DecodeDdpValue(352, rpm, 64, 1).type);
    EXPECT_EQ(0, DecodeDdpValue(-1, rpm, 64, 1).type);
}

TEST(DdpDecoder, AValueIsReadOnlyWhenEveryByteItDecodesArrived) {
    struct Arrival {
        std::int32_t ddp;
        std::size_t count; // data bytes of the PID's answer
        bool arrived;
    };
    const Arrival cases[] = {
        {29, 1, true},  // STFT bank 1: byte A of a one-byte $06 answer
        {30, 1, false}, // STFT bank 3 sits in byte B, never sent by a bank-1 car
        {30, 2, true},  // a two-byte answer carries it
        {31, 1, true},    {32, 1, false},  {34, 1, false},
        {36, 2, true},    {39, 1, false},  // RPM takes two bytes
        {39, 2, true},    {39, 0, false},  // nothing arrived
        {43, 1, false},   {43, 2, true},   // MAF
        {5, 1, false},    {5, 2, true},    // a bit of byte B
        {135, 3, false},  {135, 4, true},  // a bit of byte D
        {257, 2, false},  {257, 3, true},  // three bytes from byte A
        {265, 2, false},  {265, 3, true},  // two bytes from byte B
        {283, 4, false},  {283, 5, true},  // four bytes from byte B
        {348, 10, false}, {348, 11, true}, // the tail of a long PID
        {28, 1, true},    {28, 4, true},   // a longer store (freeze frame slot) is fine
        {352, 64, false}, {-1, 64, false},
    };
    for (const Arrival& c : cases)
        EXPECT_EQ(c.arrived, DdpBytesArrived(c.ddp, c.count))
            << "DDP " << c.ddp << ", " << c.count << " bytes";
}

TEST(DdpDecoder, ClampsInTheUnitOfTheDecodedValue) {
    // The limits are the J1979 ranges converted like the value: an own scale
    // in the display unit that overshoots them is held at the converted edge,
    // and a value just inside them is kept.
    struct Clamp {
        std::int32_t ddp;
        std::vector<std::uint8_t> bytes;
        double scale; // display units per bit
        double value;
    };
    const Clamp cases[] = {
        {38, {0xFF}, 0.145, 36.975},          // MAP 255 kPa in PSI
        {38, {0xFF}, 1.45, 369.75},           // the ECU's own scale: 2550 kPa, the edge
        {38, {0xFF}, 2.0, 369.75},            // beyond any own scale: held at 2550 kPa
        {38, {0xFE}, 0.145, 254 * 0.145},     // just inside
        {43, {0xFF, 0xFF}, 0.00132, 86.5062}, // MAF 655.35 g/s in lb/min
        {43, {0xFF, 0xFF}, 0.005, 327.675},   // an own scale: inside 2550 g/s
        {43, {0xFF, 0xFF}, 0.0132, 336.6},    // held at 2550 g/s
        {92, {0x7F, 0xFF}, 0.001, 32.764},    // $32: 8191 Pa in inH2O
        {92, {0x80, 0x00}, 0.001, -32.768},   // -8192 Pa: the edge itself
        {92, {0x80, 0x00}, 0.002, -32.768},   // held at -8192 Pa
        {92, {0x00, 0x10}, 0.001, 0.016},
        {157, {0x7F, 0xFF}, 0.004, 131.068},  // $54: inside
        {157, {0x7F, 0xFF}, 0.008, 131.072},  // held at 32768 Pa
        {157, {0x80, 0x00}, 0.008, -131.072}, // held at -32768 Pa
        {40, {0xFF}, 0.62, 158.1},            // VSS 255 km/h in MPH
        {40, {0xFF}, 1.0, 158.1},             // a km/h scale would overshoot
    };
    for (const Clamp& c : cases) {
        std::uint8_t block[64] = {};
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            block[i] = c.bytes[i];
        const DdpValue v = DecodeDdpValue(c.ddp, block, sizeof block, c.scale);
        ASSERT_EQ(kDdpTypeFloat, v.type) << "DDP " << c.ddp;
        EXPECT_FLOAT_EQ(static_cast<float>(c.value), v.real)
            << "DDP " << c.ddp << " scale " << c.scale;
    }
    // The limits the information methods report are in the same unit.
    EXPECT_DOUBLE_EQ(369.75, DdpRecord(38).maximum);
    EXPECT_DOUBLE_EQ(336.6, DdpRecord(43).maximum);
    EXPECT_DOUBLE_EQ(-32.768, DdpRecord(92).minimum);
    EXPECT_DOUBLE_EQ(131.072, DdpRecord(157).maximum);
}

TEST(DdpTable, FindsTheLowestNumberByKeyAcronymInAnyCase) {
    struct Lookup {
        const wchar_t* text;
        bool found;
        std::int32_t ddp;
    };
    const Lookup lookups[] = {
        {L"ECT", true, 28},        {L"ect", true, 28},        {L"dpf regen", true, 337},
        {L"DPF REGEN", true, 337}, {L"STSO2FT1 ", true, 158}, {L"STSO2FT1", false, -7},
        {L"n/d stat", true, 182},  {L"NNTE:IN", true, 275},   {L"FRP", false, -7},
        {L"FRP_GAUGE", true, 37},  {L"", false, -7},          {L"RPM ", false, -7},
    };
    for (const Lookup& l : lookups) {
        std::int32_t ddp = -7;
        EXPECT_EQ(l.found, FindDdpByAcronym(l.text, ddp)) << std::wstring(l.text).size();
        EXPECT_EQ(l.ddp, ddp);
    }
    std::int32_t untouched = -7;
    EXPECT_FALSE(FindDdpByAcronym(nullptr, untouched));
}

TEST(DdpTable, TellingRowsHoldTheirTexts) {
    struct Row {
        std::int32_t ddp;
        const wchar_t *longText, *shortText, *acronym;
    };
    const Row rows[] = {
        {0, L"Number of DTCs stored in this ECU", L"Stored DTCs", L"DTC_CNT"},
        {1, L"Malfunction Indicator (MIL) Status", L"MIL Status", L"MIL"},
        {28, L"Engine Coolant Temperature", L"ECT (\u00B0)", L"ECT"},
        {39, L"Engine Speed", L"Engine Speed", L"RPM"},
        {92, L"Evap System Vapor Pressure", L"Evap Vapor", L"EVAP_VP"},
        {182, L"Auto Trans Neutral Drive Status", L"N/D Status", L"N/D STAT"},
        {283, L"Total Engine Run Time", L"Total Eng Run Time", L"RUN TIME"},
        {338, L"Diesel Particulate Filter (DPF) Regen Type", L"DPF REGEN", L"DPF REGEN"},
    };
    for (const Row& r : rows) {
        const DdpDefinition& d = DdpRecord(r.ddp);
        EXPECT_STREQ(r.longText, d.longDescription) << r.ddp;
        EXPECT_STREQ(r.shortText, d.shortDescription) << r.ddp;
        EXPECT_STREQ(r.acronym, d.acronym) << r.ddp;
    }
    EXPECT_STREQ(L"FRP", DdpRecord(37).acronym);
    EXPECT_STREQ(L"FRP_GAUGE", DdpRecord(37).keyAcronym);
    EXPECT_STREQ(L"DRIVE", DdpRecord(182).onText);
    EXPECT_STREQ(L"NEUT", DdpRecord(182).offText);
    EXPECT_STREQ(L"NO", DdpRecord(5).onText) << "readiness reads NO when the bit is set";
    EXPECT_STREQ(L"YES", DdpRecord(5).offText);
}

TEST(DdpTable, MendedRowsScaleAndNameTheirUnitsConsistently) {
    // NOx concentration: one ppm per bit, not a scale of 0.
    EXPECT_EQ(1.0, DdpRecord(296).scale);
    EXPECT_EQ(1.0, DdpRecord(297).scale);
    // Lambda is a ratio.
    for (std::int32_t n = 348; n <= 351; ++n) {
        EXPECT_EQ(19, DdpRecord(n).unit);
        EXPECT_EQ(19, DdpRecord(n).displayUnit);
    }
    // A kPa-to-PSI scale shows PSI (unit 24).
    for (std::int32_t n : {38, 93, 156, 223, 224})
        EXPECT_EQ(24, DdpRecord(n).displayUnit) << n;
    // Temperatures in F clamp at 419 (215 C), not at 215 F, and the two-byte
    // ones at 11756.3 (6513.5 C).
    for (std::int32_t n : {28, 42, 140, 169, 187, 298})
        EXPECT_EQ(419.0, DdpRecord(n).maximum) << n;
    for (std::int32_t n : {110, 111, 112, 113, 247, 248, 251, 252, 257, 264, 271, 274})
        EXPECT_EQ(11756.3, DdpRecord(n).maximum) << n;
    // Absolute EVAP vapour pressure: 0.005 kPa per bit, in PSI.
    EXPECT_NEAR(0.005 * 0.1450377, DdpRecord(156).scale, 1e-10);
}

TEST(DdpTable, EveryRowIsConsistent) {
    std::set<std::wstring> keys;
    for (std::int32_t n = 0; n < kDdpTableSize; ++n) {
        const DdpDefinition& d = DdpRecord(n);
        EXPECT_GE(d.dataType, 1) << n;
        EXPECT_LE(d.dataType, 3) << n;
        EXPECT_EQ(d.byteCount, d.lastByte - d.byteOffset + 1) << n;
        EXPECT_LT(d.lastByte, 64) << n;
        EXPECT_LE(d.firstBit, d.lastBit) << n;
        if (d.byteCount == 1 && d.bitCount < 8)
            EXPECT_EQ(d.bitCount, d.lastBit - d.firstBit + 1) << n;
        if (d.byteCount > 1)
            EXPECT_EQ(8 * d.byteCount, d.bitCount) << n;
        EXPECT_GT(d.pid, 0) << n;
        // Units index the engineering-units table (0 to 56).
        EXPECT_GE(d.unit, 0) << n;
        EXPECT_LE(d.unit, 56) << n;
        EXPECT_GE(d.displayUnit, 0) << n;
        EXPECT_LE(d.displayUnit, 56) << n;
        EXPECT_LE(d.pid, 0x8C) << n;
        EXPECT_GT(std::wcslen(d.longDescription), 0u) << n;
        EXPECT_GT(std::wcslen(d.shortDescription), 0u) << n;
        EXPECT_STREQ(L"", d.valueErrorText) << n;
        if (d.dataType == kDdpTypeFloat)
            EXPECT_NE(0.0, d.scale) << n;
        if (d.dataType == kDdpTypeBoolean) {
            EXPECT_GT(std::wcslen(d.onText), 0u) << n;
            EXPECT_EQ(1, d.bitCount) << n;
        } else {
            EXPECT_STREQ(L"", d.onText) << n;
        }
        if (d.hasMinimum && d.hasMaximum)
            EXPECT_LT(d.minimum, d.maximum) << n;
        if (n != 338)
            EXPECT_TRUE(keys.insert(d.keyAcronym).second) << "duplicate key at " << n;
    }
    EXPECT_EQ(std::wstring(DdpRecord(337).keyAcronym), DdpRecord(338).keyAcronym);
    // DDPs are numbered in PID order within each PID's row.
    EXPECT_EQ(0x05, DdpRecord(28).pid);
    EXPECT_EQ(0x0C, DdpRecord(39).pid);
    EXPECT_EQ(0x3E, DdpRecord(111).pid);
    EXPECT_EQ(0x8C, DdpRecord(351).pid);
}
