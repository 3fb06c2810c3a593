// DDP decoding of the data server: every DDP number (valid or not) over the
// data bytes of a PID answer, with a scale from the input.
#include "ddptable/DdpDecoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12)
        return 0;
    std::int32_t ddp;
    double scale;
    std::memcpy(&ddp, data, 4);
    std::memcpy(&scale, data + 4, 8);
    // The block on its own, so that a read past the answer leaves the allocation.
    std::vector<std::uint8_t> block(data + 12, data + size);
    vehilink::DecodeDdpValue(ddp, block.data(), block.size(), scale);
    // And every DDP of the table over the same bytes, with its own kind of scale.
    for (std::int32_t d = 0; d < vehilink::kDdpTableSize; ++d)
        vehilink::DecodeDdpValue(d, block.data(), block.size(), std::isfinite(scale) ? scale : 1.0);
    return 0;
}
