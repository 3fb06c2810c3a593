/*
 * Runs the stop-and-wait sender on its own thread, while calls from other threads change its
 * queues and flags under m_lock and wake it through m_wake. onPacket settles the awaited ACK,
 * queues ACKs the link asks for, and turns data packets into whole messages whose replies join
 * m_messages. run then sends queued ACKs first, then whole messages, then a keep-alive once the
 * line has been idle. ACKs go out even before connected() is called, but messages and keep-alives
 * wait for it.
 */
#include "PacketPeer.h"

#include <algorithm>

namespace testersim {
namespace {

using Clock = std::chrono::steady_clock;

} // namespace

PacketPeer::PacketPeer(PacketScript script, Replies replies, Writer write)
    : m_script(std::move(script)), m_replies(std::move(replies)), m_write(std::move(write)) {
    // Started last, in the body, because run() uses the other members at once.
    m_thread = std::thread([this] { run(); });
}

PacketPeer::~PacketPeer() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    // Joined after m_lock is released, since the thread needs it to finish. A message still
    // waiting for its ACK is abandoned and counted in m_givenUp.
    m_thread.join();
}

void PacketPeer::connected() {
    std::lock_guard<std::mutex> g(m_lock);
    m_connectedAt = Clock::now();
    // The first keep-alive is timed from the connection, not from construction.
    m_lastSent = *m_connectedAt;
    m_wake.notify_all();
}

void PacketPeer::onReject() {
    std::lock_guard<std::mutex> g(m_lock);
    // A refusal counts only while a packet waits for its ACK. It cuts that wait short, and the
    // repeat uses up one of the script's writes.
    if (m_awaitedAck) {
        m_rejected = true;
        m_wake.notify_all();
    }
}

void PacketPeer::sendMessage(const Bytes& message) {
    std::lock_guard<std::mutex> g(m_lock);
    queueMessageLocked(message);
    m_wake.notify_all();
}

std::vector<Bytes> PacketPeer::messages() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_received;
}
int PacketPeer::givenUp() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_givenUp;
}
int PacketPeer::keepAlivesSent() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_keepAlivesSent;
}
int PacketPeer::keepAlivesReceived() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_keepAlivesReceived;
}

// The caller holds m_lock. With a chunk of 200, 450 bytes give (450 + 199) / 200 = 3 packets of
// 200, 200 and 50 bytes; an empty message still gives one packet, header only.
void PacketPeer::queueMessageLocked(const Bytes& message) {
    const std::size_t chunk = std::max<std::size_t>(m_script.chunk, 1);
    const std::size_t count = std::max<std::size_t>((message.size() + chunk - 1) / chunk, 1);
    std::vector<Outgoing> packets;
    for (std::size_t i = 0; i < count; ++i) {
        Outgoing o;
        // Byte 0 is filled in when the packet is sent. 0x05 joins the data bit 0x01 and the ACK
        // request bit 0x04 that onPacket tests; part numbers start at 1.
        o.packet = {0, 0x05, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(count)};
        const auto from = message.begin() + static_cast<std::ptrdiff_t>(i * chunk);
        const auto to = message.begin() +
                        static_cast<std::ptrdiff_t>(std::min(message.size(), (i + 1) * chunk));
        o.packet.insert(o.packet.end(), from, to);
        // Numbered on queueing, so retries share one number and ACKs and keep-alives take none.
        o.number = ++m_packetsWritten;
        if (auto f = m_script.outgoing.find(o.number); f != m_script.outgoing.end())
            o.fault = f->second;
        packets.push_back(std::move(o));
    }
    m_messages.push_back(std::move(packets));
}

bool PacketPeer::silentLocked() const {
    if (!m_connectedAt || m_script.silenceFor.count() <= 0)
        return false;
    const auto from = *m_connectedAt + m_script.silenceFrom;
    const auto now = Clock::now();
    // The end is exclusive: a silence from 1000 ms for 500 ms is over at 1500 ms.
    return now >= from && now < from + m_script.silenceFor;
}

