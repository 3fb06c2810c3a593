// The controller's fixed vehicle-health configuration.
#pragma once

#include <memory>

#include "obdsnaplists/SnaplistConfig.h"

namespace obdcontrol {

// Id 1000, mode 1: every readiness monitor, both kinds of codes, the O2
// sensor tests and the vehicle information types; the health request also
// reads the freeze frames and the monitor tests.
std::unique_ptr<CSnaplistConfig> BuildHealthConfiguration();

// What the health request reads besides the stream form of a configuration:
// the monitor tests (the Specific Results) and every in-use tracking item.
// A health configuration read back from a record gets them again.
void ApplyHealthRequestChoices(CSnaplistConfigBase& config);

} // namespace obdcontrol
