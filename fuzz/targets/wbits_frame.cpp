// The tester screen frame: the run-length decoder against a plain reference,
// and the signature hunt and frame assembly over reads cut where the input says.
#include "frame/WBitsFrameReceiver.h"
#include "frame/WBitsRunDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using dnvwbits::WBitsFrameReceiver;

// Every complete run of bytes, decoded in one go, the obvious way.
std::vector<std::uint8_t> Reference(const std::vector<std::uint8_t>& in, std::size_t& used) {
    std::vector<std::uint8_t> out;
    std::size_t p = 0;
    while (p < in.size()) {
        const std::uint8_t h = in[p];
        const std::size_t n = h & 0x7F;
        if (h & 0x80) {
            if (p + 1 + n > in.size())
                break;
            out.insert(out.end(), in.begin() + static_cast<long>(p + 1),
                       in.begin() + static_cast<long>(p + 1 + n));
            p += 1 + n;
        } else {
            if (p + 2 > in.size())
                break;
            out.insert(out.end(), h, in[p + 1]);
            p += 2;
        }
    }
    used = p;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const long kind = data[0] % 3;
    const std::size_t cut = 1 + data[1] % 64;
    const std::vector<std::uint8_t> body(data + 2, data + size);

    // Decoding in pieces gives what decoding at once gives.
    std::size_t used = 0;
    const std::vector<std::uint8_t> whole = Reference(body, used);
    std::vector<std::uint8_t> pieces;
    std::size_t position = 0;
    for (std::size_t end = 0; end < body.size();) {
        end = std::min(body.size(), end + cut);
        const std::span<const std::uint8_t> seen(body.data(), end);
        position = dnvwbits::DecodeRuns(seen, position, pieces).position;
    }
    if (pieces != whole || position != used)
        std::abort();

    // The receiver over reads of `cut` bytes: bounded memory, whole images only.
    WBitsFrameReceiver receiver(kind);
    const std::size_t expected = WBitsFrameReceiver::ExpectedSize(kind);
    std::vector<std::uint8_t> next;
    for (std::size_t at = 0; at < body.size() || !next.empty();) {
        std::vector<std::uint8_t> read;
        if (!next.empty()) {
            read.swap(next);
        } else {
            const std::size_t end = std::min(body.size(), at + cut);
            read.assign(body.begin() + static_cast<long>(at),
                        body.begin() + static_cast<long>(end));
            at = end;
        }
        const auto out = receiver.OnRead(read);
        if (out.queued && out.after < out.before)
            std::abort();
        if (receiver.DecodeUpTo(out.after) == WBitsFrameReceiver::Step::Complete) {
            if (receiver.TakeImage().size() != expected)
                std::abort();
            next = receiver.TakeLeftover();
        }
        if (receiver.KeptBytes() > 2 * expected + 4 * WBitsFrameReceiver::kMaxRead)
            std::abort();
        if (receiver.MatchCount() < 0 || receiver.MatchCount() > 3)
            std::abort();
    }
    receiver.OnTimeout();
    if (receiver.State() != WBitsFrameReceiver::kHunting)
        std::abort();
    return 0;
}
