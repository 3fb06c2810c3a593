// A VCI on a loopback address and port a test picks, for tests of the VCI
// link and of the scan tool's conversation: it takes the link's frames (one
// length byte, then the payload), plays a per-test script, and logs every
// frame both ways with a time stamp.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "LoopbackListener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vcisim {

using Bytes = std::vector<std::uint8_t>;

// The port the scan tool always connects to.
constexpr unsigned short kVciPort = 6800;

struct Script {
    enum class Mode {
        Answer,      // sends what `answer` gives for each received frame
        Echo,        // sends each received frame back as it came
        Silent,      // takes frames and answers nothing
        Refuse,      // nothing listens: a connection attempt is refused
        NeverAccept, // listens, but no connection completes
    };
    Mode mode = Mode::Echo;
    std::function<std::vector<Bytes>(const Bytes& payload)> answer;
    // Sent as soon as a connection is accepted.
    std::vector<Bytes> greeting;
    // Hangs up once this many frames have come (0: never); inside a frame:
    // after the length byte and part of a frame it never finishes.
    int hangUpAfter = 0;
    bool hangUpInsideFrame = false;
    // The first this many connections are taken but never read, until
    // they end.
    int unreadConnections = 0;
    // Sent to the connected link every keepAlivePeriod ms (0: never).
    Bytes keepAlive{6};
    int keepAlivePeriod = 0;
};

struct LogEntry {
    double ms;     // since the simulator started
    bool received; // from the link (true) or sent by the VCI (false)
    Bytes payload;
};

// The frame of a payload as the VCI writes it.
Bytes frameOf(const Bytes& payload);
std::string hex(const Bytes& bytes);

class VciSim {
public:
    explicit VciSim(Script script = {});
    ~VciSim();
    VciSim(const VciSim&) = delete;
    VciSim& operator=(const VciSim&) = delete;

    // Listens at address (host order, a loopback address) and port (0: a
    // free one); false when it cannot. In Refuse mode it only finds a port
    // nobody listens on.
    bool start(unsigned long address, unsigned short port = 0);
    unsigned long address() const { return m_address; }
    unsigned short port() const { return m_port; }
    // The address as text ("127.0.0.5").
    std::string addressText() const;

    // One frame, or raw bytes of any shape, to the connected link.
    bool send(const Bytes& payload);
    bool sendRaw(const Bytes& bytes);
    // Closes the connection (the VCI hangs up).
    void hangUp();

    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    bool waitForConnection(std::chrono::milliseconds timeout, int count = 1);
    // Until the link has closed its side of the current connection.
    bool waitForPeerClose(std::chrono::milliseconds timeout);

    std::vector<LogEntry> log() const;
    // The payloads received, in order, over every connection.
    std::vector<Bytes> received() const;
    // Every byte received.
    Bytes raw() const;
    int connections() const;
    bool connected() const;
    void clearLog();

private:
    void acceptLoop();
    void keepAliveLoop();
    void serve(SOCKET s, int number);
    void onFrame(SOCKET s, const Bytes& payload);
    bool sendLocked(SOCKET s, const Bytes& bytes);
    double now() const;

    Script m_script;
    std::chrono::steady_clock::time_point m_t0 = std::chrono::steady_clock::now();
    bool m_wsa = false;
    testersim::LoopbackListener m_listener;
    unsigned long m_address = 0;
    unsigned short m_port = 0;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
    std::thread m_keepAlive;
    std::vector<std::thread> m_servers;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    SOCKET m_client = INVALID_SOCKET;
    std::vector<SOCKET> m_sockets;
    int m_connections = 0;
    int m_framesThisConnection = 0;
    bool m_peerClosed = false;
    std::vector<LogEntry> m_log;
    Bytes m_raw;
};

} // namespace vcisim
