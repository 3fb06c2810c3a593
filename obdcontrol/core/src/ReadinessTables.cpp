#include "obdcore/ReadinessTables.h"

#include <cwctype>

namespace obdcontrol {

namespace {

struct MonitorRow {
    const wchar_t* name;
    const wchar_t* longName;
    const wchar_t* key;
    const wchar_t* acronyms;
    const wchar_t* services;
    std::int32_t completed, enabled, ready, supported;
};

// Row order is the bit order of PID $01 and PID $41.
constexpr MonitorRow kMonitors[kReadinessMonitorCount] = {
    {L"Misfire", L"Misfire Monitoring", L"MONITOR_MISFIRE", L"MIS_RDY,MIS_ENA,MIS_CMPL", L"$01/$41",
     117, 114, 5, 2},
    {L"Fuel System", L"Fuel System Monitoring", L"MONITOR_FUEL_SYSTEM",
     L"FUEL_RDY,FUEL_ENA,FUELCMPL", L"$01/$41", 118, 115, 6, 3},
    {L"Comprehensive Component", L"Comprehensive Component Monitoring", L"MONITOR_COMPREHENSIVE",
     L"CCM_RDY/CCM_ENA/CCM_CMPL", L"$01/$41", 119, 116, 7, 4},
    {L"Catalyst", L"Catalyst Monitoring", L"MONITOR_CATALYST", L"CAT_RDY,CAT_ENA,CAT_CMPL",
     L"$01/$41", 128, 120, 16, 8},
    {L"Heated Catalyst", L"Heated Catalyst Monitoring", L"MONITOR_HEATED_CATALYST",
     L"HCAT_RDY,HCAT_ENA,HCATCMPL", L"$01/$41", 129, 121, 17, 9},
    {L"Evaporative System", L"Evaporative System Monitoring", L"MONITOR_EVAP",
     L"EVAP_RDY,EVAP_ENA,EVAPCMPL", L"$01/$41", 130, 122, 18, 10},
    {L"Secondary Air System", L"Secondary Air System Monitoring", L"MONITOR_SECONDARY_AIR",
     L"AIR_RDY,AIR_ENA,AIR_CMPL", L"$01/$41", 131, 123, 19, 11},
    {L"A/C System Refrigerant", L"A/C System Refrigerant Monitoring", L"MONITOR_AC",
     L"ACRF_RDY,ACRF_ENA,ACRFCMPL", L"$01/$41", 132, 124, 20, 12},
    {L"Oxygen Sensor", L"Oxygen Sensor Monitoring", L"MONITOR_O2", L"O2S_RDY,O2S_ENA,O2S_CMPL",
     L"$01/$41", 133, 125, 21, 13},
    {L"Oxygen Sensor Heater", L"Oxygen Sensor Heater Monitoring", L"MONITOR_O2_HEATER",
     L"HTR_RDY,HTR_ENA,HTR_CMPL", L"$01/$41", 134, 126, 22, 14},
    {L"EGR System", L"EGR System Monitoring", L"MONITOR_EGR", L"EGR_RDY,EGR_ENA,EGR_CMPL",
     L"$01/$41", 135, 127, 23, 15},
};

struct InUseRow {
    const wchar_t* name;
    const wchar_t* completion;
    const wchar_t* conditions;
    int completionPosition, conditionsPosition;
};

constexpr InUseRow kInUse[kInUseRowCount] = {
    {L"OBD Monitoring Conditions Encountered Counts", L"OBDCOND", L"", 0, 0},
    {L"Ignition Counter", L"IGNCNTR", L"", 1, 1},
    {L"Catalyst Monitor Bank 1", L"CATCOMP1", L"CATCOND1", 2, 3},
    {L"Catalyst Monitor Bank 2", L"CATCOMP2", L"CATCOND2", 4, 5},
    {L"O2 Sensor Monitor Bank 1", L"O2SCOMP1", L"O2SCOND1", 6, 7},
    {L"O2 Sensor Monitor Bank 2", L"O2SCOMP2", L"O2SCOND2", 8, 9},
    {L"EGR Monitor", L"EGRCOMP", L"EGRCOND", 10, 11},
    {L"AIR Monitor", L"AIRCOMP", L"AIRCOND", 12, 13},
    {L"EVAP Monitor", L"EVAPCOMP", L"EVAPCOND", 14, 15},
    {L"Secondary O2 Sensor Monitor Bank 1", L"SO2SCOMP1", L"SO2SCOND1", 16, 17},
    {L"Secondary O2 Sensor Monitor Bank 2", L"SO2SCOMP2", L"SO2SCOND2", 18, 19},
};

constexpr const wchar_t* kTwoBank[kO2SensorPositionCount] = {
    L"$01: Bank 1 - Sensor 1", L"$02: Bank 1 - Sensor 2", L"$03: Bank 1 - Sensor 3",
    L"$04: Bank 1 - Sensor 4", L"$05: Bank 2 - Sensor 1", L"$06: Bank 2 - Sensor 2",
    L"$07: Bank 2 - Sensor 3", L"$08: Bank 2 - Sensor 4"};
constexpr const wchar_t* kFourBank[kO2SensorPositionCount] = {
    L"$01: Bank 1 - Sensor 1", L"$02: Bank 1 - Sensor 2", L"$03: Bank 2 - Sensor 1",
    L"$04: Bank 2 - Sensor 2", L"$05: Bank 3 - Sensor 1", L"$06: Bank 3 - Sensor 2",
    L"$07: Bank 4 - Sensor 1", L"$08: Bank 4 - Sensor 2"};

const MonitorRow& Monitor(int monitor) {
    return kMonitors[(monitor >= 1 && monitor < kReadinessMonitorCount) ? monitor : 0];
}

bool EqualNoCase(const CWString& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == 0;
}

} // namespace

void GetReadinessMonitorStrings(int monitor, CWString& name, CWString& longName, CWString& key,
                                CWString& acronyms, CWString& services) {
    const MonitorRow& r = Monitor(monitor);
    name = r.name;
    longName = r.longName;
    key = r.key;
    acronyms = r.acronyms;
    services = r.services;
}

bool FindReadinessMonitorByKey(CWString key, int& monitor) {
    if (key.empty()) {
        return false;
    }
    for (int i = 0; i < kReadinessMonitorCount; ++i) {
        if (EqualNoCase(key, kMonitors[i].key)) {
            monitor = i;
            return true;
        }
    }
    return false;
}

void GetReadinessMonitorDdps(int monitor, std::vector<std::int32_t>& ddps) {
    ddps.clear();
    ddps.push_back(GetMonitorCompletedDdp(monitor));
    ddps.push_back(GetMonitorEnabledDdp(monitor));
    ddps.push_back(GetMonitorReadyDdp(monitor));
    ddps.push_back(GetMonitorSupportedDdp(monitor));
}

std::int32_t GetMonitorCompletedDdp(int monitor) {
    return Monitor(monitor).completed;
}
std::int32_t GetMonitorEnabledDdp(int monitor) {
    return Monitor(monitor).enabled;
}
std::int32_t GetMonitorReadyDdp(int monitor) {
    return Monitor(monitor).ready;
}
std::int32_t GetMonitorSupportedDdp(int monitor) {
    return Monitor(monitor).supported;
}

void GetInUsePerformanceRow(int row, int& completionPosition, int& conditionsPosition,
                            CWString& name, CWString& completionAcronym,
                            CWString& conditionsAcronym) {
    const InUseRow& r = kInUse[(row >= 0 && row < kInUseRowCount) ? row : 0];
    completionPosition = r.completionPosition;
    conditionsPosition = r.conditionsPosition;
    name = r.name;
    completionAcronym = r.completion;
    conditionsAcronym = r.conditions;
}

std::uint8_t O2SensorLocationMask(int position) {
    return (position >= 0 && position < kO2SensorPositionCount)
               ? static_cast<std::uint8_t>(1u << position)
               : 0;
}

int O2SensorLocationIndex(std::uint32_t mask) {
    for (int i = 0; i < kO2SensorPositionCount; ++i) {
        if ((mask & 0xFF) == (1u << i)) {
            return i;
        }
    }
    return 0;
}

bool IsO2SensorLocationPresent(std::uint32_t masks, int position) {
    return (masks & O2SensorLocationMask(position)) != 0;
}

void FillO2SensorLocationMasks(std::vector<std::uint8_t>& masks) {
    masks.clear();
    for (int i = 0; i < kO2SensorPositionCount; ++i) {
        masks.push_back(O2SensorLocationMask(i));
    }
}

void GetO2SensorLocationText(bool twoBankLayout, int position, CWString& text) {
    if (position < 0 || position >= kO2SensorPositionCount) {
        text.clear();
        return;
    }
    text = twoBankLayout ? kTwoBank[position] : kFourBank[position];
}

} // namespace obdcontrol
