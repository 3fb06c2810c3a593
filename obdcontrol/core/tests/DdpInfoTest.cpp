/*
 * Exercises the float, integer and boolean info classes directly, with members set by hand instead
 * of from a table. The path covered runs from raw value to unit conversion, rounding and text,
 * then to display ranges, legends and sensor names. The last test covers cloning and the byte
 * layout, where the type of the reading object must match the type that was written.
 */
#include "obdcore/DdpInfo.h"
#include "obdcore/ValueTexts.h"

#include "StreamTestUtil.h"

using namespace obdcontrol;

namespace {

TEST(DdpInfo, FloatUnitsAndDecimals) {
    CFloatDdpInfo f;
    f.ddpNumber = 28;
    f.defaultUnit = 5;
    f.currentUnit = 6;
    f.precisionDigits = 1;
    double shown = 0;
    CWString text;
    // The value comes in as unit 5 (Celsius) and is shown in unit 6: 100 * 9 / 5 + 32 = 212, with
    // one decimal from precisionDigits.
    f.ConvertValue(100.0, shown, &text);
    EXPECT_DOUBLE_EQ(shown, 212.0);
    EXPECT_EQ(text, L"212.0");
    f.currentUnit = 5;
    // The text pointer is optional; null asks for the number alone.
    f.ConvertValue(100.0, shown, nullptr);
    EXPECT_DOUBLE_EQ(shown, 100.0);
    // A float's raw value is its IEEE 754 bit pattern, and 0x3F800000 is 1.0f.
    EXPECT_DOUBLE_EQ(f.RawToValue(0x3F800000), 1.0);
    CWString unit;
    f.GetUnitText(unit);
    EXPECT_EQ(unit, L"\u00B0C");

    // For some numbers the shown unit decides the decimals and precisionDigits is passed over: 38
    // gives 0 in unit 21 and 1 in unit 23, though the precision is 4. Number 27 in unit 21 keeps
    // its 4.
    const struct {
        std::int32_t ddp, unit, precision;
        int decimals;
    } cases[] = {{38, 21, 4, 0},  {38, 23, 4, 1},  {27, 21, 4, 4},  {43, 44, 0, 2},
                 {43, 45, 0, 1},  {68, 21, 0, 3},  {92, 20, 0, 2},  {92, 25, 0, 3},
                 {156, 21, 0, 3}, {157, 20, 5, 0}, {157, 25, 5, 2}, {224, 21, 5, 0},
                 {265, 21, 0, 2}, {270, 24, 0, 3}};
    for (const auto& c : cases) {
        CFloatDdpInfo d;
        d.ddpNumber = c.ddp;
        d.currentUnit = c.unit;
        d.precisionDigits = c.precision;
        EXPECT_EQ(d.Decimals(), c.decimals) << c.ddp << " " << c.unit;
    }
    CFloatDdpInfo d38;
    d38.ddpNumber = 38;
    d38.currentUnit = 21;
    d38.FormatValue(101.36, text);
    EXPECT_EQ(text, L"101");

    f.defaultDisplayLow = 0;
    f.defaultDisplayHigh = 100;
    f.ResetDisplayRange();
    // Changing the unit after the reset converts the range too, so 0 to 100 becomes 32 to 212.
    f.SetUnit(6);
    double lo, hi;
    f.GetDisplayRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 32.0);
    EXPECT_DOUBLE_EQ(hi, 212.0);
}

