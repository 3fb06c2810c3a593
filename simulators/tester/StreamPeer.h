// The far end of the socket transport: length-prefixed stream frames over a
// loopback TCP connection, as server (the analyzer on its port, 5004 unless a
// test asks for a free one) or as client (connecting to a transport in server
// mode). It answers by function code, pushes messages when told, and can be a
// bad peer: raw bytes of any shape, or never reading at all.
#pragma once

#include "TesterSim.h"

#include <map>

namespace testersim {

constexpr unsigned short kAnalyzerPort = 5004;

// A message as a stream frame: 4-byte big-endian total length, then the message.
Bytes streamFrame(const Bytes& message);
std::uint16_t functionCode(const Bytes& message);

struct StreamScript {
    // Messages sent back for each received message, by its function code.
    std::map<std::uint16_t, std::vector<Bytes>> answers;
    // Accepts the connection but never reads from it.
    bool neverRead = false;
    // Listens with a full backlog: connection attempts get no answer.
    bool neverAccept = false;
    // A personality: the messages sent back for each received message, in
    // place of the answers above when set.
    std::function<std::vector<Bytes>(const Bytes& message)> reply;
};

class StreamPeer {
public:
    explicit StreamPeer(StreamScript script = {});
    ~StreamPeer();
    StreamPeer(const StreamPeer&) = delete;
    StreamPeer& operator=(const StreamPeer&) = delete;

    // Listens on the loopback address (host order; 127.0.0.1 unless a test
    // picks its own 127.x.y.z) at port (0: a free one); false when it cannot.
    bool listen(unsigned short port = kAnalyzerPort, unsigned long address = INADDR_LOOPBACK);
    // Datagram mode: one datagram socket at address:port (network order
    // address, port 0: a free one); the first sender becomes the peer, and its
    // datagrams carry the same frames (StreamPeerDatagram.cpp).
    bool listenDatagram(unsigned long address, unsigned short port);
    // Connects to a listening transport (address in network order).
    bool connectTo(unsigned long address, unsigned short port);
    unsigned short port() const { return m_port; }

    // A message as one frame, or raw bytes of any shape.
    bool push(const Bytes& message) { return sendRaw(streamFrame(message)); }
    bool sendRaw(const Bytes& bytes);
    void hangUp();

    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    bool waitForConnection(std::chrono::milliseconds timeout);
    // Until the transport has closed its side of the current connection.
    bool waitForPeerClose(std::chrono::milliseconds timeout);
    std::vector<Bytes> messages() const;
    Bytes received() const;
    int connections() const;
    // Datagram mode: the port the peer's datagrams come from.
    unsigned short datagramSenderPort() const;
    void clear();

private:
    void acceptLoop();
    void serve(SOCKET s);
    void serveDatagrams(SOCKET s);
    // pending: what the connection s brought of a frame not yet whole.
    void onBytes(SOCKET s, Bytes& pending, const std::uint8_t* bytes, std::size_t count);

    StreamScript m_script;
    bool m_wsa = false;
    SOCKET m_listen = INVALID_SOCKET;
    SOCKET m_filler = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
    // One per connection, so that a new one is served while an old one is held.
    std::vector<std::thread> m_servers;
    std::vector<SOCKET> m_sockets;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    SOCKET m_client = INVALID_SOCKET;
    int m_connections = 0;
    bool m_peerClosed = false;
    unsigned short m_senderPort = 0;
    Bytes m_raw;
    std::vector<Bytes> m_messages;
};

} // namespace testersim
