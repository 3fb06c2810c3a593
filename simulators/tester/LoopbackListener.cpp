#include "LoopbackListener.h"

namespace testersim {

bool LoopbackListener::open(unsigned long address, unsigned short wantedPort, bool neverAccept,
                            int backlog) {
    close();
    socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(wantedPort);
    // A fixed port taken again right after an earlier peer of the same test
    // closed: its connections may still wait out TIME-WAIT there.
    if (wantedPort != 0) {
        const BOOL reuse = TRUE;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                   sizeof reuse);
    }
    if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return false;
    int len = sizeof a;
    getsockname(socket, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    if (!neverAccept)
        return listen(socket, backlog) == 0;
    // A backlog already full: further connection attempts get no answer.
    if (listen(socket, 0) != 0)
        return false;
    filler = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return filler != INVALID_SOCKET &&
           connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void LoopbackListener::close() {
    if (socket != INVALID_SOCKET)
        closesocket(socket);
    if (filler != INVALID_SOCKET)
        closesocket(filler);
    socket = filler = INVALID_SOCKET;
}

} // namespace testersim
