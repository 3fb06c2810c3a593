// The TCP connection of a serial link whose Host is set: the connect
// procedure, a writer thread fed by a queue and a reader thread that hands
// received bytes to the link's receive path.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace dnv {

// Dotted addresses lose their leading zeros (010.001.000.005 -> 10.1.0.5);
// anything else, or a result longer than 15 characters, stays as given.
std::string normaliseHost(const std::string& host);

class SocketLink {
public:
    // Called on the reader thread with each chunk received.
    using ByteSink = std::function<void(std::span<const std::uint8_t>)>;
    enum class Thread : WPARAM { Reader = 1, Writer = 2 };

    SocketLink() = default;
    ~SocketLink();
    SocketLink(const SocketLink&) = delete;
    SocketLink& operator=(const SocketLink&) = delete;

    // notify receives connectMsg during the connect and errorMsg (wParam the
    // thread, lParam the WinSock error, 0 when the peer closed) afterwards.
    void setWindow(HWND notify, UINT connectMsg, UINT errorMsg, UINT_PTR connectTimer) noexcept;

    // Connects and starts both threads; pumps the calling thread's messages
    // while it waits (at most 5000 ms). Fails with the server's codes.
    HRESULT connect(const std::string& host, unsigned short port, ByteSink sink);
    // Ends both threads (pumping while it waits, at most 5000 ms) and closes.
    void close() noexcept;

    bool connected() const noexcept { return m_connected.load(); }
    // The connection failed or the peer left: frames are no longer accepted.
    void markDown() noexcept { m_connected.store(false); }

    HRESULT enqueue(std::span<const std::uint8_t> frame);
    // A retransmission goes ahead of what is still waiting.
    HRESULT enqueueFront(std::span<const std::uint8_t> frame);
    void purge() noexcept;

private:
    static DWORD WINAPI readerMain(void* self) noexcept;
    static DWORD WINAPI writerMain(void* self) noexcept;
    void readLoop() noexcept;
    void writeLoop() noexcept;
    void reportEnd(Thread which, int error) noexcept;
    HRESULT waitForConnect() noexcept;
    void closeSocket() noexcept;
    void waitForThreads(DWORD timeoutMs) noexcept;

    HWND m_notify = nullptr;
    UINT m_connectMsg = 0;
    UINT m_errorMsg = 0;
    UINT_PTR m_connectTimer = 0;
    bool m_started = false;

    SOCKET m_socket = INVALID_SOCKET;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_quit{false};
    ByteSink m_sink;
    std::mutex m_queueLock;
    std::deque<std::vector<std::uint8_t>> m_queue;
    HANDLE m_wake = nullptr;
    HANDLE m_reader = nullptr;
    HANDLE m_writer = nullptr;
};

} // namespace dnv
