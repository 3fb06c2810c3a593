/*
 * Checks the names of the unit codes, the conversions between codes and the tables that give a DDP
 * its units. Names and conversions are tested without building any table, whereas the tests that
 * look up a DDP call BuildUnitTables first. Unit lists are arrays of codes ended by 0, so a 0
 * closes a list and, as a default unit, means that none is set. The expected numbers are written
 * out here instead of being computed by the code under test.
 */
#include "obdcore/EngineeringUnits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace obdcontrol;

namespace {

TEST(EngineeringUnits, Names) {
    // Code 0 has an empty name of its own, and the codes just outside the range, -1 and 57, give
    // an empty name as well.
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
        // The tolerance is absolute: it absorbs rounding in the products but still tells
        // 0.99999994539 from 1, which differ by about 5e-8.
        EXPECT_NEAR(ConvertUnits(c.x, c.from, c.to), c.expected, 1e-9) << c.from << "->" << c.to;
    }
}

TEST(EngineeringUnits, EveryNameOfTheVocabulary) {
    // 57 strings are listed, for codes 0 to 56, and the position is the code: a name put in the
    // middle would shift all later ones.
    const wchar_t* expected[kUnitCount] = {
        L"",          L"DTC",      L"enumeration", L"count",  L"%",      L"\u00B0C", L"\u00B0F",
        L"RPM",       L"km",       L"miles",       L"inches", L"mm",     L"Km/h",    L"MPH",
        L"deg",       L"us",       L"sec",         L"min",    L"hrs",    L"ratio",   L"Pa",
        L"kPa",       L"mmHg",     L"inHg",        L"PSI",    L"inH2O",  L"A",       L"mA",
        L"V",         L"mV",       L"Ohms",        L"kOhms",  L"mOhms",  L"lambda",  L"A/F Ratio",
        L"Hz",        L"KHz",      L"MHz",         L"V/ms",   L"mV/s",   L"Pa/s",    L"kPa/sec",
        L"inH2O/sec", L"Kg/hr",    L"g/s",         L"lb/min", L"lb/sec", L"g/cyl",   L"mg/stroke",
        L"L",         L"switches", L"L/h",         L"Nm",     L"g",      L"mm2",     L"ppm",
        L"mg/m3",
    };
    for (int unit = 0; unit < kUnitCount; ++unit) {
        EXPECT_EQ(GetUnitName(unit), expected[unit]) << unit;
    }
}

TEST(EngineeringUnits, ConversionsUseEachDirectionsOwnConstantExactly) {
    // Exact equality: the factors are the listed doubles, not reciprocals.
    EXPECT_EQ(ConvertUnits(1, 13, 12), 1.609347);
    EXPECT_EQ(ConvertUnits(1, 12, 13), 0.62137);
    // 1.609347 * 0.62137 is 0.99999994539, so converting there and back doesn't return the
    // starting value.
    EXPECT_EQ(ConvertUnits(1.609347, 12, 13), 1.609347 * 0.62137);
    EXPECT_NE(ConvertUnits(1.609347, 12, 13), 1.0);
    EXPECT_EQ(ConvertUnits(1, 21, 23), 0.2953);
    EXPECT_EQ(ConvertUnits(1, 23, 21), 3.386388);
    EXPECT_EQ(ConvertUnits(1, 24, 22), 5.1715132);
    // No rule, no chaining: Pa to kPa, kPa to Pa, mmHg to inH2O stay as given.
    EXPECT_EQ(ConvertUnits(10, 21, 20), 10);
    EXPECT_EQ(ConvertUnits(10, 20, 21), 10);
    EXPECT_EQ(ConvertUnits(10, 22, 25), 10);
    // -40 is the same on both temperature scales, so the factor and the offset have to cancel out:
    // -40 * 1.8 + 32 = -40.
    EXPECT_EQ(ConvertUnits(-40, 5, 6), -40);
}

struct UnitRowCase {
    int ddp;
    std::int32_t metric, english;
    std::vector<std::int32_t> alternatives; // empty: no list
};

