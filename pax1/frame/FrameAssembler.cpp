/*
 * Builds a message byte by byte as a state machine driven by feed. Bytes gather in m_buffer and
 * reach m_message only once the checksum holds, so a failed message leaves the last complete one
 * readable. No timer runs; a gap is noticed when the next byte comes, and that byte is dropped.
 */
#include "pax1/FrameAssembler.h"

namespace pax1 {

bool FrameAssembler::late(std::uint32_t now) const {
    // Tick counts wrap; the difference tells which comes first.
    return static_cast<std::int32_t>(now - m_deadline) > 0;
}

FrameAssembler::Result FrameAssembler::fail(Result result) {
    reset();
    return result;
}

void FrameAssembler::reset() {
    m_state = 1;
    m_deadline = 0;
    m_remaining = 0;
    m_buffer.clear();
}

FrameAssembler::Result FrameAssembler::feed(std::uint8_t byte, std::uint32_t now) {
    switch (m_state) {
    case 1:
        m_deadline = now + kGapMs;
        m_buffer.clear();
        m_buffer.reserve(kMaxMessage);
        m_buffer.push_back(byte);
        m_state = 2;
        return Result::Pending;
    case 2:
        if (late(now))
            return fail(Result::Late);
        // A code of exactly 0x54 would announce no checksum and never end.
        if (byte <= kLengthBase || byte - kLengthBase > kMaxRest)
            return fail(Result::BadLength);
        m_remaining = byte - kLengthBase;
        m_buffer.push_back(byte);
        m_deadline = now + kGapMs;
        m_state = 3;
        return Result::Pending;
    // The deadline is not renewed here: the bytes after the length code must all come within
    // kGapMs of it.
    default: {
        if (late(now))
            return fail(Result::Late);
        m_buffer.push_back(byte);
        if (--m_remaining > 0)
            return Result::Pending;
        // The identifier and length code count too: E0 55 CB adds up to 0x200 and passes.
        unsigned sum = 0;
        for (std::uint8_t b : m_buffer)
            sum += b;
        if (sum & 0xFF)
            return fail(Result::BadChecksum);
        m_message.swap(m_buffer);
        reset();
        return Result::Complete;
    }
    }
}

} // namespace pax1
