// A DDP information object filled from the DDP table, as a data set is
// prepared for a retrieval.
#pragma once

#include <memory>

#include "obdcore/DdpInfo.h"

namespace obdcontrol {

// Null for a DDP number outside the table or a data type without a class.
// twoBankO2Layout is FALSE only for the four-bank (PID $1D) sensor layout.
std::unique_ptr<CDdpInfo> CreateDdpInfoFromTable(std::int32_t ddp, bool twoBankO2Layout);

} // namespace obdcontrol
