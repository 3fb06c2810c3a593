/*
 * Runs the simulated VCI on one accept thread, one serving thread per connection and an optional
 * keep-alive thread. Received bytes are cut into length-prefixed frames, and onFrame logs each one
 * and sends the scripted answers. m_lock guards the log, the counters and m_client, which is the
 * newest connection or INVALID_SOCKET once that one has ended. Changes are announced through
 * m_changed, which also wakes the waiting test.
 */
#include "VciSim.h"

#include <cstdio>

namespace vcisim {

// The length is a single byte, so a payload may hold at most 255 bytes. {14} becomes 01 0E, and an
// empty payload becomes a lone 00.
Bytes frameOf(const Bytes& payload) {
    Bytes out;
    out.reserve(payload.size() + 1);
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::string hex(const Bytes& bytes) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        out += b;
    }
    return out;
}

VciSim::VciSim(Script script) : m_script(std::move(script)) {
    WSADATA data;
    m_wsa = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

// The order matters: m_quit is set first so that woken threads leave their loops, then closing the
// sockets ends blocked accept and recv calls. The lock is released before the joins because serve
// needs it to finish. The accept thread is joined before m_servers is walked, since it appends to
// that vector.
VciSim::~VciSim() {
    m_quit.store(true);
    m_listener.close();
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (SOCKET s : m_sockets) {
            // Sockets are closed nowhere else, only shut down, so a handle cannot be reused for a
            // later connection while an older serve thread still compares it with m_client.
            shutdown(s, SD_BOTH);
            closesocket(s);
        }
        m_sockets.clear();
        m_client = INVALID_SOCKET;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_keepAlive.joinable())
        m_keepAlive.join();
    for (std::thread& t : m_servers)
        t.join();
    if (m_wsa)
        WSACleanup();
}

double VciSim::now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_t0)
        .count();
}

std::string VciSim::addressText() const {
    char b[20];
    std::snprintf(b, sizeof b, "%lu.%lu.%lu.%lu", (m_address >> 24) & 0xFF,
                  (m_address >> 16) & 0xFF, (m_address >> 8) & 0xFF, m_address & 0xFF);
    return b;
}

bool VciSim::start(unsigned long address, unsigned short port) {
    if (!m_wsa)
        return false;
    m_address = address;
    const bool never = m_script.mode == Script::Mode::NeverAccept;
    if (!m_listener.open(address, port, never))
        return false;
    m_port = m_listener.port;
    if (m_script.mode == Script::Mode::Refuse) {
        // The port stays taken by nobody who listens: connection attempts are refused.
        m_listener.close();
        return true;
    }
    if (never)
        return true;
    m_thread = std::thread([this] { acceptLoop(); });
    if (m_script.keepAlivePeriod > 0)
        m_keepAlive = std::thread([this] { keepAliveLoop(); });
    return true;
}

void VciSim::keepAliveLoop() {
    std::unique_lock<std::mutex> g(m_lock);
    while (!m_quit.load()) {
        // Other notifications don't shorten the period, because the predicate stays false. The
        // period runs whether or not a link is connected: with 1000 ms, a link arriving 900 ms
        // into it gets its first keep-alive after about 100 ms.
        m_changed.wait_for(g, std::chrono::milliseconds(m_script.keepAlivePeriod),
                           [&] { return m_quit.load(); });
        if (m_quit.load() || m_client == INVALID_SOCKET)
            continue;
        m_log.push_back({now(), false, m_script.keepAlive});
        sendLocked(m_client, frameOf(m_script.keepAlive));
    }
}

void VciSim::acceptLoop() {
    while (!m_quit.load()) {
        SOCKET s = accept(m_listener.socket, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_client = s;
            m_sockets.push_back(s);
            ++m_connections;
            m_framesThisConnection = 0;
            m_peerClosed = false;
            // Sent under the lock and before the serving thread exists, so nothing can come ahead
            // of the greeting. These frames don't enter the log.
            for (const Bytes& frame : m_script.greeting)
                sendLocked(s, frame);
        }
        m_changed.notify_all();
        // Only this thread raises the count, so the value is still this connection's own number,
        // starting at 1.
        const int number = connections();
        m_servers.emplace_back([this, s, number] { serve(s, number); });
    }
}

