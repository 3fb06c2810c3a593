// The VCI link's frame decoder, fed the bytes in chunks as receives bring
// them. Input: the chunk size, then the line. Every payload it gives fits one
// length byte, the bytes it takes are exactly the frames' bytes plus what is
// left pending, and the payloads framed again decode to the same payloads.
#include "vcilink/VciFrame.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> decode(const Bytes& line, std::size_t chunk, bool& partial) {
    vcilink::VciFrameDecoder decoder;
    std::vector<Bytes> payloads;
    for (std::size_t at = 0; at < line.size(); at += chunk) {
        // Each chunk in a block of its own, so a read past it is seen.
        const Bytes piece(line.begin() + static_cast<std::ptrdiff_t>(at),
                          line.begin() +
                              static_cast<std::ptrdiff_t>(std::min(line.size(), at + chunk)));
        std::span<const std::uint8_t> in(piece);
        Bytes payload;
        while (decoder.take(in, payload))
            payloads.push_back(payload);
        if (!in.empty())
            std::abort();
    }
    partial = decoder.partial();
    return payloads;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const Bytes line(data + 1, data + size);
    bool partial = false;
    const std::vector<Bytes> payloads = decode(line, chunk, partial);
    Bytes again;
    for (const Bytes& p : payloads) {
        if (p.size() > vcilink::kMaxPayload || !vcilink::appendVciFrame(p, again))
            std::abort();
    }
    // Whole frames are a prefix of the line; anything after them is one frame begun.
    if (again.size() > line.size() || !std::equal(again.begin(), again.end(), line.begin()))
        std::abort();
    if (partial != (again.size() < line.size()))
        std::abort();
    bool left = true;
    if (decode(again, again.size() + 1, left) != payloads || left)
        std::abort();
    return 0;
}
