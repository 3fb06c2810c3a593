// A Pax1 tester or gas analyzer on the tester simulator's loopback port or
// serial end, speaking the Pax1 message layout (identifier, 0x54 + N, N
// bytes whose last makes the sum 0 modulo 256). Tests script what it sends:
// whole messages, splits with a pause between the parts, bad checksums and
// length codes, stray bytes and silences.
#pragma once

#include "TesterSim.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace testersim {

// A message of the layout: identifier, length code, payload, checksum.
Bytes pax1Message(std::uint8_t identifier, const Bytes& payload);
// The same with its checksum one off.
Bytes pax1BadChecksum(std::uint8_t identifier, const Bytes& payload);
// The whole messages at the start of `bytes` (what the peer received).
std::vector<Bytes> pax1Messages(const Bytes& bytes);

class Pax1Peer {
public:
    // serialBaud: the rate of the tester's end on a serial line.
    explicit Pax1Peer(long serialBaud = 9600);
    bool start() { return m_sim.start(); }
    bool startSerial(int comPort) { return m_sim.startSerial(comPort); }
    unsigned short port() const { return m_sim.port(); }

    bool send(const Bytes& bytes) { return m_sim.send(bytes); }
    // The first `at` bytes, a pause of `gap`, then the rest.
    bool sendSplit(const Bytes& bytes, std::size_t at, std::chrono::milliseconds gap);
    void hangUp() { m_sim.hangUp(); }
    // Serial line: the tester's end moves to another rate.
    void setLineRate(long baud) { m_sim.setLineRate(baud); }

    bool waitForConnection(std::chrono::milliseconds timeout) {
        return m_sim.waitForConnection(timeout);
    }
    // Waits until `count` whole messages have arrived from the link.
    bool waitForMessages(std::size_t count, std::chrono::milliseconds timeout);
    std::vector<Bytes> messages() const { return pax1Messages(m_sim.received()); }
    // When the peer received the first byte of its n-th message, and when it
    // sent its last byte so far (ms since it started; -1 for none).
    double receivedAt(std::size_t n) const;
    double lastSentAt() const;

    TesterSim& sim() { return m_sim; }

private:
    TesterSim m_sim;
};

} // namespace testersim