void PacketPeer::run() {
    std::unique_lock<std::mutex> lock(m_lock);
    // Writes go out without the lock: the simulator calls in with its own lock held.
    auto write = [&](const Bytes& packet, bool corrupt) {
        m_lastSent = Clock::now();
        lock.unlock();
        m_write(packet, corrupt);
        lock.lock();
    };
    while (!m_quit) {
        const bool silent = silentLocked();
        if (!silent && !m_acks.empty()) {
            // Copied and popped before write() drops the lock, as onPacket may change the queue
            // meanwhile.
            const Bytes ack = m_acks.front();
            m_acks.pop_front();
            write(ack, false);
            continue;
        }
        if (m_connectedAt && m_unsolicitedDone < m_script.unsolicited.size() &&
            Clock::now() >= *m_connectedAt + m_script.unsolicited[m_unsolicitedDone].at) {
            // Taken in list order, so an entry waits for those ahead of it even if its own time
            // has passed. During a silence it is queued but not sent.
            queueMessageLocked(m_script.unsolicited[m_unsolicitedDone++].message);
            continue;
        }
        if (!silent && m_connectedAt && !m_messages.empty()) {
            std::vector<Outgoing> packets = std::move(m_messages.front());
            m_messages.pop_front();
            sendPacketsLocked(lock, std::move(packets));
            continue;
        }
        if (!silent && m_connectedAt && m_script.keepAlive.count() > 0 &&
            Clock::now() - m_lastSent >= m_script.keepAlive) {
            const Bytes keepAlive{m_nextId++, 0x08, 1, 1};
            ++m_keepAlivesSent;
            write(keepAlive, false);
            continue;
        }
        // The simulator's own clock: it looks at its schedule a hundred times a second.
        m_wake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// Called and left with the lock held, though writes and waits release it. Once a packet runs out
// of writes, the rest of its message is dropped.
bool PacketPeer::sendPacketsLocked(std::unique_lock<std::mutex>& lock,
                                   std::vector<Outgoing> packets) {
    for (std::size_t i = 0; i + 1 < packets.size(); ++i)
        if (packets[i].fault == PacketScript::Fault::Reorder) {
            // Packets 1, 2, 3 with the fault on 1 go out as 2, 1, 3. Skipping the moved packet
            // keeps it from being pushed back again; a last packet has nothing to change places
            // with.
            std::swap(packets[i], packets[i + 1]);
            ++i;
        }
    auto write = [&](const Bytes& packet, bool corrupt) {
        m_lastSent = Clock::now();
        lock.unlock();
        m_write(packet, corrupt);
        lock.lock();
    };
    for (Outgoing& o : packets) {
        // Given after any swap, so identifiers still rise on the line and only the part numbers
        // are out of order. Retries keep the identifier, which lets a receiver recognise a repeat.
        o.packet[0] = m_nextId++;
        bool acked = false;
        for (int attempt = 1; attempt <= m_script.writes && !acked && !m_quit; ++attempt) {
            const bool first = attempt == 1;
            // Set before the write, because the ACK can arrive while the lock is released.
            m_awaitedAck = o.packet[0];
            m_acked = false;
            m_rejected = false;
            // A lost write still waits out the full ACK timeout and counts as an attempt.
            if (!(first && o.fault == PacketScript::Fault::Lost))
                write(o.packet, first && o.fault == PacketScript::Fault::Corrupt);
            if (o.fault == PacketScript::Fault::Duplicate)
                write(o.packet, false);
            const auto until = Clock::now() + m_script.ackTimeout;
            while (!m_acked && !m_rejected && !m_quit && Clock::now() < until) {
                // The link's own packets are acknowledged while this one waits.
                if (!m_acks.empty() && !silentLocked()) {
                    const Bytes ack = m_acks.front();
                    m_acks.pop_front();
                    write(ack, false);
                    continue;
                }
                m_wake.wait_until(lock, until);
            }
            acked = m_acked;
        }
        // From here a late ACK or refusal no longer has any effect.
        m_awaitedAck.reset();
        if (!acked) {
            ++m_givenUp;
            return false;
        }
    }
    return true;
}

void PacketPeer::onPacket(const Bytes& frame) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::uint8_t> p = frame;
    if (p.size() < 4)
        return;
    if (p[1] & 0x02) {
        if (m_awaitedAck && *m_awaitedAck == p[0]) {
            m_acked = true;
            m_wake.notify_all();
        }
        if (!(p[1] & 0x10))
            return;
        // An ACK may carry a packet behind its own four-byte header; what remains is handled as a
        // packet in its own right.
        p.erase(p.begin(), p.begin() + 4);
        if (p.size() < 4)
            return;
    }
    if (p[1] & 0x08) {
        ++m_keepAlivesReceived;
        return;
    }
    if (p[1] & 0x04) {
        // Counted before the repeat check, so a repeat is acknowledged too. With lostAcks {1}, the
        // first write gets no ACK and the second, request 2, does.
        const int request = ++m_ackRequests;
        if (std::find(m_script.lostAcks.begin(), m_script.lostAcks.end(), request) ==
            m_script.lostAcks.end()) {
            m_acks.push_back({p[0], 0x02, 1, 1});
            m_wake.notify_all();
        }
    }
    // A repeat of the last packet must not deliver its data twice.
    if (m_lastId && *m_lastId == p[0])
        return;
    m_lastId = p[0];
    if (!(p[1] & 0x01) || p[3] == 0)
        return;
    Bytes message;
    if (p[3] == 1) {
        message.assign(p.begin() + 4, p.end());
    } else {
        if (p[2] == 1)
            m_parts.clear();
        m_parts.push_back(p);
        if (p[2] != p[3])
            return;
        // Parts must run 1, 2, 3 without a gap: if part 2 is missing, part 3 sits at index 1,
        // fails the test and the whole message is discarded.
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (m_parts[i][2] != i + 1) {
                m_parts.clear();
                return;
            }
        for (const Bytes& part : m_parts)
            message.insert(message.end(), part.begin() + 4, part.end());
        m_parts.clear();
    }
    m_received.push_back(message);
    // Called with m_lock held, so the callback must not call back into this peer.
    if (m_replies)
        for (const Bytes& reply : m_replies(message))
            queueMessageLocked(reply);
    m_wake.notify_all();
}

} // namespace testersim
