#include "obdcore/EngineeringUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineeringUnits, Names) {
    EXPECT_EQ(GetUnitName(0), L"");
    EXPECT_EQ(GetUnitName(5), L"\u00B0C");
    EXPECT_EQ(GetUnitName(21), L"kPa");
    EXPECT_EQ(GetUnitName(44), L"g/s");
    EXPECT_EQ(GetUnitName(56), L"mg/m3");
    EXPECT_EQ(GetUnitName(57), L"");
    EXPECT_EQ(GetUnitName(-1), L"");
}

TEST(EngineeringUnits, Conversions) {
    const struct {
        double x;
        int from, to;
        double expected;
    } cases[] = {
        {100, 5, 6, 212},
        {212, 6, 5, 100},
        {10, 21, 20, 10},
        {3, 7, 7, 3},
        {1, 13, 12, 1.609347},
        {1.609347, 12, 13, 0.99999994539},
        {1, 21, 24, 0.1450377},
        {1, 25, 20, 249.08891},
        {2, 9, 8, 3.218694},
        // Mass air flow: 10 g/s is 1.3228 lb/min, and back.
        {10, 44, 45, 1.3227735731},
        {1.3227735731, 45, 44, 10},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ConvertUnits(c.x, c.from, c.to), c.expected, 1e-9) << c.from << "->" << c.to;
    }
}

} // namespace
