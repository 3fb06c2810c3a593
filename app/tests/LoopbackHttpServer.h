// A small HTTP server on 127.0.0.1 inside the test process: it either answers
// every request with a short page, or accepts and never answers (a server
// that hangs), and keeps the request lines it saw.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

class LoopbackHttpServer {
public:
    enum class Mode { Answer, Silent };
    explicit LoopbackHttpServer(Mode mode);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // The requests seen so far (request line and headers).
    std::vector<std::string> Requests() const;

private:
    void Serve();

    Mode m_mode;
    SOCKET m_listen = INVALID_SOCKET;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::vector<SOCKET> m_held;
    std::thread m_thread;
};

// A loopback port on which nothing listens.
int ClosedLoopbackPort();

} // namespace kvtest
