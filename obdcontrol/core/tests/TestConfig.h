// A configuration with a small stream layout of its own, standing in for the
// snaplist configuration in the data-set and record tests.
#pragma once

#include "obdcore/SnaplistConfigBase.h"

using namespace obdcontrol;

class TestConfig : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream& s, bool loading, std::uint32_t) override {
        IoI32(s, loading, id);
        IoI32(s, loading, kind);
        IoI32(s, loading, mode);
        IoString(s, loading, name);
        for (std::int32_t* f : {&confirmedDtcs, &pendingDtcs, &auxiliaryFlag1, &auxiliaryFlag2}) {
            IoI32(s, loading, *f);
        }
        for (auto* list : {&currentDataDdps, &driveInfoDdps, &auxiliaryIds1, &monitors,
                           &auxiliaryIds2, &requestDdps}) {
            IoI32List(s, loading, *list);
        }
    }
};
