// The frame of the VCI link, both ways: one length byte (0 to 255), then that
// many payload bytes; no header, check or delimiter beyond it. The decoder
// takes the bytes as the stream brings them and gives whole payloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vcilink {

constexpr std::size_t kMaxPayload = 255;

// The payload as a frame appended to out; false (out unchanged) when it is
// longer than one length byte can say.
bool appendVciFrame(std::span<const std::uint8_t> payload, std::vector<std::uint8_t>& out);

class VciFrameDecoder {
public:
    // Takes bytes from the front of `in`; true with `payload` holding one
    // whole frame's payload (`in` then starts after it), false once every
    // byte of `in` was taken without completing one.
    bool take(std::span<const std::uint8_t>& in, std::vector<std::uint8_t>& payload);
    // A frame has begun and is not yet whole.
    bool partial() const noexcept { return m_haveLength; }
    void reset() noexcept;

private:
    bool m_haveLength = false;
    std::size_t m_length = 0;
    std::vector<std::uint8_t> m_body;
};

} // namespace vcilink
