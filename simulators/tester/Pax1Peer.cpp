/*
 * Builds Pax1 messages, cuts received bytes back into them, and derives message timing from the
 * simulator's log. Splitting starts at the first byte and never searches for a new start, so
 * counts and times hold only while the link sends whole messages back to back.
 */
#include "Pax1Peer.h"

#include <thread>

namespace testersim {

Bytes pax1Message(std::uint8_t identifier, const Bytes& payload) {
    Bytes m;
    m.push_back(identifier);
    // The length code counts the checksum as well, so a payload of 7 gives 0x5C. It fits in a byte
    // for payloads of up to 170 bytes.
    m.push_back(static_cast<std::uint8_t>(0x54 + payload.size() + 1));
    m.insert(m.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (std::uint8_t b : m)
        sum += b;
    // For identifier 0xE0 and payload 0x09 the sum is 0xE0 + 0x56 + 0x09 = 0x13F, so the checksum
    // is 0xC1.
    m.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    return m;
}

Bytes pax1BadChecksum(std::uint8_t identifier, const Bytes& payload) {
    Bytes m = pax1Message(identifier, payload);
    ++m.back();
    return m;
}

std::vector<Bytes> pax1Messages(const Bytes& bytes) {
    std::vector<Bytes> out;
    std::size_t at = 0;
    while (at + 2 <= bytes.size() && bytes[at + 1] > 0x54) {
        const std::size_t size = 2 + (bytes[at + 1] - 0x54u);
        // An unfinished last message is left out until its remaining bytes arrive.
        if (at + size > bytes.size())
            break;
        out.emplace_back(bytes.begin() + static_cast<long>(at),
                         bytes.begin() + static_cast<long>(at + size));
        at += size;
    }
    return out;
}

namespace {

Script serialAt(long baud) {
    Script s;
    s.serialBaud = baud;
    return s;
}

} // namespace

Pax1Peer::Pax1Peer(long serialBaud) : m_sim(serialAt(serialBaud)) {}

bool Pax1Peer::sendSplit(const Bytes& bytes, std::size_t at, std::chrono::milliseconds gap) {
    if (at > bytes.size())
        at = bytes.size();
    if (!m_sim.send(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(at))))
        return false;
    std::this_thread::sleep_for(gap); // the scripted silence is the point
    return m_sim.send(Bytes(bytes.begin() + static_cast<long>(at), bytes.end()));
}

bool Pax1Peer::waitForMessages(std::size_t count, std::chrono::milliseconds timeout) {
    return m_sim.waitFor([this, count] { return pax1Messages(m_sim.received()).size() >= count; },
                         timeout);
}

double Pax1Peer::receivedAt(std::size_t n) const {
    const std::vector<Bytes> all = messages();
    if (n >= all.size())
        return -1;
    // The sizes of the earlier messages give the index of the wanted first byte; the log is then
    // counted as one received entry per byte.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < n; ++i)
        offset += all[i].size();
    std::size_t seen = 0;
    for (const LogEntry& e : m_sim.log())
        if (e.received && seen++ == offset)
            return e.ms;
    return -1;
}

double Pax1Peer::lastSentAt() const {
    double at = -1;
    for (const LogEntry& e : m_sim.log())
        if (!e.received)
            at = e.ms;
    return at;
}

} // namespace testersim
