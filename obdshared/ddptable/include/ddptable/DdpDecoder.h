// Decoding one DDP from its PID's data bytes. Plain C++ over a byte span.
#pragma once

#include "ddptable/DdpTable.h"

#include <cstddef>
#include <cstdint>

namespace vehilink {

struct DdpValue {
    std::int32_t type = 0;    // kDdpTypeFloat, kDdpTypeInteger, kDdpTypeBoolean; 0: none
    float real = 0;           // float DDPs
    std::int32_t integer = 0; // integer DDPs, and 1 or 0 for booleans
};

// True when a PID answer of count data bytes carries every byte the DDP
// decodes; a value read past the answer would come from bytes never sent.
bool DdpBytesArrived(std::int32_t ddp, std::size_t count) noexcept;

// block: the PID's data bytes, data byte A first; bytes past size read as 0.
// scale: display units per bit for float DDPs.
DdpValue DecodeDdpValue(std::int32_t ddp, const std::uint8_t* block, std::size_t size,
                        double scale) noexcept;

} // namespace vehilink
