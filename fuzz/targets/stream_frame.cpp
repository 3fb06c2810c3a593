// The socket transport's stream frame decoder, fed the bytes in chunks as
// receives bring them. Input: the longest message (times 16), the chunk size,
// then the line. Every message it gives fits the limit, and the messages
// framed again decode to the same messages.
#include "testercomm/StreamFrame.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Decodes line in chunks; false once a length is refused.
bool decode(const Bytes& line, std::uint32_t maxFrame, std::size_t chunk,
            std::vector<Bytes>& messages) {
    dnv::StreamFrameDecoder decoder(maxFrame);
    for (std::size_t at = 0; at < line.size(); at += chunk) {
        // Each chunk in a block of its own, so a read past it is seen.
        const Bytes piece(line.begin() + static_cast<std::ptrdiff_t>(at),
                          line.begin() +
                              static_cast<std::ptrdiff_t>(std::min(line.size(), at + chunk)));
        std::span<const std::uint8_t> in(piece);
        while (!in.empty()) {
            Bytes message;
            const auto status = decoder.take(in, message);
            if (status == dnv::StreamFrameDecoder::Status::BadLength)
                return false;
            if (status == dnv::StreamFrameDecoder::Status::NeedMore)
                break;
            messages.push_back(std::move(message));
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint32_t maxFrame = dnv::kStreamFrameHeader + data[0] * 16u;
    const std::size_t chunk = 1 + data[1] % 64;
    const Bytes line(data + 2, data + size);
    std::vector<Bytes> messages;
    decode(line, maxFrame, chunk, messages);
    Bytes again;
    for (const Bytes& m : messages) {
        if (m.size() + dnv::kStreamFrameHeader > maxFrame)
            std::abort();
        if (!dnv::appendStreamFrame(m, again))
            std::abort();
    }
    std::vector<Bytes> back;
    if (!decode(again, maxFrame, line.size() + 1, back) || back != messages)
        std::abort();
    return 0;
}
