// The port control's TCP connection: its socket, the queue of messages for
// the writer thread, and the reader thread that cuts what arrives into
// messages. Shared with the two threads, so a stop that has to abandon a
// thread never frees what the thread still uses; the events go out through
// a gate that the stop closes, so nothing reaches the control after it.
#pragma once

#include "LinkEvents.h"
#include "pax1/FrameAssembler.h"

#include "kvcom/SinkCallGate.h"
#include "kvcom/UniqueHandle.h"

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvthreads {
class CWorkerThread;
}

namespace pax1 {

class TcpLink : public std::enable_shared_from_this<TcpLink> {
public:
    static constexpr DWORD kConnectMs = 5000;
    static constexpr DWORD kStopMs = 500;
    static constexpr DWORD kDrainQuietMs = 50;
    // How long a clear waits for the socket to fall quiet.
    static constexpr DWORD kDrainLimitMs = 5000;

    ~TcpLink();

    // Connects within kConnectMs. On failure `textId` names the text for
    // the error information (0 for none).
    static HRESULT connect(const std::string& host, unsigned short port,
                           std::shared_ptr<TcpLink>& out, UINT& textId);
    // Starts the reader and the writer thread, which report to `events`.
    HRESULT start(LinkEvents* events);
    // Queues a message; one sent asking for a response holds back those
    // after it until a message arrives (or the link is cleared).
    HRESULT send(std::vector<std::uint8_t> bytes, bool requestResponse);
    // Forgets the awaited response, drops the half-assembled message and
    // lets the reader drop what is waiting on the socket until it is quiet.
    void clear();
    // Ends both threads within kStopMs; a thread that is still running then
    // is abandoned and ends on its own. No event comes after this returns.
    void stop();

    // The threads' work (called by them only).
    void readLoop(const kvthreads::CWorkerThread& self);
    void readBytes(const kvthreads::CWorkerThread& self);
    void writeLoop(const kvthreads::CWorkerThread& self);

private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        bool requestResponse = false;
    };

    explicit TcpLink(SOCKET s);
    void deliver(const std::uint8_t* data, std::size_t size);
    void fireError(HRESULT hr);
    void resetFraming();
    bool waitOrStop(const kvthreads::CWorkerThread& self, HANDLE event, DWORD ms, bool& signalled);

    SOCKET m_socket;
    kvcom::unique_handle m_readEvent;    // the socket's data and close
    kvcom::unique_handle m_sendEvent;    // auto-reset: wakes the writer
    kvcom::unique_handle m_drainedEvent; // manual: the reader found the socket quiet
    std::atomic<bool> m_stop{false};

    std::mutex m_queueLock;
    std::deque<Entry> m_queue;
    bool m_awaiting = false; // under m_queueLock

    std::mutex m_frameLock; // the assembler is used by the reader and by clear()
    FrameAssembler m_assembler;
    std::atomic<bool> m_draining{false};
    std::atomic<bool> m_readerEnded{false}; // nobody drains any more

    kvcom::SinkCallGate m_gate;
    LinkEvents* m_events = nullptr;

    std::unique_ptr<kvthreads::CWorkerThread> m_reader, m_writer;
};

} // namespace pax1
