// A configuration with a small stream layout of its own, standing in for the
// snaplist configuration in the data-set and record tests.
#pragma once

#include "obdcore/SnaplistConfigBase.h"

class TestConfig : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream& s, bool loading, std::uint32_t) override {
        IoI32(s, loading, id);
        IoI32(s, loading, kind);
        IoI32(s, loading, viewKind);
        IoString(s, loading, name);
        for (std::int32_t* f : {&confirmedDtcs, &pendingDtcs, &freezeFrames, &specificResults}) {
            IoI32(s, loading, *f);
        }
        for (auto* list : {&currentDataDdps, &driveInfoDdps, &o2SensorTests, &readinessMonitors,
                           &inUseTracking, &requestedDdps}) {
            IoI32List(s, loading, *list);
        }
    }
};
