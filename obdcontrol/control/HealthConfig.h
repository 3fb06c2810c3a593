// The control's snaplist configuration as far as the data sets read it, with
// its stream layout, and the fixed vehicle-health configuration.
#pragma once

#include <memory>

#include "obdcore/SnaplistConfigBase.h"

class CSnaplistConfig : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t obdMonitorTests = 0;
    std::vector<std::int32_t> vehicleInfoTypes;
};

// Id 1000, kind 1: every readiness monitor, O2 test, information type, both
// kinds of codes, monitor tests and the freeze frame.
std::unique_ptr<CSnaplistConfig> BuildHealthConfiguration();
