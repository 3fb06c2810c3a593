/*
 * Streams a snaplist configuration and builds the fixed vehicle-health one, whose list of
 * requested DDPs is merged from its current-data and drive-info lists.
 */
#include "HealthConfig.h"

#include <algorithm>

#include "obdcore/ReadinessTables.h"

// The same statements load and save, so their order is the stream layout: moving, adding or
// dropping a field makes streams written before unreadable. The version is not consulted.
void CSnaplistConfig::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoI32(s, loading, id);
    IoI32(s, loading, kind);
    IoI32(s, loading, viewKind);
    IoString(s, loading, name);
    for (std::int32_t* f :
         {&confirmedDtcs, &pendingDtcs, &freezeFrames, &specificResults, &obdMonitorTests}) {
        IoI32(s, loading, *f);
    }
    for (auto* list : {&currentDataDdps, &driveInfoDdps, &o2SensorTests, &readinessMonitors,
                       &inUseTracking, &vehicleInfoTypes, &requestedDdps}) {
        IoI32List(s, loading, *list);
    }
}

namespace {

// Keeps the order of first appearance: 63 added to {0, 63} changes nothing, 5 gives {0, 63, 5}.
void AppendOnce(std::vector<std::int32_t>& list, std::int32_t ddp) {
    if (std::find(list.begin(), list.end(), ddp) == list.end())
        list.push_back(ddp);
}

} // namespace

std::unique_ptr<CSnaplistConfig> BuildHealthConfiguration() {
    auto config = std::make_unique<CSnaplistConfig>();
    config->id = 1000;
    config->kind = 1;
    config->viewKind = 1;
    config->currentDataDdps = {0, 63, 172, 46, 64};
    for (int monitor = 0; monitor < kReadinessMonitorCount; ++monitor) {
        config->readinessMonitors.push_back(monitor);
        std::vector<std::int32_t> ddps;
        GetReadinessMonitorDdps(monitor, ddps);
        // Monitors may share DDPs with each other or with the base list, hence the check for
        // duplicates.
        for (std::int32_t ddp : ddps)
            AppendOnce(config->currentDataDdps, ddp);
    }
    AppendOnce(config->currentDataDdps, 0);
    config->driveInfoDdps = {1, 67, 147, 66, 90, 91, 148};
    for (int i = 0; i <= 9; ++i)
        config->o2SensorTests.push_back(i);
    for (int i = 0; i <= 10; ++i)
        config->vehicleInfoTypes.push_back(i);
    config->confirmedDtcs = config->pendingDtcs = config->freezeFrames = 1;
    config->obdMonitorTests = 1;
    // Has to follow the filling of both lists. Current data come first, and a drive-info DDP
    // already among them keeps its earlier place.
    for (std::int32_t ddp : config->currentDataDdps)
        AppendOnce(config->requestedDdps, ddp);
    for (std::int32_t ddp : config->driveInfoDdps)
        AppendOnce(config->requestedDdps, ddp);
    return config;
}
