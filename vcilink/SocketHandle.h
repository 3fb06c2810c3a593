// A move-only owner of a Winsock socket (INVALID_SOCKET when empty): the
// kernel-handle holders of the COM layer cannot hold an integer handle.
#pragma once

#include <winsock2.h>

#include <utility>

namespace vcilink {

class SocketHandle {
public:
    SocketHandle() noexcept = default;
    explicit SocketHandle(SOCKET s) noexcept : m_s(s) {}
    SocketHandle(SocketHandle&& other) noexcept : m_s(other.release()) {}
    SocketHandle& operator=(SocketHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    ~SocketHandle() { reset(); }

    SOCKET get() const noexcept { return m_s; }
    explicit operator bool() const noexcept { return m_s != INVALID_SOCKET; }
    void reset(SOCKET s = INVALID_SOCKET) noexcept {
        if (s == m_s)
            return;
        const SOCKET old = std::exchange(m_s, s);
        if (old != INVALID_SOCKET)
            ::closesocket(old);
    }
    [[nodiscard]] SOCKET release() noexcept { return std::exchange(m_s, INVALID_SOCKET); }

private:
    SOCKET m_s = INVALID_SOCKET;
};

} // namespace vcilink
