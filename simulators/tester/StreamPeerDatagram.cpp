// The stream peer in datagram mode: the transport's frames arrive in
// datagrams from one sender, and the answers go back to it the same way.
#include "StreamPeer.h"

namespace testersim {

bool StreamPeer::listenDatagram(unsigned long address, unsigned short port) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return false;
    }
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_sockets.push_back(s);
    }
    m_servers.emplace_back([this, s] { serveDatagrams(s); });
    return true;
}

void StreamPeer::serveDatagrams(SOCKET s) {
    std::vector<std::uint8_t> buf(65536);
    Bytes pending;
    bool peered = false;
    while (!m_quit.load()) {
        sockaddr_in from{};
        int fromLen = sizeof from;
        const int n = recvfrom(s, reinterpret_cast<char*>(buf.data()), static_cast<int>(buf.size()),
                               0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0)
            break;
        if (!peered) {
            // From now on the socket talks to this sender only, so answers
            // and pushed messages reach it with a plain send.
            if (connect(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
                break;
            peered = true;
            std::lock_guard<std::mutex> g(m_lock);
            m_client = s;
            m_senderPort = ntohs(from.sin_port);
            ++m_connections;
            m_peerClosed = false;
        }
        m_changed.notify_all();
        onBytes(s, pending, buf.data(), static_cast<std::size_t>(n));
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_peerClosed = true;
    if (m_client == s)
        m_client = INVALID_SOCKET;
    m_changed.notify_all();
}

unsigned short StreamPeer::datagramSenderPort() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_senderPort;
}

} // namespace testersim
