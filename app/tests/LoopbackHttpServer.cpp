/*
 * Answers HTTP requests on a loopback port from one background thread, or in Silent mode accepts
 * connections and holds them without a reply. The constructor listens before it starts the thread,
 * so the port is known and clients can connect once it returns. Serve handles one connection at a
 * time and records it under the lock that Requests also takes, so a test can read the list
 * meanwhile.
 */
#include "LoopbackHttpServer.h"

#include <ws2tcpip.h>

namespace kvtest {

namespace {

struct WinsockUser {
    WinsockUser() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockUser() { ::WSACleanup(); }
};

WinsockUser& Winsock() {
    static WinsockUser user;
    return user;
}

SOCKET ListenOnLoopback(int& port) {
    Winsock();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    int len = sizeof(addr);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    ::listen(s, 8);
    return s;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Mode mode) : m_mode(mode) {
    m_listen = ListenOnLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The flag is set first: closing the socket makes select fail, and Serve then returns to its
    // loop test. The join comes before the held sockets are closed, so none is added afterwards.
    m_stop = true;
    ::closesocket(m_listen);
    m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    for (SOCKET s : m_held)
        ::closesocket(s);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void LoopbackHttpServer::Serve() {
    while (!m_stop) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listen, &readable);
        timeval wait{0, 100000};
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        SOCKET client = ::accept(m_listen, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        if (m_mode == Mode::Silent) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_held.push_back(client);
            m_requests.push_back("<held>");
            continue;
        }
        std::string request;
        char buffer[1024];
        // A request may arrive in pieces, so this reads up to the blank line after the headers, or
        // until the client closes.
        while (request.find("\r\n\r\n") == std::string::npos) {
            int n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(request);
        }
        // The length counts the body, "<p>online</p>": 3 + 6 + 4 = 13 bytes.
        const char answer[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                              "13\r\nConnection: close\r\n\r\n<p>online</p>";
        ::send(client, answer, sizeof(answer) - 1, 0);
        ::shutdown(client, SD_SEND);
        ::closesocket(client);
    }
}

int ClosedLoopbackPort() {
    int port = 0;
    SOCKET s = ListenOnLoopback(port);
    ::closesocket(s);
    return port;
}

} // namespace kvtest
