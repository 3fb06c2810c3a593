// The packet layer's receiving half: packets as the link delivers them, an
// ACK carrying a packet unwrapped as the protocol does, then the duplicate
// test and the reassembly. Input: one byte for the longest message (times 8),
// then packets, each after a length byte.
#include "testercomm/PacketAssembly.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const long maxMessage = data[0] * 8L;
    dnv::PacketAssembler assembler;
    std::size_t at = 1;
    while (at < size) {
        const std::size_t n = data[at++];
        if (n > size - at)
            break;
        // Each packet in a block of its own, so a read past it is seen.
        const std::vector<std::uint8_t> frame(data + at, data + at + n);
        at += n;
        std::span<const std::uint8_t> p(frame);
        if (p.size() < dnv::kPacketHeader)
            continue;
        if (p[1] & dnv::PKT_ACK) {
            if (!(p[1] & dnv::PKT_DATA_ON_ACK))
                continue;
            p = p.subspan(dnv::kPacketHeader);
            if (p.size() < dnv::kPacketHeader)
                continue;
        }
        if (p[1] & dnv::PKT_KEEP_ALIVE)
            continue;
        std::vector<std::uint8_t> message;
        const auto r = assembler.take(p, maxMessage, message);
        if (r == dnv::PacketAssembler::Result::Message &&
            static_cast<long>(message.size()) > maxMessage)
            std::abort();
        if (assembler.waiting() > dnv::PacketAssembler::kMaxWaiting)
            std::abort();
    }
    return 0;
}
