// What a data set reads of the configuration that requests its data. The
// snaplist configuration derives from this and brings its own stream layout.
#pragma once

#include <cstdint>
#include <vector>

#include "obdcore/Serializable.h"

class CSnaplistConfigBase : public CSerializable {
public:
    std::int32_t id = 0;
    std::int32_t kind = 1;     // 1 data snaplist, 2 trouble codes only
    std::int32_t viewKind = 2; // 1 vehicle health, 2 snaplist
    CWString name;
    std::int32_t confirmedDtcs = 0;
    std::int32_t pendingDtcs = 0;
    std::int32_t freezeFrames = 0;
    std::int32_t specificResults = 0;
    std::vector<std::int32_t> currentDataDdps;
    std::vector<std::int32_t> driveInfoDdps;
    std::vector<std::int32_t> o2SensorTests;
    std::vector<std::int32_t> readinessMonitors;
    std::vector<std::int32_t> inUseTracking;
    std::vector<std::int32_t> requestedDdps;
};
