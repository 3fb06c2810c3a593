// Cuts the byte stream from a Pax1 tester into whole messages: identifier,
// length code 0x54 + N, then N bytes whose last is a checksum that makes the
// sum of all bytes 0 modulo 256. Plain C++; the port control drives it under
// its own lock and turns the results into its events.
#pragma once

#include <cstdint>
#include <vector>

namespace pax1 {

class FrameAssembler {
public:
    enum class Result {
        Pending,     // the byte was taken; the message is not yet whole
        Complete,    // message() holds a checked message
        Late,        // a byte came more than the allowed gap after the last mark
        BadLength,   // length code outside 0x55 to 0xED
        BadChecksum, // the bytes of the message do not sum to 0
    };
    static constexpr std::uint32_t kGapMs = 2000;
    static constexpr unsigned kLengthBase = 0x54;
    static constexpr unsigned kMaxRest = 153; // bytes after the length code
    static constexpr unsigned kMaxMessage = 2 + kMaxRest;

    // One received byte at tick count `now` (ms). After any result other
    // than Pending the assembler waits for an identifier again.
    Result feed(std::uint8_t byte, std::uint32_t now);
    // The last complete message, from identifier to checksum.
    const std::vector<std::uint8_t>& message() const { return m_message; }
    void reset();
    // 1 waiting for an identifier, 2 for the length code, 3 for the rest.
    int state() const { return m_state; }

private:
    bool late(std::uint32_t now) const;
    Result fail(Result result);

    int m_state = 1;
    std::uint32_t m_deadline = 0;
    unsigned m_remaining = 0;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_message;
};

} // namespace pax1
