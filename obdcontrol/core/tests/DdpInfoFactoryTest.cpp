/*
 * Checks that the factory builds the right kind of info object for a table number and fills in its
 * names, units, range and texts. The shared value texts are loaded first, then a few entries are
 * looked at closely and the whole number range is walked.
 */
#include "obdcore/DdpInfoFactory.h"
#include "obdcore/ValueTexts.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

TEST(DdpInfoFactory, FilledFromTheTable) {
    LoadSharedValueTexts();
    auto ect = CreateDdpInfoFromTable(28, true);
    ASSERT_NE(ect, nullptr);
    EXPECT_EQ(ect->dataType, kDdpFloat);
    EXPECT_EQ(ect->longName, L"Engine Coolant Temperature");
    EXPECT_EQ(ect->acronym, L"ECT");
    EXPECT_EQ(ect->pid, 0x05);
    EXPECT_EQ(ect->defaultUnit, 6);
    EXPECT_EQ(ect->currentUnit, 0); // until the display range is reset
    ect->ResetDisplayRange();
    EXPECT_EQ(ect->currentUnit, 6);
    double lo, hi;
    ect->GetDisplayRange(lo, hi);
    // Unit 6 is Fahrenheit: -40 is the same in both scales, and 215 °C gives 215 * 9 / 5 + 32 =
    // 419.
    EXPECT_EQ(lo, -40.0);
    EXPECT_EQ(hi, 419.0);

    auto mil = CreateDdpInfoFromTable(1, true);
    ASSERT_NE(mil, nullptr);
    CWString text;
    double value = 0;
    mil->RawToValueAndText(1, value, &text);
    EXPECT_EQ(text, L"ON");
    mil->GetLegendText(text);
    // The two value lines with their line ends are 7 + 6 = 13 characters long.
    EXPECT_EQ(text.substr(text.size() - 13), L"0=OFF\r\n1=ON\r\n");

    auto fuel = CreateDdpInfoFromTable(25, true);
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(fuel->dataType, kDdpInteger);
    fuel->RawToValueAndText(2, value, &text);
    EXPECT_EQ(text, L"CL");

    auto o2 = CreateDdpInfoFromTable(49, false);
    ASSERT_NE(o2, nullptr);
    o2->GetShortName(text);
    EXPECT_EQ(text, L"O2S B2 S1");

    EXPECT_EQ(CreateDdpInfoFromTable(-1, true), nullptr);
    EXPECT_EQ(CreateDdpInfoFromTable(352, true), nullptr);
    // Valid numbers are 0 to 351, without gaps.
    for (std::int32_t ddp = 0; ddp < 352; ++ddp) {
        EXPECT_NE(CreateDdpInfoFromTable(ddp, true), nullptr) << ddp;
    }
}

} // namespace
