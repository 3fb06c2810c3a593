/*
 * Turns raw reads of the line into finished screen images. OnRead hunts for the signature and then
 * appends what follows to the received bytes; DecodeUpTo expands them later and, on completion,
 * goes back to hunting, with the image and the bytes behind it waiting in TakeImage and
 * TakeLeftover. Positions count from the end of the signature: m_base is the position of the first
 * byte still held, so m_base plus the held size stays right after decoded bytes are dropped. The
 * leftover has to go through OnRead before newer reads, or the next frame loses its head.
 */
#include "WBitsFrameReceiver.h"

#include <algorithm>

namespace dnvwbits {

std::array<std::uint8_t, 4> WBitsFrameReceiver::Signature(long kind) {
    if (kind == 0)
        return {0x12, 0x34, 0x56, 0x78};
    return {0x87, 0x65, 0x43, 0x21};
}

void WBitsFrameReceiver::SetKind(long kind) {
    m_signature = Signature(kind);
    m_expected = ExpectedSize(kind);
}

// Returns true for a partial match at the end of the read too, so the caller has to test m_match
// == 4 as well. index is then the first byte behind the matched part.
bool WBitsFrameReceiver::HuntIn(std::span<const std::uint8_t> bytes, std::size_t& index) {
    const std::size_t count = bytes.size();
    index = 0;
    bool found = false;
    if (m_match > 0) {
        // A signature cut at the end of the last read goes on here.
        found = true;
        while (m_match < 4 && index < count) {
            if (bytes[index] != m_signature[static_cast<std::size_t>(m_match)]) {
                found = false;
                break;
            }
            ++m_match;
            ++index;
        }
    }
    if (!found) {
        // The read is hunted from its start; after a false start the search
        // goes on at the byte after that start (12 12 34 56 78 is found).
        m_match = 0;
        index = 0;
        for (std::size_t j = 0; j < count && !found; ++j) {
            if (bytes[j] != m_signature[0])
                continue;
            m_match = 1;
            found = true;
            std::size_t i = j + 1;
            while (i < count && m_match < 4) {
                if (bytes[i] != m_signature[static_cast<std::size_t>(m_match)]) {
                    found = false;
                    break;
                }
                ++m_match;
                ++i;
            }
            if (found)
                index = i;
            else
                m_match = 0;
        }
    }
    return found;
}

WBitsFrameReceiver::ReadOutcome WBitsFrameReceiver::OnRead(std::span<const std::uint8_t> bytes) {
    ReadOutcome out;
    if (bytes.empty())
        return out;
    std::size_t i = 0;
    if (m_state == kHunting) {
        if (HuntIn(bytes, i) && m_match == 4) {
            m_match = 0;
            m_state = kSignatureFound;
            m_received.clear();
            m_base = 0;
            m_position = 0;
            out.signatureFound = true;
        }
        // A prefix cut at the end of the read stays in the match count.
    }
    if (m_state == kHunting) {
        out.noImage = true;
        return out;
    }
    // Positions restart at 0 with a signature: a read of 10 bytes that begins with one gives
    // before 0 and after 6.
    out.before = Received();
    if (m_produced > m_expected && m_state == kDecoding) {
        // The frame already ran past its size and can never complete: its
        // further bytes are counted, not kept, until the time-out.
        m_base += m_received.size() + (bytes.size() - i);
        m_received.clear();
        m_position = m_base;
    } else {
        m_received.insert(m_received.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                          bytes.end());
    }
    out.after = Received();
    out.queued = true;
    return out;
}

WBitsFrameReceiver::Step WBitsFrameReceiver::DecodeUpTo(std::size_t end) {
    if (m_state == kHunting || m_state == kComplete)
        return Step::Nothing;
    if (m_state == kSignatureFound) {
        m_decoded.clear();
        m_produced = 0;
        m_state = kDecoding;
    }
    // A step queued before a newer frame began may name an end past what
    // this frame holds.
    end = std::min(end, Received());
    if (end > m_position) {
        const std::size_t from = m_position - m_base;
        const std::span<const std::uint8_t> kept(m_received.data(), end - m_base);
        DecodeProgress p{from, 0};
        if (m_produced < m_expected) {
            // stopAt is what the image still lacks, so decoding halts at its end, before a
            // following signature could be taken for a run: 12 34 would decode as 18 bytes of 34.
            p = DecodeRuns(kept, from, m_decoded, m_expected, m_expected - m_produced);
            m_produced += p.produced;
        }
        const std::span<const std::uint8_t> rest(m_received.data() + p.position,
                                                 m_received.size() - p.position);
        // An empty rest matches too, so an image that ends with the held bytes completes without
        // waiting for more.
        if (m_produced == m_expected && StartsWithSignature(rest)) {
            m_leftover.assign(rest.begin(), rest.end());
            m_image = std::move(m_decoded);
            m_decoded.clear();
            m_received.clear();
            m_base = m_position = m_produced = 0;
            m_state = kHunting;
            return Step::Complete;
        }
        if (p.position < kept.size()) {
            // What is left is a cut run, which yields nothing again, or data behind a full image.
            // m_decoded is full in the second case, so the output is only counted and pushes
            // m_produced past m_expected.
            const DecodeProgress more = DecodeRuns(kept, p.position, m_decoded, m_expected);
            m_produced += more.produced;
            p.position = more.position;
        }
        m_position = m_base + p.position;
        // Decoded bytes are not needed again: keep only the cut run's head.
        m_received.erase(m_received.begin(),
                         m_received.begin() + static_cast<std::ptrdiff_t>(p.position));
        m_base = m_position;
    }
    // The size is still exact here when what followed the image yielded nothing, such as a cut
    // run; those bytes become the leftover.
    if (m_produced == m_expected) {
        m_image = std::move(m_decoded);
        m_decoded.clear();
        m_leftover.assign(m_received.begin(), m_received.end());
        m_received.clear();
        m_base = m_position = m_produced = 0;
        m_state = kHunting;
        return Step::Complete;
    }
    return Step::Waiting;
}

// Compares as many bytes as there are, up to four, so a signature cut by the end of the read still
// counts.
bool WBitsFrameReceiver::StartsWithSignature(std::span<const std::uint8_t> bytes) const {
    const std::size_t n = std::min<std::size_t>(bytes.size(), m_signature.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                      m_signature.begin());
}

std::vector<std::uint8_t> WBitsFrameReceiver::TakeLeftover() {
    std::vector<std::uint8_t> rest = std::move(m_leftover);
    // A moved-from vector has no promised content; the clear makes a second take return nothing.
    m_leftover.clear();
    return rest;
}

std::vector<std::uint8_t> WBitsFrameReceiver::TakeImage() {
    std::vector<std::uint8_t> image = std::move(m_image);
    m_image.clear();
    return image;
}

// While hunting this changes nothing, so a signature cut between two reads survives the time-out.
bool WBitsFrameReceiver::OnTimeout() {
    if (m_state != kSignatureFound && m_state != kDecoding)
        return false;
    Hunt();
    return true;
}

// m_image is left alone: an image already complete can still be taken.
void WBitsFrameReceiver::Hunt() {
    m_state = kHunting;
    m_match = 0;
    m_received.clear();
    m_received.shrink_to_fit();
    m_decoded.clear();
    m_leftover.clear();
    m_base = m_position = m_produced = 0;
}

} // namespace dnvwbits
