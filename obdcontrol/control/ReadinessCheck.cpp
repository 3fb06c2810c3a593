#include "ReadinessCheck.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/ReadinessTables.h"

#include <algorithm>

namespace obdcontrol {

namespace {

bool WarnsOf(const CEcuRecord& ecu, int monitor) {
    if (std::find(ecu.supportedMonitors.begin(), ecu.supportedMonitors.end(), monitor) ==
        ecu.supportedMonitors.end())
        return false;
    const bool notReady = ecu.HasDdp(GetMonitorReadyDdp(monitor)) && !ecu.IsMonitorReady(monitor);
    const bool notComplete =
        ecu.HasDdp(GetMonitorCompletedDdp(monitor)) && !ecu.IsMonitorCompleteThisCycle(monitor);
    return notReady || notComplete;
}

} // namespace

bool CReadinessCheck::TakeWarningDue(const CEcuList& ecus) {
    if (!m_enabled || m_warned)
        return false;
    for (const CEcuRecord* ecu : ecus.Records())
        for (int m = 0; m < kReadinessMonitorCount; ++m)
            if (WarnsOf(*ecu, m)) {
                m_warned = true;
                return true;
            }
    return false;
}

} // namespace obdcontrol
