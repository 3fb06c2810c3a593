// Bytes from a Pax1 tester through the frame assembler: the first byte of
// each pair is the byte, the second the milliseconds since the last one, so
// gaps and time-outs are reached too. Every complete message is checked.
#include "pax1/FrameAssembler.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pax1::FrameAssembler assembler;
    std::uint32_t now = 0xFFFFF000u; // close to the tick count's wrap
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        now += static_cast<std::uint32_t>(data[i + 1]) * 16u;
        if (assembler.feed(data[i], now) != pax1::FrameAssembler::Result::Complete)
            continue;
        const auto& m = assembler.message();
        unsigned sum = 0;
        for (std::uint8_t b : m)
            sum += b;
        if (m.size() < 3 || m.size() > pax1::FrameAssembler::kMaxMessage || (sum & 0xFF) ||
            m.size() != 2u + (m[1] - 0x54u))
            std::abort();
    }
    return 0;
}
