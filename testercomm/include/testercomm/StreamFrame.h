// The socket transport's stream frame: a 4-byte big-endian total length
// (these 4 bytes included), then one application message. The decoder takes
// the bytes as they come and gives whole messages; a length the peer cannot
// mean is refused before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dnv {

constexpr std::size_t kStreamFrameHeader = 4;

// The message as a frame; false when it is too long for the length field.
bool appendStreamFrame(std::span<const std::uint8_t> message, std::vector<std::uint8_t>& out);

class StreamFrameDecoder {
public:
    // maxFrame: the longest frame taken, header included.
    explicit StreamFrameDecoder(std::uint32_t maxFrame) noexcept : m_maxFrame(maxFrame) {}

    enum class Status {
        NeedMore,  // every byte of `in` was taken; no whole message yet
        Message,   // `message` holds one; `in` starts after its frame
        BadLength, // the length field is below 4 or above the longest frame
    };
    // Takes bytes from the front of `in`. After BadLength the decoder stays
    // refused until reset.
    Status take(std::span<const std::uint8_t>& in, std::vector<std::uint8_t>& message);
    void reset() noexcept;
    // A frame has begun and is not yet whole.
    bool partial() const noexcept { return m_headerHave > 0; }

private:
    std::uint32_t m_maxFrame;
    std::uint8_t m_header[kStreamFrameHeader] = {};
    std::size_t m_headerHave = 0;
    std::uint32_t m_length = 0;
    std::vector<std::uint8_t> m_body;
    bool m_refused = false;
};

} // namespace dnv
