/*
 * Builds length-prefixed frames and takes them apart again. The decoder keeps a begun frame
 * between calls, so one split over several reads is finished by a later take(). A caller repeats
 * take() on the same span until it gives false.
 */
#include "vcilink/VciFrame.h"

#include <algorithm>

namespace vcilink {

bool appendVciFrame(std::span<const std::uint8_t> payload, std::vector<std::uint8_t>& out) {
    if (payload.size() > kMaxPayload)
        return false;
    out.reserve(out.size() + payload.size() + 1);
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

bool VciFrameDecoder::take(std::span<const std::uint8_t>& in, std::vector<std::uint8_t>& payload) {
    while (!in.empty() || (m_haveLength && m_body.size() == m_length)) {
        if (!m_haveLength) {
            m_length = in.front();
            in = in.subspan(1);
            m_haveLength = true;
            m_body.clear();
            m_body.reserve(m_length);
        }
        // A length byte of 0 makes this 0, so an empty frame is complete in the same pass, even
        // with in used up.
        const std::size_t need = m_length - m_body.size();
        const std::size_t n = std::min(need, in.size());
        m_body.insert(m_body.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        in = in.subspan(n);
        if (m_body.size() == m_length) {
            payload.swap(m_body);
            m_body.clear();
            m_haveLength = false;
            return true;
        }
    }
    return false;
}

void VciFrameDecoder::reset() noexcept {
    m_haveLength = false;
    m_length = 0;
    m_body.clear();
}

} // namespace vcilink
