#include "testercomm/PacketAssembly.h"

#include <new>

namespace dnv {

PacketAssembler::Result PacketAssembler::take(std::span<const std::uint8_t> p, long maxMessage,
                                              std::vector<std::uint8_t>& message) noexcept {
    if (p.size() < kPacketHeader)
        return Result::Ignored;
    if (m_lastId && *m_lastId == p[0])
        return Result::Duplicate;
    m_lastId = p[0];
    if (p[3] == 0)
        return Result::Ignored;
    try {
        if (p[3] == 1) {
            const auto payload = p.subspan(kPacketHeader);
            if (static_cast<long long>(payload.size()) > maxMessage)
                return Result::TooLong;
            message.assign(payload.begin(), payload.end());
            return Result::Message;
        }
        if (p[2] == 1 || m_queue.size() >= kMaxWaiting)
            m_queue.clear();
        m_queue.emplace_back(p.begin(), p.end());
    } catch (const std::bad_alloc&) {
        m_queue.clear();
        return Result::NoMemory;
    }
    if (p[2] != p[3])
        return Result::Waiting;
    return assemble(maxMessage, message);
}

PacketAssembler::Result PacketAssembler::assemble(long maxMessage,
                                                  std::vector<std::uint8_t>& message) noexcept {
    std::size_t total = 0;
    std::uint8_t expected = 1;
    for (const auto& e : m_queue) {
        if (e[2] != expected++) {
            // Stray sub-packets do not pile up behind the broken message.
            m_queue.clear();
            return Result::OutOfSequence;
        }
        total += e.size() - kPacketHeader;
    }
    if (static_cast<long long>(total) > maxMessage) {
        m_queue.clear();
        return Result::TooLong;
    }
    try {
        message.clear();
        message.reserve(total);
        for (const auto& e : m_queue)
            message.insert(message.end(), e.begin() + kPacketHeader, e.end());
    } catch (const std::bad_alloc&) {
        m_queue.clear();
        return Result::NoMemory;
    }
    m_queue.clear();
    return Result::Message;
}

} // namespace dnv
