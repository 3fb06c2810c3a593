// What a data set and the controller read of a snaplist configuration. The
// snaplist configuration derives from this and brings its stream form.
#pragma once

#include <cstdint>
#include <vector>

#include "obdcore/Serializable.h"

namespace obdcontrol {

// Mode of the controller's vehicle-health configuration; snaplists carry 2.
constexpr std::int32_t kConfigModeHealth = 1;
constexpr std::int32_t kConfigModeSnaplist = 2;
// Kind of a configuration that requests trouble codes only.
constexpr std::int32_t kConfigKindTroubleCodes = 2;

class CSnaplistConfigBase : public CSerializable {
public:
    std::int32_t id = 0;
    std::int32_t kind = 0; // 1 standard live, 2 standard trouble codes, 3 user file
    CWString filePath;     // of a user file; never stored
    CWString name;
    std::int32_t mode = kConfigModeSnaplist;
    std::vector<std::int32_t> currentDataDdps;
    std::vector<std::int32_t> driveInfoDdps;
    // The health request's oxygen-sensor tests (mode $05), with their flag.
    std::vector<std::int32_t> auxiliaryIds1;
    std::int32_t auxiliaryFlag1 = 0;
    std::vector<std::int32_t> monitors;
    // The health request's vehicle information types (mode $09), with their
    // flag; a snaplist may also start on the flag alone.
    std::vector<std::int32_t> auxiliaryIds2;
    std::int32_t confirmedDtcs = 0;
    std::int32_t pendingDtcs = 0;
    std::int32_t auxiliaryFlag2 = 0;
    // Derived from the lists, never stored.
    std::vector<std::int32_t> requestDdps;
    // Set by the controller where a request asks for them; not part of the
    // stream form.
    std::int32_t specificResults = 0;
    std::vector<std::int32_t> inUseTracking;

    bool IsHealth() const { return mode == kConfigModeHealth; }
    // The health request also reads freeze frames and the on-board monitor
    // tests (mode $06); no snaplist asks for either.
    bool WantsFreezeFrames() const { return IsHealth(); }
    bool WantsMonitorTests() const { return IsHealth(); }
    bool WantsO2SensorTests() const { return auxiliaryFlag1 && !auxiliaryIds1.empty(); }
    bool WantsVehicleInfo() const { return auxiliaryFlag2 && !auxiliaryIds2.empty(); }
};

} // namespace obdcontrol
