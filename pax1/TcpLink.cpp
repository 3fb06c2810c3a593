/*
 * Opens a TCP connection, sends queued messages over it and turns the bytes that arrive into
 * checked messages or errors. connect() comes first, then start(), and stop() ends the work.
 * send() queues a message and wakes the writer thread, which holds further ones back while a
 * response is awaited. The reader thread passes its bytes to deliver(), which runs the assembler,
 * reports the outcome and wakes the writer after a complete message. The queue and the awaiting
 * flag share one lock, the assembler has another, and neither is held while an event goes out.
 */
#include "TcpLink.h"

#include "PortErrors.h"
#include "StringIds.h"

#include "kvthreads/WorkerThread.h"
#include "testercomm/SocketTransportHost.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

namespace pax1 {
namespace {

// One of the link's two threads; it holds the link, so an abandoned thread
// still finds everything it uses.
class LinkThread : public kvthreads::CWorkerThread {
public:
    LinkThread(std::shared_ptr<TcpLink> link, bool reader)
        : m_link(std::move(link)), m_isReader(reader) {}

protected:
    bool Initialize() override { return true; }
    void Run() override {
        if (m_isReader)
            m_link->readLoop(*this);
        else
            m_link->writeLoop(*this);
    }
    void Uninitialize() override {}

public:
    // The base's waits, for the link's loops.
    DWORD Wait(HANDLE h, DWORD ms) const { return WaitFor(h, ms); }

private:
    // Link and threads hold each other from start() on. stop() moves the threads out of the link,
    // which breaks the ring so that the link can be freed.
    std::shared_ptr<TcpLink> m_link;
    bool m_isReader;
};

// `found` is needed beside the address because INADDR_NONE has the same bits as the valid address
// 255.255.255.255. The address comes back in network byte order, ready for s_addr.
unsigned long resolve(const std::string& host, bool& found) {
    found = false;
    if (host.empty())
        return INADDR_NONE; // the resolver would answer with this machine
    if (std::optional<std::string> dotted = dnv::dottedAddress(host)) {
        const unsigned long a = ::inet_addr(dotted->c_str());
        found = a != INADDR_NONE || *dotted == "255.255.255.255";
        return a;
    }
    const hostent* entry = ::gethostbyname(host.c_str());
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0])
        return INADDR_NONE;
    found = true;
    unsigned long a = 0;
    std::memcpy(&a, entry->h_addr_list[0], sizeof a);
    return a;
}

} // namespace

TcpLink::TcpLink(SOCKET s) : m_socket(s) {}

TcpLink::~TcpLink() {
    if (m_socket != INVALID_SOCKET)
        ::closesocket(m_socket);
}

HRESULT TcpLink::connect(const std::string& host, unsigned short port,
                         std::shared_ptr<TcpLink>& out, UINT& textId) {
    // The text for the failures below unless a branch sets a more exact one; success sets 0.
    textId = IDS_SOCKETERROR;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return systemError(::WSAGetLastError());
    std::shared_ptr<TcpLink> link;
    try {
        link.reset(new TcpLink(s));
    } catch (const std::bad_alloc&) {
        ::closesocket(s);
        textId = IDS_OUTOFMEMORY;
        return kPortOutOfMemory;
    }
    // The link owns the socket from here on, so the early returns below close it through the
    // destructor.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR)
        return systemError(::WSAGetLastError());
    bool found = false;
    const unsigned long address = resolve(host, found);
    if (!found) {
        textId = IDS_INVALIDHOST;
        return kInvalidHost;
    }
    link->m_readEvent.reset(::WSACreateEvent());
    link->m_sendEvent.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    link->m_drainedEvent.reset(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
    if (!link->m_readEvent || !link->m_sendEvent || !link->m_drainedEvent)
        return systemError(::GetLastError());
    // This also makes the socket non-blocking, so connect() below returns at once, usually with
    // WSAEWOULDBLOCK, and the wait can be limited to kConnectMs.
    if (::WSAEventSelect(s, link->m_readEvent.get(), FD_CONNECT) == SOCKET_ERROR)
        return systemError(::WSAGetLastError());
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (::connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK)
            return systemError(static_cast<DWORD>(error));
        HANDLE connected = link->m_readEvent.get();
        const DWORD waited = ::WSAWaitForMultipleEvents(1, &connected, FALSE, kConnectMs, FALSE);
        if (waited == WSA_WAIT_TIMEOUT) {
            textId = IDS_DNVMSGTIMEOUT;
            return kConnectTimeout;
        }
        if (waited != WSA_WAIT_EVENT_0)
            return kSocketError;
        WSANETWORKEVENTS events{};
        if (::WSAEnumNetworkEvents(s, link->m_readEvent.get(), &events) == SOCKET_ERROR)
            return systemError(::WSAGetLastError());
        // A refused connection signals too: its error code tells.
        if ((events.lNetworkEvents & FD_CONNECT) && events.iErrorCode[FD_CONNECT_BIT])
            return systemError(static_cast<DWORD>(events.iErrorCode[FD_CONNECT_BIT]));
    }
    // From here the reader watches the socket's data and its close.
    if (::WSAEventSelect(s, link->m_readEvent.get(), FD_READ | FD_CLOSE) == SOCKET_ERROR)
        return systemError(::WSAGetLastError());
    textId = 0;
    out = std::move(link);
    return S_OK;
}

