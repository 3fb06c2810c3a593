// The readiness monitors, in-use performance tracking rows and oxygen-sensor
// positions of OBD-II, as constant tables with pure lookups.
#pragma once

#include <cstdint>
#include <vector>

#include "obdshared/CWString.h"

namespace obdcontrol {

constexpr int kReadinessMonitorCount = 11;
constexpr int kInUseRowCount = 11;
constexpr int kO2SensorPositionCount = 8;

// Indexes outside 0..10 give the misfire row (0), as the DDP lookups do.
void GetReadinessMonitorStrings(int monitor, CWString& name, CWString& longName, CWString& key,
                                CWString& acronyms, CWString& services);
// Case-insensitive; leaves `monitor` alone when no key matches.
bool FindReadinessMonitorByKey(CWString key, int& monitor);
// Completed, enabled, ready, supported.
void GetReadinessMonitorDdps(int monitor, std::vector<std::int32_t>& ddps);
std::int32_t GetMonitorCompletedDdp(int monitor);
std::int32_t GetMonitorEnabledDdp(int monitor);
std::int32_t GetMonitorReadyDdp(int monitor);
std::int32_t GetMonitorSupportedDdp(int monitor);

// Rows outside 0..10 give row 0.
void GetInUsePerformanceRow(int row, int& completionPosition, int& conditionsPosition,
                            CWString& name, CWString& completionAcronym,
                            CWString& conditionsAcronym);

// Positions outside 0..7 give mask 0.
std::uint8_t O2SensorLocationMask(int position);
// The position whose mask equals the low byte; 0 when none does.
int O2SensorLocationIndex(std::uint32_t mask);
bool IsO2SensorLocationPresent(std::uint32_t masks, int position);
void FillO2SensorLocationMasks(std::vector<std::uint8_t>& masks);
// Positions outside 0..7 give the empty text.
void GetO2SensorLocationText(bool twoBankLayout, int position, CWString& text);

} // namespace obdcontrol
