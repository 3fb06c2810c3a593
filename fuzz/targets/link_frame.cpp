// The tester link's byte-by-byte frame receiver. The first two bytes choose
// the receiver's capacity and whether its start and end flags differ; the
// rest is the line. Every frame it takes must fit its capacity and come out
// the same after wrapping it again.
#include "testercomm/LinkFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t capacity = 1 + data[0] * 4u;
    dnv::FrameFlags flags;
    if (data[1] & 1)
        flags.start = 0x7B; // a start flag of its own, as some testers use
    std::vector<std::uint8_t> line(data + 2, data + size);
    dnv::FrameReceiver receiver(capacity);
    receiver.setFlags(flags);
    for (std::uint8_t b : line) {
        const dnv::ReceiveEvent ev = receiver.feed(b);
        if (ev.kind != dnv::ReceiveEvent::Frame)
            continue;
        if (ev.info.size() + 3 > capacity)
            std::abort();
        const std::vector<std::uint8_t> info(ev.info.begin(), ev.info.end());
        std::vector<std::uint8_t> wrapped(dnv::worstCaseFrameLength(info.size()));
        const std::size_t n = dnv::wrapFrame(ev.control, info, flags, wrapped);
        if (n == 0)
            std::abort();
        dnv::FrameReceiver again(capacity);
        again.setFlags(flags);
        bool seen = false;
        for (std::size_t i = 0; i < n; ++i) {
            const dnv::ReceiveEvent e = again.feed(wrapped[i]);
            if (e.kind == dnv::ReceiveEvent::Frame) {
                if (seen || e.control != ev.control || e.info.size() != info.size() ||
                    (!info.empty() && std::memcmp(e.info.data(), info.data(), info.size()) != 0))
                    std::abort();
                seen = true;
            } else if (e.kind != dnv::ReceiveEvent::None) {
                std::abort();
            }
        }
        if (!seen)
            std::abort();
    }
    return 0;
}
