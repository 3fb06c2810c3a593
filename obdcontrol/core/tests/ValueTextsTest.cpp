/*
 * Checks the texts and numbers shown for diagnostic data items, starting from the raw 32-bit words
 * a data set holds or from values already converted. Set-based tests fill a CCurrentDataSet and
 * format one item through its information object, which covers missing and unavailable items as
 * well. The coded-item tests drive CIntegerDdpInfo directly, where the item number alone selects
 * the coding. The last test covers the comparison codes, which depend on the type of the
 * information object.
 */
#include "obdcore/ValueTexts.h"

#include "StreamTestUtil.h"

using namespace obdcontrol;

namespace {

class ValueTexts : public testing::Test {
protected:
    // The shared texts are loaded once, before the first test of this suite, and the tests below
    // rely on them.
    static void SetUpTestSuite() { LoadSharedValueTexts(); }
};

// The data set takes every value as a 32-bit word, so a float goes in as its bit pattern. Copying
// with memcpy keeps this defined, which a pointer cast would not.
std::uint32_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

CBooleanDdpInfo Boolean() {
    CBooleanDdpInfo b;
    b.onText = L"YES";
    b.offText = L"NO";
    return b;
}

// An item's own value is not enough for some numbers: 5 holds 1 but reads "N/A" with item 2 at 0,
// and 117 alone in the set counts as not found. For the on text any non-zero word will do, as 5
// does for item 12.
TEST_F(ValueTexts, MonitorAvailabilityRules) {
    const CBooleanDdpInfo info = Boolean();
    const struct {
        std::vector<std::pair<int, std::uint32_t>> values;
        std::int32_t ddp;
        bool found;
        const wchar_t* text;
    } cases[] = {
        {{{2, 0}, {5, 1}}, 5, true, L"N/A"},     {{{117, 1}}, 117, false, L"<No Value>"},
        {{{8, 1}, {128, 1}}, 128, true, L"YES"}, {{{8, 1}, {128, 0}}, 128, true, L"NO"},
        {{{8, 1}}, 128, false, L"<No Value>"},   {{{15, 5}, {135, 0}}, 135, true, L"NO"},
        {{{12, 5}}, 12, true, L"YES"},
    };
    for (const auto& c : cases) {
        CCurrentDataSet set(8);
        for (auto [id, v] : c.values) {
            set.Add(id, v);
        }
        // Starting from the opposite of the expected result makes sure the function really writes
        // the flag.
        bool found = !c.found;
        std::uint32_t raw = 0;
        CWString text;
        double value = -1;
        FormatItemValueText(c.ddp, &set, info, found, raw, &text, value);
        EXPECT_EQ(found, c.found) << c.ddp;
        EXPECT_EQ(text, c.text) << c.ddp;
        double numeric = -1;
        GetItemNumericValue(c.ddp, &set, info, found, numeric);
        EXPECT_EQ(found, c.found);
    }
    bool found = true;
    std::uint32_t raw = 0;
    CWString text;
    double value = 5;
    // A null set is allowed and means no value: the flag and the number are reset, and raw becomes
    // the marker 0x80000000.
    FormatItemValueText(12, nullptr, info, found, raw, &text, value);
    EXPECT_FALSE(found);
    EXPECT_EQ(raw, 0x80000000u);
    EXPECT_EQ(text, L"<No Value>");
    EXPECT_EQ(value, 0);
}

TEST_F(ValueTexts, FuelTrimNotUsed) {
    CFloatDdpInfo info;
    info.ddpNumber = 55;
    info.precisionDigits = 1;
    // Both values would show as "99.2" with one decimal, so "<Not Used>" has to be decided from
    // the unrounded value. 99.21875 is 99 + 7/32, which a float holds exactly.
    for (auto [f, text] : {std::pair{99.21875f, L"<Not Used>"}, std::pair{99.2f, L"99.2"}}) {
        CCurrentDataSet set(1);
        set.Add(55, FloatBits(f));
        bool found = false;
        std::uint32_t raw = 0;
        CWString t;
        double v = -1;
        FormatItemValueText(55, &set, info, found, raw, &t, v);
        EXPECT_TRUE(found);
        EXPECT_EQ(t, text);
    }
}

// The value is often not the raw word. Item 25 maps a single set bit to its position, so 8 gives
// 4, while two bits (3) are invalid and bits above the low byte are ignored (0x101 gives 1). Item
// 46 counts the set bits and lists their names: 0x11 gives 2. Item 147 splits minutes: 125 = 2 *
// 60 + 5.
TEST_F(ValueTexts, CodedRawValues) {
    const struct {
        std::int32_t ddp;
        std::uint32_t raw;
        double value;
        const wchar_t* text;
    } cases[] = {
        {24, 0x10133, 0x0133, L"P0133"},
        {24, 0, 0, L"No DTC"},
        {25, 0, 0, L"<Not Used>"},
        {25, 1, 1, L"OL"},
        {26, 2, 2, L"CL"},
        {25, 4, 3, L"OL-Drive"},
        {25, 8, 4, L"OL-Fault"},
        {25, 16, 5, L"CL-Fault"},
        {25, 3, 0, L"<Invalid>"},
        {25, 0x101, 1, L"OL"},
        {45, 0, 3, L"<Invalid>"},
        {45, 9, 0, L"UPSTRM"},
        {45, 2, 1, L"DNSTRM"},
        {45, 4, 2, L"ATM/OFF"},
        {46, 0x11, 2, L"B1-S1,B2-S1"},
        {46, 0, 0, L""},
        {64, 0xFF, 8, L"B1-S1,B1-S2,B2-S1,B2-S2,B3-S1,B3-S2,B4-S1,B4-S2"},
        {63, 1, 1, L"OBD II"},
        {63, 13, 13, L"JOBD, EOBD and OBD II"},
        {63, 14, 14, L"<Invalid>"},
        {147, 125, 125, L"2 hrs, 5 min"},
        {148, 0, 0, L"0 hrs, 0 min"},
        {154, 1, 1, L"Gasoline/Petrol"},
        {154, 8, 8, L"Battery"},
        {154, 9, 9, L"Bi-Fuel - Gasoline"},
        {154, 15, 15, L"Bi-Fuel - Battery"},
        {154, 16, 16, L"<Invalid>"},
        {172, 14, 14, L"EURO IV B1"},
        {172, 15, 15, L"EURO V B2"},
        {172, 16, 16, L"EURO C"},
        {172, 17, 17, L"<Invalid>"},
        {229, 3, 3, L"FAULT"},
        {236, 0, 0, L"<Invalid>"},
        {307, 4, 4, L"Consump Deviation"},
        {311, 8, 8, L"NOx Level"},
        {309, 3, 3, L"Inactive"},
    };
    for (const auto& c : cases) {
        CIntegerDdpInfo info;
        info.ddpNumber = c.ddp;
        double value = -1;
        CWString text(L"stale");
        info.RawToValueAndText(c.raw, value, &text);
        EXPECT_EQ(value, c.value) << c.ddp << " " << c.raw;
        EXPECT_EQ(text, c.text) << c.ddp << " " << c.raw;
    }
}

// Values here need not be whole, and halves round up: 4.5 reads as code 5. Item 25 checks the
// range before rounding, since 5.01 is invalid although it would round to 5. Item 24 shows four
// hex digits without the letter: 307 is 0x133, hence "0133".
TEST_F(ValueTexts, CodedValueTextsUnitsAndLegends) {
    const struct {
        std::int32_t ddp;
        double value;
        const wchar_t* text;
    } cases[] = {
        {25, 4, L"OL-Fault"},       {25, 4.5, L"CL-Fault"},  {25, 5.01, L"<Invalid>"},
        {25, 0.005, L"<Not Used>"}, {45, 2.5, L"<Invalid>"}, {45, 0.5, L"DNSTRM"},
        {24, 307.0, L"0133"},       {46, 2.5, L"3"},         {147, 125.2, L"2 hrs, 5 min"},
    };
    for (const auto& c : cases) {
        CIntegerDdpInfo info;
        info.ddpNumber = c.ddp;
        CWString text;
        info.FormatValue(c.value, text);
        EXPECT_EQ(text, c.text) << c.ddp << " " << c.value;
    }
    CIntegerDdpInfo i147;
    i147.ddpNumber = 147;
    CWString unit;
    i147.GetUnitText(unit);
    EXPECT_EQ(unit, L"hrs,min");
    CIntegerDdpInfo i63;
    i63.ddpNumber = 63;
    i63.currentUnit = 3;
    // The coded item has no unit text even though a unit number is set, and the text left over
    // from item 147 must be cleared.
    i63.GetUnitText(unit);
    EXPECT_EQ(unit, L"");
    CWString legend;
    CodedLegendText(45, legend);
    EXPECT_EQ(legend, L"0=UPSTRM, 1=DNSTRM, 2=ATM/OFF, 3=<Invalid>");
    CodedLegendText(24, legend);
    EXPECT_EQ(legend, L"Bxxx Cxxx Pxxx Uxxx");
    double lo, hi;
    EXPECT_TRUE(CodedDisplayRange(45, lo, hi));
    // The range ends half a step above the last code, 3.
    EXPECT_EQ(hi, 3.5);
    EXPECT_FALSE(CodedDisplayRange(46, lo, hi));
}

// The results are 1 for equal, 2 when the second value is larger, 3 when the first is, and 4 when
// no comparison is possible. With the default tolerance on a range of 0 to 100, a difference of
// 1.9 still counts as equal and 2 does not.
TEST_F(ValueTexts, Comparison) {
    CFloatDdpInfo f;
    f.minimum = 0;
    f.maximum = 100;
    EXPECT_EQ(CompareDdpValues(f, 50, 51.9), 1);
    EXPECT_EQ(CompareDdpValues(f, 50, 52), 2);
    EXPECT_EQ(CompareDdpValues(f, 52, 50), 3);
    // The smallest normal double and anything tinier but non-zero mean no value, while an exact 0
    // is a real reading.
    EXPECT_EQ(CompareDdpValues(f, 2.2250738585072014e-308, 50), 4);
    EXPECT_EQ(CompareDdpValues(f, 50, 1e-310), 4);
    EXPECT_EQ(CompareDdpValues(f, 0, 0), 1);
    f.tolerance = 0.5;
    EXPECT_EQ(CompareDdpValues(f, 50, 50.6), 2);
    CIntegerDdpInfo i;
    EXPECT_EQ(CompareDdpValues(i, 3, 3), 1);
    EXPECT_EQ(CompareDdpValues(i, 4, 3), 3);
    EXPECT_EQ(CompareDdpValues(i, 2, 3), 2);
    CBooleanDdpInfo b;
    // Booleans have no order, so a difference in either direction gives 3.
    EXPECT_EQ(CompareDdpValues(b, 0, 1), 3);
    EXPECT_EQ(CompareDdpValues(b, 1, 0), 3);
    CDdpInfo base;
    EXPECT_EQ(CompareDdpValues(base, 1, 1), 4);
}

} // namespace
