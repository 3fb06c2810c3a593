#include "StreamPeer.h"

#include <algorithm>

namespace testersim {

Bytes streamFrame(const Bytes& message) {
    const auto n = static_cast<std::uint32_t>(message.size() + 4);
    Bytes out(n);
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (24 - 8 * i));
    std::copy(message.begin(), message.end(), out.begin() + 4);
    return out;
}

std::uint16_t functionCode(const Bytes& m) {
    return m.size() < 2 ? 0 : static_cast<std::uint16_t>((m[0] << 8) | m[1]);
}

StreamPeer::StreamPeer(StreamScript script) : m_script(std::move(script)) {
    WSADATA data;
    m_wsa = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

StreamPeer::~StreamPeer() {
    m_quit.store(true);
    if (m_listen != INVALID_SOCKET)
        closesocket(m_listen);
    if (m_filler != INVALID_SOCKET)
        closesocket(m_filler);
    hangUp();
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (SOCKET s : m_sockets) {
            shutdown(s, SD_BOTH);
            closesocket(s);
        }
        m_sockets.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread& t : m_servers)
        t.join();
    if (m_wsa)
        WSACleanup();
}

bool StreamPeer::listen(unsigned short port, unsigned long address) {
    m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listen == INVALID_SOCKET)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen, m_script.neverAccept ? 0 : 4) != 0)
        return false;
    int len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (m_script.neverAccept) {
        // One connection fills the backlog and is never accepted.
        m_filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        return m_filler != INVALID_SOCKET &&
               connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    m_thread = std::thread([this] { acceptLoop(); });
    return true;
}

bool StreamPeer::connectTo(unsigned long address, unsigned short port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return false;
    }
    m_port = port;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_client = s;
        m_sockets.push_back(s);
        ++m_connections;
        m_peerClosed = false;
    }
    m_changed.notify_all();
    m_servers.emplace_back([this, s] { serve(s); });
    return true;
}

void StreamPeer::acceptLoop() {
    while (!m_quit.load()) {
        SOCKET s = accept(m_listen, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_client = s;
            m_sockets.push_back(s);
            ++m_connections;
            m_peerClosed = false;
        }
        m_changed.notify_all();
        m_servers.emplace_back([this, s] { serve(s); });
    }
}

void StreamPeer::serve(SOCKET s) {
    std::uint8_t buf[4096];
    Bytes pending;
    while (!m_quit.load() && !m_script.neverRead) {
        const int n = recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
        if (n <= 0)
            break;
        onBytes(s, pending, buf, static_cast<std::size_t>(n));
    }
    std::unique_lock<std::mutex> g(m_lock);
    // A peer that never reads holds its connection until the simulator ends.
    if (m_script.neverRead)
        m_changed.wait(g, [this] { return m_quit.load(); });
    m_peerClosed = true;
    if (m_client == s) {
        shutdown(s, SD_BOTH);
        m_client = INVALID_SOCKET;
    }
    m_changed.notify_all();
}

void StreamPeer::onBytes(SOCKET s, Bytes& pending, const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> g(m_lock);
    m_raw.insert(m_raw.end(), bytes, bytes + count);
    pending.insert(pending.end(), bytes, bytes + count);
    while (pending.size() >= 4) {
        const std::uint32_t n = (static_cast<std::uint32_t>(pending[0]) << 24) |
                                (static_cast<std::uint32_t>(pending[1]) << 16) |
                                (static_cast<std::uint32_t>(pending[2]) << 8) | pending[3];
        if (n < 4 || pending.size() < n)
            break;
        Bytes message(pending.begin() + 4, pending.begin() + n);
        pending.erase(pending.begin(), pending.begin() + n);
        std::vector<Bytes> answers;
        if (m_script.reply) {
            answers = m_script.reply(message);
        } else if (const auto it = m_script.answers.find(functionCode(message));
                   it != m_script.answers.end()) {
            answers = it->second;
        }
        m_messages.push_back(std::move(message));
        for (const Bytes& answer : answers) {
            const Bytes frame = streamFrame(answer);
            ::send(s, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()),
                   0);
        }
    }
    m_changed.notify_all();
}

bool StreamPeer::sendRaw(const Bytes& bytes) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_client == INVALID_SOCKET)
        return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(m_client, reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void StreamPeer::hangUp() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_client != INVALID_SOCKET) {
        shutdown(m_client, SD_BOTH);
        m_client = INVALID_SOCKET;
    }
}

bool StreamPeer::waitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait_for(g, std::chrono::milliseconds(20));
    }
    return true;
}

bool StreamPeer::waitForConnection(std::chrono::milliseconds timeout) {
    return waitFor(
        [this] {
            std::lock_guard<std::mutex> g(m_lock);
            return m_client != INVALID_SOCKET;
        },
        timeout);
}

bool StreamPeer::waitForPeerClose(std::chrono::milliseconds timeout) {
    return waitFor(
        [this] {
            std::lock_guard<std::mutex> g(m_lock);
            return m_peerClosed;
        },
        timeout);
}

std::vector<Bytes> StreamPeer::messages() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_messages;
}

Bytes StreamPeer::received() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_raw;
}

int StreamPeer::connections() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_connections;
}

void StreamPeer::clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_raw.clear();
    m_messages.clear();
}

} // namespace testersim