// Needs a link held by a shared_ptr, as connect() hands it out, because the threads take
// shared_from_this(). Both threads are created before either starts, so running out of memory here
// leaves none running.
HRESULT TcpLink::start(LinkEvents* events) {
    m_events = events;
    try {
        m_reader = std::make_unique<LinkThread>(shared_from_this(), true);
        m_writer = std::make_unique<LinkThread>(shared_from_this(), false);
    } catch (const std::bad_alloc&) {
        return kPortOutOfMemory;
    }
    if (!m_reader->Start(THREAD_PRIORITY_NORMAL) || !m_writer->Start(THREAD_PRIORITY_NORMAL)) {
        // Read before stop(), whose own system calls could overwrite it.
        const DWORD error = ::GetLastError();
        stop();
        return systemError(error);
    }
    return S_OK;
}

// S_OK means queued, not sent: a later failure on the socket is reported through onError.
HRESULT TcpLink::send(std::vector<std::uint8_t> bytes, bool requestResponse) {
    try {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(Entry{std::move(bytes), requestResponse});
    } catch (const std::bad_alloc&) {
        return kPortOutOfMemory;
    }
    ::SetEvent(m_sendEvent.get());
    return S_OK;
}

void TcpLink::resetFraming() {
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_assembler.reset();
}

void TcpLink::clear() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_awaiting = false;
    }
    resetFraming();
    // The reader drains; the caller waits until it found the socket quiet,
    // unless the caller is the reader itself (a sink clearing in an event).
    ::ResetEvent(m_drainedEvent.get());
    // Raised after the reset above. The other way round, the reader could finish the drain and
    // signal in between, and the reset would wipe that signal out and leave the caller waiting for
    // the full kDrainLimitMs. Signalling the read event then takes the reader out of its unlimited
    // wait.
    m_draining = true;
    ::SetEvent(m_readEvent.get());
    if (m_readerEnded || !m_reader || m_reader->ThreadId() == ::GetCurrentThreadId())
        return;
    ::WaitForSingleObject(m_drainedEvent.get(), kDrainLimitMs);
}

// The stop flag and the closed gate come first, so that threads woken by the send event or the
// shutdown find them set and leave.
void TcpLink::stop() {
    m_stop = true;
    m_gate.Close();
    if (m_sendEvent)
        ::SetEvent(m_sendEvent.get());
    ::shutdown(m_socket, SD_BOTH);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopMs);
    // Both threads share one deadline: if the reader takes 400 of the 500 ms, the writer gets the
    // remaining 100.
    auto left = [&until] {
        const auto now = std::chrono::steady_clock::now();
        return now >= until ? DWORD(0)
                            : static_cast<DWORD>(
                                  std::chrono::duration_cast<std::chrono::milliseconds>(until - now)
                                      .count());
    };
    kvthreads::CWorkerThread::Dispose(std::move(m_reader), left());
    kvthreads::CWorkerThread::Dispose(std::move(m_writer), left());
    // An event a sink is still handling on a thread is let finish (bounded)
    // before the control may go away.
    m_gate.WaitForOtherCalls();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.clear();
        m_awaiting = false;
    }
    resetFraming();
}

void TcpLink::fireError(HRESULT hr) {
    kvcom::SinkCallGate::Pass pass = m_gate.Enter();
    if (pass && m_events)
        m_events->onError(hr);
}

