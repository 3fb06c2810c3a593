#pragma once
// Number of data bytes after a mode $01/$02 PID in a response.
#include "EcuRecord.h"

#include <cstdint>

namespace qm8800 {

// The table's length, or the ECU's bank flags for PIDs $06-$09 and $55-$58;
// a table entry of 0 counts as 1 byte.
unsigned PidDataLength(std::uint8_t pid, const EcuRecord& ecu);

} // namespace qm8800
