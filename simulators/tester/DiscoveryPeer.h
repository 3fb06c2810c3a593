// Listener discovery on loopback: a responder that answers the probe to the
// group 234.6.6.77:5055 as a server-mode transport does (or with datagrams of
// a test's choosing), and a prober that sends one probe and collects answers.
#pragma once

#include "TesterSim.h"

namespace testersim {

constexpr char kDiscoveryGroup[] = "234.6.6.77";
constexpr unsigned short kDiscoveryPort = 5055;
// Both with their terminating zero byte.
const Bytes& discoveryProbe();
const Bytes& discoveryAnswer();

struct Datagram {
    Bytes bytes;
    std::string from; // dotted sender address
};

class DiscoveryPeer {
public:
    DiscoveryPeer();
    ~DiscoveryPeer();
    DiscoveryPeer(const DiscoveryPeer&) = delete;
    DiscoveryPeer& operator=(const DiscoveryPeer&) = delete;

    // Joins the group on loopback; false when it cannot.
    bool open();
    // Responder: each probe is answered with these datagrams, in order, to
    // the group (the usual answer unless set).
    void respondWith(std::vector<Bytes> datagrams);
    void startResponder();

    // Sends datagram to the group.
    bool sendToGroup(const Bytes& datagram);
    // Prober: one probe, then what arrives within the time.
    std::vector<Datagram> probe(std::chrono::milliseconds collect);
    // Everything received so far (probes of others included).
    std::vector<Datagram> received() const;
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    int probesAnswered() const;

private:
    void loop();

    bool m_wsa = false;
    SOCKET m_socket = INVALID_SOCKET;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Bytes> m_answers;
    bool m_responding = false;
    int m_answered = 0;
    std::vector<Datagram> m_received;
};

} // namespace testersim