TEST(EngineeringUnits, PerDdpTablesAfterBuilding) {
    BuildUnitTables();
    const UnitRowCase cases[] = {
        {28, 5, 6, {5, 6}},     {37, 21, 24, {21, 24}}, {38, 21, 23, {21, 23}},
        {40, 12, 13, {12, 13}}, {42, 5, 6, {5, 6}},     {43, 44, 45, {44, 45}},
        {68, 21, 24, {21, 24}}, {69, 21, 24, {21, 24}}, {92, 20, 25, {20, 25}},
        {110, 5, 6, {5, 6}},    {113, 5, 6, {5, 6}},    {156, 21, 25, {21, 25}},
        {157, 0, 0, {20, 25}},  {194, 5, 6, {5, 6}},    {224, 21, 23, {21, 23}},
        {245, 5, 6, {5, 6}},    {264, 5, 6, {5, 6}},    {306, 21, 24, {21, 24}},
        {316, 8, 9, {8, 9}},    {0, 0, 0, {}},          {27, 0, 0, {}},
        {29, 0, 0, {}},         {114, 0, 0, {}},        {244, 0, 0, {}},
        {317, 0, 0, {}},        {351, 0, 0, {}},        {352, 0, 0, {}},
        {-1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMetricUnit(c.ddp), c.metric) << c.ddp;
        EXPECT_EQ(GetEnglishUnit(c.ddp), c.english) << c.ddp;
        const std::int32_t* list = GetAlternativeUnits(c.ddp);
        if (c.alternatives.empty()) {
            EXPECT_EQ(list, nullptr) << c.ddp;
            continue;
        }
        // Must stop the test on null, since the loop below reads through the pointer.
        ASSERT_NE(list, nullptr) << c.ddp;
        std::vector<std::int32_t> read;
        for (const std::int32_t* p = list; *p; ++p) {
            read.push_back(*p);
        }
        EXPECT_EQ(read, c.alternatives) << c.ddp;
    }
}

TEST(EngineeringUnits, EveryDdpOutsideTheRowsHasNothing) {
    BuildUnitTables();
    int withList = 0;
    for (int ddp = 0; ddp < 352; ++ddp) {
        const std::int32_t* list = GetAlternativeUnits(ddp);
        if (!list) {
            EXPECT_EQ(GetMetricUnit(ddp), 0) << ddp;
            EXPECT_EQ(GetEnglishUnit(ddp), 0) << ddp;
            continue;
        }
        ++withList;
        // Two codes and the end; the defaults are those two where set.
        EXPECT_NE(list[0], 0);
        EXPECT_NE(list[1], 0);
        EXPECT_EQ(list[2], 0);
        // DDP 157 has the list 20, 25 while both its defaults are 0, so comparing them would fail.
        if (ddp != 157) {
            EXPECT_EQ(list[0], GetMetricUnit(ddp)) << ddp;
            EXPECT_EQ(list[1], GetEnglishUnit(ddp)) << ddp;
        }
    }
    // The rows name 90 DDPs.
    EXPECT_EQ(withList, 90);
}

TEST(EngineeringUnits, BuildingAgainGivesTheSameContent) {
    BuildUnitTables();
    // The pointer is kept across the second build and read afterwards, so a list handed out
    // earlier has to stay readable, with the same codes, when the tables are built again.
    const std::int32_t* before = GetAlternativeUnits(40);
    BuildUnitTables();
    EXPECT_EQ(GetMetricUnit(40), 12);
    ASSERT_NE(GetAlternativeUnits(40), nullptr);
    EXPECT_TRUE(SameUnitList(before, GetAlternativeUnits(40)));
}

TEST(EngineeringUnits, SameUnitList) {
    const std::int32_t kpaPsi[] = {21, 24, 0};
    const std::int32_t kpaPsiAgain[] = {21, 24, 0};
    const std::int32_t kpaInHg[] = {21, 23, 0};
    const std::int32_t kpaOnly[] = {21, 0};
    EXPECT_TRUE(SameUnitList(nullptr, nullptr));
    EXPECT_FALSE(SameUnitList(kpaPsi, nullptr));
    EXPECT_FALSE(SameUnitList(nullptr, kpaPsi));
    EXPECT_TRUE(SameUnitList(kpaPsi, kpaPsiAgain));
    EXPECT_FALSE(SameUnitList(kpaPsi, kpaInHg));
    EXPECT_FALSE(SameUnitList(kpaPsi, kpaOnly));
    // The shorter list ends at 0 where the other has 24; trying both orders catches a comparison
    // that stops as soon as one side ends.
    EXPECT_FALSE(SameUnitList(kpaOnly, kpaPsi));
    BuildUnitTables();
    // DDPs 37 and 166 both have 21, 24: the codes count, whichever DDP the list belongs to.
    EXPECT_TRUE(SameUnitList(GetAlternativeUnits(37), GetAlternativeUnits(166)));
    EXPECT_FALSE(SameUnitList(GetAlternativeUnits(37), GetAlternativeUnits(38)));
}

} // namespace
