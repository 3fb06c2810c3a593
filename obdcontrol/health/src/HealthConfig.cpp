/*
 * Builds the health configuration in one pass: fixed DDPs first, then those of each readiness
 * monitor, then the request list. The health-only choices are applied last, by a function that
 * also works alone on an existing configuration.
 */
#include "HealthConfig.h"

#include <algorithm>

#include "obdcore/ReadinessTables.h"

namespace obdcontrol {

namespace {

// Keeps the order of first appearance; the linear search suits short lists.
void AppendOnce(std::vector<std::int32_t>& list, std::int32_t ddp) {
    if (std::find(list.begin(), list.end(), ddp) == list.end())
        list.push_back(ddp);
}

} // namespace

std::unique_ptr<CSnaplistConfig> BuildHealthConfiguration() {
    auto config = std::make_unique<CSnaplistConfig>();
    config->id = 1000;
    config->kind = kSnaplistStandardLive;
    config->mode = kConfigModeHealth;
    // Monitor DDPs line up behind these, and one already here, such as 46, is not added again.
    config->currentDataDdps = {0, 63, 172, 46, 64};
    for (int monitor = 0; monitor < kReadinessMonitorCount; ++monitor) {
        config->monitors.push_back(monitor);
        // Fresh for each monitor, so nothing carries over from the one before.
        std::vector<std::int32_t> ddps;
        GetReadinessMonitorDdps(monitor, ddps);
        for (std::int32_t ddp : ddps)
            AppendOnce(config->currentDataDdps, ddp);
    }
    AppendOnce(config->currentDataDdps, 0);
    config->driveInfoDdps = {1, 67, 147, 66, 90, 91, 148};
    for (int i = 0; i <= 9; ++i)
        config->auxiliaryIds1.push_back(i);
    config->auxiliaryFlag1 = 1;
    for (int i = 0; i <= 10; ++i)
        config->auxiliaryIds2.push_back(i);
    config->auxiliaryFlag2 = 1;
    config->confirmedDtcs = config->pendingDtcs = 1;
    config->BuildRequestList();
    ApplyHealthRequestChoices(*config);
    return config;
}

void ApplyHealthRequestChoices(CSnaplistConfigBase& config) {
    // Any other configuration is left unchanged.
    if (!config.IsHealth())
        return;
    config.specificResults = 1;
    // Emptied first so that a repeated call gives the same items, 0 to kInUseRowCount - 1, without
    // duplicates.
    config.inUseTracking.clear();
    for (std::int32_t item = 0; item < kInUseRowCount; ++item)
        config.inUseTracking.push_back(item);
}

} // namespace obdcontrol