TEST(DdpInfo, IntegerFormatsAndCharting) {
    // Format 3 is hexadecimal, 2 octal, 1 and 0 decimal. Values are rounded first: 254.6 becomes
    // 255, shown as FF, and 2.5 becomes 3. An unknown format such as 7 leaves the caller's text as
    // it was.
    const struct {
        std::int32_t format;
        double value;
        const wchar_t* text;
    } cases[] = {
        {3, 254.6, L"FF"}, {2, 8.0, L"10"}, {1, 2.5, L"3"}, {0, 7.0, L"7"}, {7, 9.0, L"kept"}};
    for (const auto& c : cases) {
        CIntegerDdpInfo i;
        i.ddpNumber = 66;
        i.format = c.format;
        CWString text(L"kept");
        i.FormatValue(c.value, text);
        EXPECT_EQ(text, c.text) << c.format;
    }
    CIntegerDdpInfo i66;
    i66.ddpNumber = 66;
    EXPECT_FALSE(i66.CanChart());
    double v;
    CWString t;
    i66.RawToValueAndText(42, v, &t);
    EXPECT_EQ(v, 42.0);
    EXPECT_EQ(t, L"42");

    CIntegerDdpInfo i25;
    i25.ddpNumber = 25;
    i25.displayLow = 3;
    i25.displayHigh = 4;
    double lo, hi;
    // Number 25 is a status with the values 0 to 6, so its range is fixed at half a step beyond
    // each end and the 3 and 4 set above have no effect.
    i25.GetDisplayRange(lo, hi);
    EXPECT_EQ(lo, -0.5);
    EXPECT_EQ(hi, 6.5);

    CIntegerDdpInfo i24;
    i24.ddpNumber = 24;
    // Number 24 takes the kinds 0 and 1 alone, while number 12 below goes up to 7.
    for (unsigned kind = 0; kind <= 8; ++kind) {
        EXPECT_EQ(i24.SupportsDataFormat(kind), kind <= 1) << kind;
    }
    CIntegerDdpInfo i12;
    i12.ddpNumber = 12;
    EXPECT_TRUE(i12.SupportsDataFormat(7));
    EXPECT_FALSE(i12.SupportsDataFormat(8));
    CDdpInfo base;
    EXPECT_FALSE(base.SupportsDataFormat(2));
    EXPECT_TRUE(base.SupportsDataFormat(0));
}

TEST(DdpInfo, BooleanTextsRangeAndLegend) {
    CBooleanDdpInfo b;
    b.ddpNumber = 1;
    b.pid = 1;
    b.acronym = L"MIL";
    b.longName = L"Malfunction Indicator Lamp";
    b.onText = L"ON";
    b.offText = L"OFF";
    CWString t;
    // A value this close to zero still counts as off; anything clearly non-zero, negative ones
    // included, is on.
    b.FormatValue(5e-8, t);
    EXPECT_EQ(t, L"OFF");
    b.FormatValue(-0.5, t);
    EXPECT_EQ(t, L"ON");
    b.ResetDisplayRange();
    double lo, hi;
    b.GetDisplayRange(lo, hi);
    // The range leaves a quarter step below 0 and above 1, so both levels lie inside the chart.
    EXPECT_EQ(lo, -0.25);
    EXPECT_EQ(hi, 1.25);
    b.GetLegendText(t);
    EXPECT_EQ(t, L"Malfunction Indicator Lamp\r\nPID: $01\r\nAcronym: MIL\r\nData Type: "
                 L"Boolean\r\n0=OFF\r\n1=ON\r\n");
    ExpectRoundTrip(b);
    // The same bytes read by a float object leave the two texts unread.
    CFloatDdpInfo wrongKind;
    EXPECT_FALSE(ReadBytes(wrongKind, WriteBytes(b)));
}

TEST(DdpInfo, FloatAndIntegerLegends) {
    CFloatDdpInfo f;
    f.ddpNumber = 12;
    f.pid = 0x0C;
    f.acronym = L"RPM";
    f.longName = L"Engine Speed";
    f.defaultUnit = 7;
    f.currentUnit = 7;
    f.minimum = 0;
    f.maximum = 16383.75;
    f.precisionDigits = 2;
    CWString t;
    // The default range is printed with the object's two decimals, hence 0.00.
    f.GetLegendText(t);
    EXPECT_EQ(t, L"Engine Speed\r\nPID: $0C\r\nAcronym: RPM\r\nData Type: Float\r\nDefault UoM: "
                 L"RPM\r\nDefault Range: 0.00  16383.75\r\n");
    CIntegerDdpInfo i;
    i.ddpNumber = 25;
    i.pid = 3;
    i.acronym = L"FUELSYS1";
    i.longName = L"Fuel System 1 Status";
    i.GetLegendText(t);
    EXPECT_EQ(t, L"Fuel System 1 Status\r\nPID: $03\r\nAcronym: FUELSYS1\r\nData Type: "
                 L"Integer\r\n0=OL, 1=CL, 2=OL-Drive, 3=OL-Fault, 4=CL-Fault, 5=OK");
    CIntegerDdpInfo plain;
    plain.ddpNumber = 66;
    plain.currentUnit = 3;
    plain.GetLegendText(t);
    EXPECT_EQ(t.substr(t.size() - 5), L"count");
}

