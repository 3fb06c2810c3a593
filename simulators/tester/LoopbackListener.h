// The listening end of the simulators' loopback peers: a TCP socket bound to a
// loopback address the test picks (127.0.0.1 unless it takes a 127.x.y.z of
// its own, so that peers on one fixed port run side by side) at a port (0: a
// free one), or one whose backlog is already full, so that connection
// attempts get no answer.
#pragma once

#include <winsock2.h>

namespace testersim {

struct LoopbackListener {
    SOCKET socket = INVALID_SOCKET;
    // neverAccept: the one connection that fills the backlog.
    SOCKET filler = INVALID_SOCKET;
    unsigned short port = 0;

    LoopbackListener() = default;
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener() { close(); }

    // address in host order; false when it cannot listen there.
    bool open(unsigned long address, unsigned short wantedPort, bool neverAccept, int backlog = 4);
    void close();
};

} // namespace testersim
