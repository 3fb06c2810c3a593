// The packet layer's receiving half without its COM face: the packet header,
// the duplicate test and the reassembly of messages split into sub-packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace dnv {

enum : std::uint8_t {
    PKT_DATA = 0x01,
    PKT_ACK = 0x02,
    PKT_ACK_REQUEST = 0x04,
    PKT_KEEP_ALIVE = 0x08,
    PKT_DATA_ON_ACK = 0x10,
};

// Id, flags, sub-packet number (from 1), number of sub-packets.
constexpr std::size_t kPacketHeader = 4;

class PacketAssembler {
public:
    enum class Result {
        Duplicate,     // same id as the packet before: dropped
        Ignored,       // a message of no sub-packets
        Waiting,       // a sub-packet kept until its message is whole
        Message,       // a whole message, in `message`
        OutOfSequence, // the last sub-packet came, but not after all the others in order
        TooLong,       // the message would be longer than allowed
        NoMemory,
    };

    // packet: a data packet with its header (at least kPacketHeader bytes).
    // message receives the whole message when the result is Message.
    Result take(std::span<const std::uint8_t> packet, long maxMessage,
                std::vector<std::uint8_t>& message) noexcept;
    // Forgets the sub-packets waiting; the last id is kept (it outlives a close).
    void clear() noexcept { m_queue.clear(); }
    std::size_t waiting() const noexcept { return m_queue.size(); }

    // More waiting sub-packets than a message can have means a lost start.
    static constexpr std::size_t kMaxWaiting = 255;

private:
    Result assemble(long maxMessage, std::vector<std::uint8_t>& message) noexcept;

    std::optional<std::uint8_t> m_lastId;
    std::deque<std::vector<std::uint8_t>> m_queue;
};

} // namespace dnv
