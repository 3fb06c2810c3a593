/*
 * Pins the fixed tables behind the readiness monitors, the in-use counters and the oxygen sensor
 * positions by comparing lookups with rows written out here. Indexes outside a table are part of
 * the contract: monitors and in-use rows fall back to row 0, while sensor positions give a zero
 * mask or an empty text. Several outputs start with stale contents, so a function that appends or
 * leaves them alone is caught.
 */
#include "obdcore/ReadinessTables.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

// The long name is expected to be the short name plus a suffix, and the service text is the same
// for each row, so the table leaves both out.
TEST(ReadinessMonitors, EveryRowAndItsDdps) {
    const struct {
        int monitor;
        const wchar_t *name, *key;
        std::vector<std::int32_t> ddps; // completed, enabled, ready, supported
    } rows[] = {
        {0, L"Misfire", L"MONITOR_MISFIRE", {117, 114, 5, 2}},
        {1, L"Fuel System", L"MONITOR_FUEL_SYSTEM", {118, 115, 6, 3}},
        {2, L"Comprehensive Component", L"MONITOR_COMPREHENSIVE", {119, 116, 7, 4}},
        {3, L"Catalyst", L"MONITOR_CATALYST", {128, 120, 16, 8}},
        {4, L"Heated Catalyst", L"MONITOR_HEATED_CATALYST", {129, 121, 17, 9}},
        {5, L"Evaporative System", L"MONITOR_EVAP", {130, 122, 18, 10}},
        {6, L"Secondary Air System", L"MONITOR_SECONDARY_AIR", {131, 123, 19, 11}},
        {7, L"A/C System Refrigerant", L"MONITOR_AC", {132, 124, 20, 12}},
        {8, L"Oxygen Sensor", L"MONITOR_O2", {133, 125, 21, 13}},
        {9, L"Oxygen Sensor Heater", L"MONITOR_O2_HEATER", {134, 126, 22, 14}},
        {10, L"EGR System", L"MONITOR_EGR", {135, 127, 23, 15}},
        // Outside the table: the misfire row.
        {11, L"Misfire", L"MONITOR_MISFIRE", {117, 114, 5, 2}},
        {-1, L"Misfire", L"MONITOR_MISFIRE", {117, 114, 5, 2}},
    };
    for (const auto& r : rows) {
        CWString name, longName, key, acronyms, services;
        GetReadinessMonitorStrings(r.monitor, name, longName, key, acronyms, services);
        EXPECT_EQ(name, r.name) << r.monitor;
        EXPECT_EQ(key, r.key) << r.monitor;
        EXPECT_EQ(longName, CWString(r.name) + L" Monitoring") << r.monitor;
        EXPECT_EQ(services, L"$01/$41");
        // Two leftover entries make sure the list is replaced and not extended.
        std::vector<std::int32_t> ddps{99, 98};
        GetReadinessMonitorDdps(r.monitor, ddps);
        EXPECT_EQ(ddps, r.ddps) << r.monitor;
        // The single-value lookups must agree with the list: index 3 is the supported DDP and
        // index 2 the ready one.
        EXPECT_EQ(GetMonitorSupportedDdp(r.monitor), r.ddps[3]);
        EXPECT_EQ(GetMonitorReadyDdp(r.monitor), r.ddps[2]);
    }
    CWString n, l, k, a, s;
    // The loop does not compare the acronyms, so one row is checked here.
    GetReadinessMonitorStrings(2, n, l, k, a, s);
    EXPECT_EQ(a, L"CCM_RDY/CCM_ENA/CCM_CMPL");
}

// Keys match without regard to case, but only as a whole: a trailing space, an empty key and a
// mere prefix all fail. A failed search leaves the index as it was, which the value -7 makes
// visible.
TEST(ReadinessMonitors, FindByKey) {
    int index = -7;
    EXPECT_TRUE(FindReadinessMonitorByKey(L"monitor_evap", index));
    EXPECT_EQ(index, 5);
    index = -7;
    EXPECT_FALSE(FindReadinessMonitorByKey(L"MONITOR_EVAP ", index));
    EXPECT_FALSE(FindReadinessMonitorByKey(L"", index));
    EXPECT_FALSE(FindReadinessMonitorByKey(L"MONITOR_EV", index));
    EXPECT_EQ(index, -7);
    EXPECT_TRUE(FindReadinessMonitorByKey(L"Monitor_EGR", index));
    EXPECT_EQ(index, 10);
    EXPECT_TRUE(FindReadinessMonitorByKey(L"MONITOR_MISFIRE", index));
    EXPECT_EQ(index, 0);
}

