#include "DiscoveryPeer.h"

#include <ws2tcpip.h>

namespace testersim {

const Bytes& discoveryProbe() {
    static const Bytes probe = [] {
        const char text[] = "WwnzqcBdgbTil";
        return Bytes(text, text + sizeof text);
    }();
    return probe;
}

const Bytes& discoveryAnswer() {
    static const Bytes answer = [] {
        const char text[] = "Here I am";
        return Bytes(text, text + sizeof text);
    }();
    return answer;
}

DiscoveryPeer::DiscoveryPeer() {
    WSADATA data;
    m_wsa = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    m_answers = {discoveryAnswer()};
}

DiscoveryPeer::~DiscoveryPeer() {
    m_quit.store(true);
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    if (m_thread.joinable())
        m_thread.join();
    if (m_wsa)
        WSACleanup();
}

bool DiscoveryPeer::open() {
    m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_socket == INVALID_SOCKET)
        return false;
    const BOOL reuse = TRUE;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
               sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(kDiscoveryPort);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return false;
    ip_mreq m{};
    m.imr_multiaddr.s_addr = inet_addr(kDiscoveryGroup);
    m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    if (setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&m),
                   sizeof m) != 0)
        return false;
    in_addr itf{};
    itf.s_addr = htonl(INADDR_LOOPBACK);
    if (setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&itf),
                   sizeof itf) != 0)
        return false;
    const DWORD ttl = 1;
    setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl),
               sizeof ttl);
    m_thread = std::thread([this] { loop(); });
    return true;
}

void DiscoveryPeer::respondWith(std::vector<Bytes> datagrams) {
    std::lock_guard<std::mutex> g(m_lock);
    m_answers = std::move(datagrams);
}

void DiscoveryPeer::startResponder() {
    std::lock_guard<std::mutex> g(m_lock);
    m_responding = true;
}

bool DiscoveryPeer::sendToGroup(const Bytes& datagram) {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_addr.s_addr = inet_addr(kDiscoveryGroup);
    group.sin_port = htons(kDiscoveryPort);
    return sendto(m_socket, reinterpret_cast<const char*>(datagram.data()),
                  static_cast<int>(datagram.size()), 0, reinterpret_cast<sockaddr*>(&group),
                  sizeof group) == static_cast<int>(datagram.size());
}

void DiscoveryPeer::loop() {
    std::uint8_t buf[1024];
    while (!m_quit.load()) {
        sockaddr_in from{};
        int len = sizeof from;
        const int n = recvfrom(m_socket, reinterpret_cast<char*>(buf), sizeof buf, 0,
                               reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) {
            if (WSAGetLastError() == WSAEMSGSIZE || WSAGetLastError() == WSAECONNRESET)
                continue;
            return;
        }
        Datagram d{Bytes(buf, buf + n), inet_ntoa(from.sin_addr)};
        std::vector<Bytes> answers;
        {
            std::lock_guard<std::mutex> g(m_lock);
            const bool probe = d.bytes == discoveryProbe();
            m_received.push_back(std::move(d));
            if (probe && m_responding) {
                answers = m_answers;
                ++m_answered;
            }
        }
        for (const Bytes& a : answers)
            sendToGroup(a);
        m_changed.notify_all();
    }
}

std::vector<Datagram> DiscoveryPeer::probe(std::chrono::milliseconds collect) {
    std::size_t first = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        first = m_received.size();
    }
    sendToGroup(discoveryProbe());
    waitFor([] { return false; }, collect);
    std::lock_guard<std::mutex> g(m_lock);
    return std::vector<Datagram>(m_received.begin() + static_cast<std::ptrdiff_t>(first),
                                 m_received.end());
}

std::vector<Datagram> DiscoveryPeer::received() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_received;
}

int DiscoveryPeer::probesAnswered() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_answered;
}

bool DiscoveryPeer::waitFor(const std::function<bool()>& condition,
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

} // namespace testersim