void VciSim::serve(SOCKET s, int number) {
    std::uint8_t buf[4096];
    Bytes pending;
    // With unreadConnections = 1 the first connection is accepted and greeted but never read,
    // while the second is served normally.
    const bool unread = number <= m_script.unreadConnections;
    if (unread) {
        // Held until the simulator ends, hangs up or takes the next connection.
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait(g, [&] { return m_quit.load() || m_client != s; });
    }
    while (!m_quit.load() && !unread) {
        const int n = recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
        if (n <= 0)
            break;
        std::vector<Bytes> frames;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_raw.insert(m_raw.end(), buf, buf + n);
        }
        pending.insert(pending.end(), buf, buf + n);
        // One read may carry several frames or part of one. From 01 10 02 01 the loop takes {0x10}
        // and keeps 02 01, because that frame needs three bytes. A length of 0 yields an empty
        // frame.
        while (!pending.empty() && pending.size() >= 1u + pending[0]) {
            frames.emplace_back(pending.begin() + 1, pending.begin() + 1 + pending[0]);
            pending.erase(pending.begin(), pending.begin() + 1 + frames.back().size());
        }
        // Called without the lock, as onFrame takes it itself.
        for (const Bytes& f : frames)
            onFrame(s, f);
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_peerClosed = true;
    // The link closed its side: the VCI closes its own.
    if (m_client == s) {
        shutdown(s, SD_BOTH);
        m_client = INVALID_SOCKET;
    }
    m_changed.notify_all();
}

void VciSim::onFrame(SOCKET s, const Bytes& payload) {
    std::lock_guard<std::mutex> g(m_lock);
    m_log.push_back({now(), true, payload});
    ++m_framesThisConnection;
    // The frame that reaches the limit is logged but not answered: with hangUpAfter = 3 the third
    // frame ends the connection.
    if (m_script.hangUpAfter > 0 && m_framesThisConnection >= m_script.hangUpAfter &&
        m_client == s) {
        // The length byte promises five bytes but only two follow, so the link is left waiting
        // inside a frame.
        if (m_script.hangUpInsideFrame)
            sendLocked(s, {5, 1, 2});
        shutdown(s, SD_BOTH);
        m_client = INVALID_SOCKET;
        m_changed.notify_all();
        return;
    }
    std::vector<Bytes> answers;
    if (m_script.mode == Script::Mode::Echo)
        answers.push_back(payload);
    else if (m_script.mode == Script::Mode::Answer && m_script.answer)
        answers = m_script.answer(payload);
    for (const Bytes& a : answers) {
        m_log.push_back({now(), false, a});
        sendLocked(s, frameOf(a));
    }
    m_changed.notify_all();
}

// The caller holds m_lock, which keeps frames from different threads from mixing on the wire. The
// loop is needed because one send call may take only part of the bytes.
bool VciSim::sendLocked(SOCKET s, const Bytes& bytes) {
    if (s == INVALID_SOCKET)
        return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(s, reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool VciSim::send(const Bytes& payload) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_client == INVALID_SOCKET)
        return false;
    m_log.push_back({now(), false, payload});
    return sendLocked(m_client, frameOf(payload));
}

// Adds no length byte and no log entry, so a test can send broken or partial frames.
bool VciSim::sendRaw(const Bytes& bytes) {
    std::lock_guard<std::mutex> g(m_lock);
    return sendLocked(m_client, bytes);
}

void VciSim::hangUp() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_client != INVALID_SOCKET) {
        // The shutdown makes the serving thread's recv return; that thread then finishes by
        // itself.
        shutdown(m_client, SD_BOTH);
        m_client = INVALID_SOCKET;
    }
    m_changed.notify_all();
}

// The condition is called without m_lock, so it may use the locking getters. A change that falls
// between the check and the wait is noticed within about 10 ms, as the wait is that short. After
// the deadline the condition gets one last check.
bool VciSim::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait_for(g, std::chrono::milliseconds(10));
    }
    return true;
}

// Counts connections accepted since the start, including those that have ended.
bool VciSim::waitForConnection(std::chrono::milliseconds timeout, int count) {
    return waitFor([&] { return connections() >= count; }, timeout);
}

bool VciSim::waitForPeerClose(std::chrono::milliseconds timeout) {
    return waitFor(
        [&] {
            std::lock_guard<std::mutex> g(m_lock);
            return m_peerClosed;
        },
        timeout);
}

std::vector<LogEntry> VciSim::log() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_log;
}

std::vector<Bytes> VciSim::received() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<Bytes> out;
    for (const LogEntry& e : m_log)
        if (e.received)
            out.push_back(e.payload);
    return out;
}

// The bytes as read, with length bytes and unfinished frames, where received() gives whole
// payloads.
Bytes VciSim::raw() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_raw;
}

int VciSim::connections() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_connections;
}

bool VciSim::connected() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_client != INVALID_SOCKET;
}

// The connection and frame counts stay, so hangUpAfter keeps counting across a clear.
void VciSim::clearLog() {
    std::lock_guard<std::mutex> g(m_lock);
    m_log.clear();
    m_raw.clear();
}

} // namespace vcisim