TEST(DdpInfo, OxygenSensorNames) {
    // The table numbers give a sensor index that the layout flag splits into bank and sensor.
    // Number 49 is the third from 47: with two banks of four it is B1 S3, with four banks of two
    // it is B2 S1. Number 12 is no oxygen sensor and returns its stored names. A null longName is
    // not checked.
    const struct {
        std::int32_t ddp;
        bool twoBank;
        const wchar_t *shortName, *longName;
    } cases[] = {
        {49, true, L"O2S B1 S3", L"Oxygen Sensor Output Voltage (B1-S3)"},
        {49, false, L"O2S B2 S1", L"Oxygen Sensor Output Voltage (B2-S1)"},
        {76, true, L"Eq Ratio B2 S3", L"Equivalence Ratio (lambda) (B2-S3)"},
        {76, false, L"Eq Ratio B4 S1", L"Equivalence Ratio (lambda) (B4-S1)"},
        {47, true, L"O2S B1 S1", nullptr},
        {47, false, L"O2S B1 S1", nullptr},
        {62, true, L"ST FT B2 S4", L"Short Term Fuel Trim (B2-S4)"},
        {109, false, L"O2S B4 S2", L"Oxygen Sensor Current (B4-S2)"},
        {85, true, L"WR O2S B2 S4", nullptr},
        {12, true, L"RPM", L"Engine Speed"},
    };
    for (const auto& c : cases) {
        CFloatDdpInfo d;
        d.ddpNumber = c.ddp;
        d.twoBankO2Layout = c.twoBank;
        d.shortName = L"RPM";
        d.longName = L"Engine Speed";
        CWString s, l;
        d.GetShortName(s);
        d.GetLongName(l);
        EXPECT_EQ(s, c.shortName) << c.ddp;
        if (c.longName) {
            EXPECT_EQ(l, c.longName) << c.ddp;
        }
    }
}

TEST(DdpInfo, CloneCopyAndStream) {
    CBooleanDdpInfo b;
    b.ddpNumber = 1;
    b.onText = L"ON";
    auto clone = CDdpInfo::Clone(b);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->dataType, kDdpBoolean);
    // The cast is valid because Clone creates the class that dataType names, as the line before
    // checks.
    EXPECT_EQ(static_cast<CBooleanDdpInfo&>(*clone).onText, L"ON");
    CDdpInfo odd;
    odd.dataType = 9;
    // A type outside the known kinds cannot be cloned and gives null.
    EXPECT_EQ(CDdpInfo::Clone(odd), nullptr);

    CFloatDdpInfo f;
    f.ddpNumber = 12;
    f.shortName = L"RPM";
    f.minimum = -1.5;
    f.rangeMarkB = 4;
    f.savedDisplayHigh = 99;
    ExpectRoundTrip(f);
    const Bytes bytes = WriteBytes(f);
    // Each string takes a 4-byte length plus two bytes per character with its terminator: "RPM"
    // needs 4 + 8 = 12 and an empty one 4 + 2 = 6. The sum is 139 bytes, so a member added to the
    // stream changes it and breaks older data unless a version gate covers it.
    EXPECT_EQ(bytes.size(), 4u + 12 + 6 + 6 + 4 + 1 + 6 + 6 * 8 + 8 + 3 * 8 + 5 * 4);
    ExpectEveryTruncationRefused<CFloatDdpInfo>(bytes);
}

} // namespace
