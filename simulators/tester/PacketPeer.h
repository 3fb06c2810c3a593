// The tester's packet layer: acknowledges what the link sends (unless an ACK
// is scripted lost), reassembles split messages before the script answers
// them, and sends its own messages with stop-and-wait retries, keep-alives and
// the scripted faults, on a thread of its own.
#pragma once

#include "PacketScript.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace testersim {

class PacketPeer {
public:
    // Sends one information frame carrying `packet`, with a wrong check
    // sequence when `corrupt`.
    using Writer = std::function<bool(const Bytes& packet, bool corrupt)>;
    using Replies = std::function<std::vector<Bytes>(const Bytes& message)>;

    PacketPeer(PacketScript script, Replies replies, Writer write);
    ~PacketPeer();
    PacketPeer(const PacketPeer&) = delete;
    PacketPeer& operator=(const PacketPeer&) = delete;

    // The connection is up: the schedule of unsolicited messages starts now.
    void connected();
    // One packet from the link (the information field of a good frame).
    void onPacket(const Bytes& packet);
    // The link refused a frame (FRMR): the packet in flight goes again at once.
    void onReject();
    // Queues a message of the tester's own.
    void sendMessage(const Bytes& message);

    // Whole messages the tester took from the link, in order.
    std::vector<Bytes> messages() const;
    // Messages the tester gave up after its writes.
    int givenUp() const;
    // Keep-alives sent and received.
    int keepAlivesSent() const;
    int keepAlivesReceived() const;

private:
    struct Outgoing {
        Bytes packet;
        int number = 0; // in the order of first writes, from 1
        std::optional<PacketScript::Fault> fault;
    };
    void run();
    void queueMessageLocked(const Bytes& message);
    bool silentLocked() const;
    // Sends one message's packets; false when it was given up.
    bool sendPacketsLocked(std::unique_lock<std::mutex>& lock, std::vector<Outgoing> packets);

    PacketScript m_script;
    Replies m_replies;
    Writer m_write;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::optional<std::chrono::steady_clock::time_point> m_connectedAt;
    std::chrono::steady_clock::time_point m_lastSent = std::chrono::steady_clock::now();
    std::size_t m_unsolicitedDone = 0;
    std::deque<Bytes> m_acks;
    std::deque<std::vector<Outgoing>> m_messages;
    std::optional<std::uint8_t> m_awaitedAck;
    bool m_acked = false;
    bool m_rejected = false;
    std::uint8_t m_nextId = 1;
    int m_packetsWritten = 0;
    int m_ackRequests = 0;
    std::optional<std::uint8_t> m_lastId;
    std::vector<Bytes> m_parts;
    std::vector<Bytes> m_received;
    int m_givenUp = 0;
    int m_keepAlivesSent = 0;
    int m_keepAlivesReceived = 0;
    std::thread m_thread;
};

} // namespace testersim
