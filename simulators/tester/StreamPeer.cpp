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

StreamPeer::StreamPeer(StreamScript script) : script_(std::move(script)) {
    WSADATA data;
    wsa_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

StreamPeer::~StreamPeer() {
    quit_.store(true);
    if (listen_ != INVALID_SOCKET)
        closesocket(listen_);
    hangUp();
    {
        std::lock_guard<std::mutex> g(lock_);
        for (SOCKET s : sockets_) {
            shutdown(s, SD_BOTH);
            closesocket(s);
        }
        sockets_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    for (std::thread& t : servers_)
        t.join();
    if (wsa_)
        WSACleanup();
}

bool StreamPeer::listen(unsigned short port) {
    listen_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listen_ == INVALID_SOCKET)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0)
        return false;
    int len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { acceptLoop(); });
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
    port_ = port;
    {
        std::lock_guard<std::mutex> g(lock_);
        client_ = s;
        sockets_.push_back(s);
        ++connections_;
        peerClosed_ = false;
    }
    changed_.notify_all();
    servers_.emplace_back([this, s] { serve(s); });
    return true;
}

void StreamPeer::acceptLoop() {
    while (!quit_.load()) {
        SOCKET s = accept(listen_, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        {
            std::lock_guard<std::mutex> g(lock_);
            client_ = s;
            sockets_.push_back(s);
            ++connections_;
            peerClosed_ = false;
        }
        changed_.notify_all();
        servers_.emplace_back([this, s] { serve(s); });
    }
}

void StreamPeer::serve(SOCKET s) {
    std::uint8_t buf[4096];
    Bytes pending;
    while (!quit_.load() && !script_.neverRead) {
        const int n = recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
        if (n <= 0)
            break;
        onBytes(s, pending, buf, static_cast<std::size_t>(n));
    }
    std::unique_lock<std::mutex> g(lock_);
    // A peer that never reads holds its connection until the simulator ends.
    if (script_.neverRead)
        changed_.wait(g, [this] { return quit_.load(); });
    peerClosed_ = true;
    if (client_ == s) {
        shutdown(s, SD_BOTH);
        client_ = INVALID_SOCKET;
    }
    changed_.notify_all();
}

void StreamPeer::onBytes(SOCKET s, Bytes& pending, const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> g(lock_);
    raw_.insert(raw_.end(), bytes, bytes + count);
    pending.insert(pending.end(), bytes, bytes + count);
    while (pending.size() >= 4) {
        const std::uint32_t n = (static_cast<std::uint32_t>(pending[0]) << 24) |
                                (static_cast<std::uint32_t>(pending[1]) << 16) |
                                (static_cast<std::uint32_t>(pending[2]) << 8) | pending[3];
        if (n < 4 || pending.size() < n)
            break;
        Bytes message(pending.begin() + 4, pending.begin() + n);
        pending.erase(pending.begin(), pending.begin() + n);
        const auto it = script_.answers.find(functionCode(message));
        messages_.push_back(std::move(message));
        if (it == script_.answers.end())
            continue;
        for (const Bytes& answer : it->second) {
            const Bytes frame = streamFrame(answer);
            ::send(s, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()),
                   0);
        }
    }
    changed_.notify_all();
}

bool StreamPeer::sendRaw(const Bytes& bytes) {
    std::lock_guard<std::mutex> g(lock_);
    if (client_ == INVALID_SOCKET)
        return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(client_, reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void StreamPeer::hangUp() {
    std::lock_guard<std::mutex> g(lock_);
    if (client_ != INVALID_SOCKET) {
        shutdown(client_, SD_BOTH);
        client_ = INVALID_SOCKET;
    }
}

bool StreamPeer::waitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::unique_lock<std::mutex> g(lock_);
        changed_.wait_for(g, std::chrono::milliseconds(20));
    }
    return true;
}

bool StreamPeer::waitForConnection(std::chrono::milliseconds timeout) {
    return waitFor(
        [this] {
            std::lock_guard<std::mutex> g(lock_);
            return client_ != INVALID_SOCKET;
        },
        timeout);
}

bool StreamPeer::waitForPeerClose(std::chrono::milliseconds timeout) {
    return waitFor(
        [this] {
            std::lock_guard<std::mutex> g(lock_);
            return peerClosed_;
        },
        timeout);
}

std::vector<Bytes> StreamPeer::messages() const {
    std::lock_guard<std::mutex> g(lock_);
    return messages_;
}

Bytes StreamPeer::received() const {
    std::lock_guard<std::mutex> g(lock_);
    return raw_;
}

int StreamPeer::connections() const {
    std::lock_guard<std::mutex> g(lock_);
    return connections_;
}

void StreamPeer::clear() {
    std::lock_guard<std::mutex> g(lock_);
    raw_.clear();
    messages_.clear();
}

} // namespace testersim