// From row 2 on, completion is 2 * (row - 1) and conditions the next index: row 6 gives 10 and 11,
// row 10 gives 18 and 19. Rows 0 and 1 have a single counter, so both indexes are equal and the
// second acronym is empty.
TEST(InUseTracking, Rows) {
    const struct {
        int row, completion, conditions;
        const wchar_t *name, *compAcr, *condAcr;
    } rows[] = {
        {0, 0, 0, L"OBD Monitoring Conditions Encountered Counts", L"OBDCOND", L""},
        {1, 1, 1, L"Ignition Counter", L"IGNCNTR", L""},
        {2, 2, 3, L"Catalyst Monitor Bank 1", L"CATCOMP1", L"CATCOND1"},
        {6, 10, 11, L"EGR Monitor", L"EGRCOMP", L"EGRCOND"},
        {10, 18, 19, L"Secondary O2 Sensor Monitor Bank 2", L"SO2SCOMP2", L"SO2SCOND2"},
        // Outside the table: row 0.
        {-1, 0, 0, L"OBD Monitoring Conditions Encountered Counts", L"OBDCOND", L""},
        {11, 0, 0, L"OBD Monitoring Conditions Encountered Counts", L"OBDCOND", L""},
    };
    for (const auto& r : rows) {
        int comp = -1, cond = -1;
        // The stale text must be cleared for rows without a condition acronym.
        CWString name, a, b(L"stale");
        GetInUsePerformanceRow(r.row, comp, cond, name, a, b);
        EXPECT_EQ(comp, r.completion);
        EXPECT_EQ(cond, r.conditions);
        EXPECT_EQ(name, r.name);
        EXPECT_EQ(a, r.compAcr);
        EXPECT_EQ(b, r.condAcr);
    }
}

TEST(O2SensorPositions, MasksIndexesAndTexts) {
    // The index is that of the lowest set bit: 0x03 gives 0 and 0x140, with bits 6 and 8, gives 6.
    // An empty mask gives 0 as well, so 0 alone does not show that a sensor exists.
    const struct {
        std::uint32_t mask;
        int index;
    } masks[] = {{0x01, 0}, {0x20, 5}, {0x80, 7}, {0x03, 0}, {0x00, 0}, {0x140, 6}};
    for (const auto& m : masks) {
        EXPECT_EQ(O2SensorLocationIndex(m.mask), m.index) << m.mask;
    }
    std::vector<std::uint8_t> all{9};
    FillO2SensorLocationMasks(all);
    EXPECT_EQ(all, (std::vector<std::uint8_t>{1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(O2SensorLocationMask(7), 128);
    // Negative and too large positions name no sensor.
    EXPECT_EQ(O2SensorLocationMask(-1), 0);
    EXPECT_EQ(O2SensorLocationMask(8), 0);
    EXPECT_FALSE(IsO2SensorLocationPresent(0xFF, -1));
    CWString none(L"stale");
    GetO2SensorLocationText(true, -1, none);
    EXPECT_EQ(none, L"");
    // 0x21 has bits 0 and 5 set, so position 5 is present and 4 is not.
    EXPECT_TRUE(IsO2SensorLocationPresent(0x21, 5));
    EXPECT_FALSE(IsO2SensorLocationPresent(0x21, 4));

    // The flag picks two banks of four sensors or four banks of two. Position 7 is 7 / 4 + 1 =
    // bank 2, sensor 7 % 4 + 1 = 4 in the first case, and 7 / 2 + 1 = bank 4, sensor 7 % 2 + 1 = 2
    // in the second. The number in front is the position plus one.
    const struct {
        int position;
        const wchar_t *two, *four;
    } texts[] = {
        {0, L"$01: Bank 1 - Sensor 1", L"$01: Bank 1 - Sensor 1"},
        {2, L"$03: Bank 1 - Sensor 3", L"$03: Bank 2 - Sensor 1"},
        {7, L"$08: Bank 2 - Sensor 4", L"$08: Bank 4 - Sensor 2"},
    };
    for (const auto& t : texts) {
        CWString a, b;
        GetO2SensorLocationText(true, t.position, a);
        GetO2SensorLocationText(false, t.position, b);
        EXPECT_EQ(a, t.two);
        EXPECT_EQ(b, t.four);
    }
}

} // namespace
