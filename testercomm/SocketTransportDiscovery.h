// Listener discovery of the socket transport: a probe to a multicast group on
// the local network, answered by every server-mode transport.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <span>

namespace dnv::discovery {

constexpr char kGroup[] = "234.6.6.77";
constexpr unsigned short kPort = 5055;
// Both travel with their terminating zero byte.
constexpr char kProbe[] = "WwnzqcBdgbTil";
constexpr char kAnswer[] = "Here I am";
constexpr int kProbeSize = sizeof kProbe;
constexpr int kAnswerSize = sizeof kAnswer;

bool isProbe(std::span<const std::uint8_t> datagram) noexcept;
bool isAnswer(std::span<const std::uint8_t> datagram) noexcept;

// A datagram socket bound to the discovery port with address reuse, scope 1,
// joined to the group on the default interface and on loopback (peers on this
// computer). S_OK, or the Winsock error as HRESULT with nothing left open.
HRESULT openGroupSocket(SOCKET& out) noexcept;
// Sends a datagram to the group through each interface; S_OK when at least
// one took it.
HRESULT sendToGroup(SOCKET s, const void* data, int size) noexcept;
// The first address of this computer's host name (network order), or
// INADDR_NONE when it has none.
unsigned long ownAddress() noexcept;

} // namespace dnv::discovery
