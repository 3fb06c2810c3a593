#include "SocketTransportDiscovery.h"

#include "CommErrors.h"

#include <ws2tcpip.h>

#include <cstring>

namespace dnv::discovery {
namespace {

HRESULT lastError() noexcept {
    return hrFromWin32(static_cast<DWORD>(WSAGetLastError()));
}

// The default interface first, then loopback.
constexpr unsigned long kInterfaces[] = {INADDR_ANY, INADDR_LOOPBACK};

} // namespace

bool isProbe(std::span<const std::uint8_t> d) noexcept {
    return d.size() == static_cast<std::size_t>(kProbeSize) &&
           std::memcmp(d.data(), kProbe, kProbeSize) == 0;
}

bool isAnswer(std::span<const std::uint8_t> d) noexcept {
    return d.size() == static_cast<std::size_t>(kAnswerSize) &&
           std::memcmp(d.data(), kAnswer, kAnswerSize) == 0;
}

HRESULT openGroupSocket(SOCKET& out) noexcept {
    out = INVALID_SOCKET;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return lastError();
    const BOOL reuse = TRUE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(kPort);
    const DWORD scope = 1;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                   sizeof reuse) == SOCKET_ERROR ||
        bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        setsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&scope),
                   sizeof scope) == SOCKET_ERROR) {
        const HRESULT hr = lastError();
        closesocket(s);
        return hr;
    }
    HRESULT hr = S_OK;
    int joined = 0;
    for (unsigned long itf : kInterfaces) {
        ip_mreq m{};
        m.imr_multiaddr.s_addr = inet_addr(kGroup);
        m.imr_interface.s_addr = htonl(itf);
        if (setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&m),
                       sizeof m) == SOCKET_ERROR)
            hr = lastError();
        else
            ++joined;
    }
    if (joined == 0) {
        closesocket(s);
        return hr;
    }
    out = s;
    return S_OK;
}

HRESULT sendToGroup(SOCKET s, const void* data, int size) noexcept {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_addr.s_addr = inet_addr(kGroup);
    group.sin_port = htons(kPort);
    HRESULT hr = E_FAIL;
    bool sent = false;
    for (unsigned long itf : kInterfaces) {
        in_addr a{};
        a.s_addr = htonl(itf);
        if (setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&a),
                       sizeof a) == SOCKET_ERROR ||
            sendto(s, static_cast<const char*>(data), size, 0, reinterpret_cast<sockaddr*>(&group),
                   sizeof group) == SOCKET_ERROR)
            hr = lastError();
        else
            sent = true;
    }
    return sent ? S_OK : hr;
}

unsigned long ownAddress() noexcept {
    char name[256];
    if (gethostname(name, sizeof name) == SOCKET_ERROR)
        return INADDR_NONE;
    const hostent* he = gethostbyname(name);
    if (!he || he->h_addrtype != AF_INET || !he->h_addr_list || !he->h_addr_list[0])
        return INADDR_NONE;
    unsigned long a = 0;
    std::memcpy(&a, he->h_addr_list[0], sizeof a);
    return a;
}

} // namespace dnv::discovery