void TcpLink::deliver(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && !m_stop; ++i) {
        if (m_draining)
            return; // a sink cleared the link inside an event: the rest goes
        FrameAssembler::Result result;
        std::vector<std::uint8_t> message;
        {
            // The lock is let go once the message is copied. A sink may call clear() from the
            // event, and clear() takes this same lock through resetFraming().
            std::lock_guard<std::mutex> lock(m_frameLock);
            result = m_assembler.feed(data[i], ::GetTickCount());
            if (result == FrameAssembler::Result::Complete)
                message = m_assembler.message();
        }
        if (result == FrameAssembler::Result::Pending)
            continue;
        if (result == FrameAssembler::Result::Complete) {
            {
                kvcom::SinkCallGate::Pass pass = m_gate.Enter();
                if (pass && m_events)
                    m_events->onMessage(message);
            }
            {
                // Any complete message counts as the awaited response. The flag falls after the
                // sink has handled the message, so the next queued one goes out after that.
                std::lock_guard<std::mutex> lock(m_queueLock);
                m_awaiting = false;
            }
            ::SetEvent(m_sendEvent.get());
            continue;
        }
        const HRESULT hr = result == FrameAssembler::Result::Late        ? kByteTimeout
                           : result == FrameAssembler::Result::BadLength ? kBadLength
                                                                         : kBadChecksum;
        // The rest of a broken message is dropped with whatever waits behind it.
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_awaiting = false;
        }
        m_draining = true;
        ::ResetEvent(m_drainedEvent.get());
        fireError(hr);
        return;
    }
}

void TcpLink::readLoop(const kvthreads::CWorkerThread& self) {
    readBytes(self);
    // However the reader ends, a clear no longer waits for it.
    m_readerEnded = true;
    // m_readerEnded goes up before the signal below, so a clear that resets the event after that
    // signal still sees the flag and does not wait.
    m_draining = false;
    ::SetEvent(m_drainedEvent.get());
}

void TcpLink::readBytes(const kvthreads::CWorkerThread& self) {
    const auto& thread = static_cast<const LinkThread&>(self);
    std::uint8_t buffer[256];
    for (;;) {
        // Read anew each round: while draining, 50 ms without a signal count as quiet; otherwise
        // the wait has no limit.
        const bool draining = m_draining;
        const DWORD waited = thread.Wait(m_readEvent.get(), draining ? kDrainQuietMs : INFINITE);
        if (m_stop || waited == WAIT_ABANDONED)
            return;
        if (waited == WAIT_TIMEOUT) {
            // Quiet for a while: what came before the clear is gone.
            if (m_draining.exchange(false))
                ::SetEvent(m_drainedEvent.get());
            continue;
        }
        WSANETWORKEVENTS events{};
        ::WSAEnumNetworkEvents(m_socket, m_readEvent.get(), &events);
        bool closed = false;
        // Reads until the socket has nothing more, so data that came together with a close is
        // handled before the close is acted on below.
        for (;;) {
            const int got = ::recv(m_socket, reinterpret_cast<char*>(buffer), sizeof buffer, 0);
            if (m_stop)
                return;
            if (got == 0) {
                closed = true;
                break;
            }
            if (got == SOCKET_ERROR) {
                const int error = ::WSAGetLastError();
                if (error == WSAEWOULDBLOCK)
                    break;
                fireError(kSocketError);
                return;
            }
            if (m_draining) {
                ::ResetEvent(m_drainedEvent.get()); // not quiet yet
                continue;
            }
            deliver(buffer, static_cast<std::size_t>(got));
        }
        if (closed || (events.lNetworkEvents & FD_CLOSE)) {
            if (m_draining.exchange(false))
                ::SetEvent(m_drainedEvent.get());
            return; // the peer closed: end quietly
        }
    }
}

void TcpLink::writeLoop(const kvthreads::CWorkerThread& self) {
    const auto& thread = static_cast<const LinkThread&>(self);
    for (;;) {
        const DWORD waited = thread.Wait(m_sendEvent.get(), INFINITE);
        if (m_stop || waited == WAIT_ABANDONED)
            return;
        for (;;) {
            Entry entry;
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                // Testing and taking are one step under the lock. With A asking for a response and
                // B behind it, taking A sets m_awaiting, and B stays queued until deliver() clears
                // the flag and signals the send event.
                if (m_queue.empty() || m_awaiting)
                    break;
                entry = std::move(m_queue.front());
                m_queue.pop_front();
                // Set before the bytes go out: a quick response could otherwise clear the flag
                // first, and raising it afterwards would hold the queue back for a response
                // already handled.
                m_awaiting = entry.requestResponse;
            }
            std::size_t sent = 0;
            // A non-blocking send may take just a part: if it accepts 200 of 300 bytes, the next
            // round sends the other 100.
            while (sent < entry.bytes.size()) {
                const int n =
                    ::send(m_socket, reinterpret_cast<const char*>(entry.bytes.data()) + sent,
                           static_cast<int>(entry.bytes.size() - sent), 0);
                if (m_stop)
                    return;
                if (n == SOCKET_ERROR) {
                    const int error = ::WSAGetLastError();
                    if (error == WSAEWOULDBLOCK) {
                        ::Sleep(1); // yield while the socket's buffer is full
                        continue;
                    }
                    fireError(kSocketError);
                    return;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
    }
}

} // namespace pax1
