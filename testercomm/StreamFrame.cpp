/*
 * Turns messages into length-prefixed frames and back. The decoder keeps the header, the body
 * collected so far and a refusal flag between calls, so a frame may arrive cut at any byte. One
 * call yields at most one message, and a caller with bytes left in `in` calls again.
 */
#include "testercomm/StreamFrame.h"

#include <algorithm>
#include <limits>

namespace dnv {

bool appendStreamFrame(std::span<const std::uint8_t> message, std::vector<std::uint8_t>& out) {
    // Subtracting from the maximum keeps the test itself from wrapping where size_t has 32 bits;
    // on refusal out is untouched.
    if (message.size() > std::numeric_limits<std::uint32_t>::max() - kStreamFrameHeader)
        return false;
    const auto length = static_cast<std::uint32_t>(message.size() + kStreamFrameHeader);
    // A 3-byte message has length 7, so its frame begins 00 00 00 07.
    out.push_back(static_cast<std::uint8_t>(length >> 24));
    out.push_back(static_cast<std::uint8_t>(length >> 16));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), message.begin(), message.end());
    return true;
}

void StreamFrameDecoder::reset() noexcept {
    m_headerHave = 0;
    m_length = 0;
    m_body.clear();
    m_refused = false;
}

StreamFrameDecoder::Status StreamFrameDecoder::take(std::span<const std::uint8_t>& in,
                                                    std::vector<std::uint8_t>& message) {
    if (m_refused)
        return Status::BadLength;
    while (!in.empty()) {
        if (m_headerHave < kStreamFrameHeader) {
            const std::size_t n = std::min(kStreamFrameHeader - m_headerHave, in.size());
            std::copy_n(in.begin(), n, m_header + m_headerHave);
            m_headerHave += n;
            in = in.subspan(n);
            if (m_headerHave < kStreamFrameHeader)
                return Status::NeedMore;
            m_length = (static_cast<std::uint32_t>(m_header[0]) << 24) |
                       (static_cast<std::uint32_t>(m_header[1]) << 16) |
                       (static_cast<std::uint32_t>(m_header[2]) << 8) | m_header[3];
            // Must come before the reserve: a length under 4 would wrap the subtractions below.
            if (m_length < kStreamFrameHeader || m_length > m_maxFrame) {
                m_refused = true;
                return Status::BadLength;
            }
            m_body.clear();
            m_body.reserve(m_length - kStreamFrameHeader);
        }
        // Length 4 makes this 0, so an empty message is complete without further input.
        const std::size_t want = m_length - kStreamFrameHeader - m_body.size();
        const std::size_t n = std::min(want, in.size());
        m_body.insert(m_body.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        in = in.subspan(n);
        if (m_body.size() == m_length - kStreamFrameHeader) {
            // The swap hands the body over without a copy; m_body then holds the caller's old
            // content, hence the clear.
            message.swap(m_body);
            m_body.clear();
            m_headerHave = 0;
            return Status::Message;
        }
    }
    return Status::NeedMore;
}

} // namespace dnv
