/*
 * Runs one outgoing TCP connection: connect blocks its caller but keeps pumping messages until the
 * socket is up, then starts a reader thread that hands received chunks to the sink and a writer
 * thread that drains a queue of frames. enqueue and enqueueFront change that queue under a lock
 * and wake the writer, so callers do not wait for the network. Both threads report a failed socket
 * by posting to the notify window, so setWindow has to come before connect. close raises the quit
 * flag, shuts the socket down to unblock the threads and waits for them, after which connect can
 * be called again.
 */
#include "SocketLink.h"
#include "kvcom/Result.h"

#include "CommErrors.h"
#include "testercomm/SocketTransportHost.h"

#include <cstdlib>
#include <cstring>

namespace dnv {
namespace {

constexpr DWORD kConnectTimeoutMs = 5000;
constexpr DWORD kCloseTimeoutMs = 5000;
constexpr DWORD kThreadStack = 8096;
constexpr int kReadChunk = 256;

bool isDotted(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!(c == '.' || (c >= '0' && c <= '9')))
            return false;
    return true;
}

HRESULT lastSocketError() noexcept {
    return hrFromWin32(static_cast<DWORD>(WSAGetLastError()));
}

} // namespace

std::string normaliseHost(const std::string& host) {
    if (!isDotted(host))
        return host;
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        std::string part =
            host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const std::size_t nz = part.find_first_not_of('0');
        part = nz == std::string::npos ? (part.empty() ? part : std::string("0")) : part.substr(nz);
        out += part;
        if (dot == std::string::npos)
            break;
        out += '.';
        start = dot + 1;
    }
    return out.size() > 15 ? host : out;
}

SocketLink::~SocketLink() {
    close();
    if (m_started)
        WSACleanup();
}

void SocketLink::setWindow(HWND notify, UINT connectMsg, UINT errorMsg,
                           UINT_PTR connectTimer) noexcept {
    m_notify = notify;
    m_connectMsg = connectMsg;
    m_errorMsg = errorMsg;
    m_connectTimer = connectTimer;
}

void SocketLink::closeSocket() noexcept {
    if (m_socket != INVALID_SOCKET) {
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
}

HRESULT SocketLink::connect(const std::string& hostSetting, unsigned short port, ByteSink sink) {
    if (!m_started) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            return E_FAIL;
        m_started = true;
    }
    if (!m_wake) {
        // The event resets itself when the writer wakes. Several frames queued before that leave
        // one signal, which is enough because the writer takes the whole queue at once.
        m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m_wake)
            return hrFromWin32(GetLastError());
    }
    // close leaves this flag set, and threads started with it set would return without doing any
    // work.
    m_quit.store(false);
    const std::string host = normaliseHost(hostSetting);

    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return lastSocketError();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
        const HRESULT hr = lastSocketError();
        closeSocket();
        return hr;
    }

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // Only four decimal parts are an address: a name may start with a digit ("3com-srv").
    if (const auto dotted = dottedAddress(hostSetting)) {
        peer.sin_addr.s_addr = inet_addr(dotted->c_str());
        if (peer.sin_addr.s_addr == INADDR_NONE) {
            closeSocket();
            return hrOf(kErrProtocolInvalidHost);
        }
    } else {
        hostent* he = gethostbyname(host.c_str());
        if (!he || he->h_addrtype != AF_INET || !he->h_addr_list || !he->h_addr_list[0]) {
            closeSocket();
            return hrOf(kErrProtocolInvalidHost);
        }
        std::memcpy(&peer.sin_addr, he->h_addr_list[0], sizeof peer.sin_addr);
    }

    // This also makes the socket non-blocking, so ::connect returns WSAEWOULDBLOCK and the outcome
    // arrives as m_connectMsg. Registering before the connect means that the notification cannot
    // be missed.
    if (WSAAsyncSelect(m_socket, m_notify, m_connectMsg, FD_CONNECT) == SOCKET_ERROR) {
        const HRESULT hr = lastSocketError();
        closeSocket();
        return hr;
    }
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        const HRESULT hr = lastSocketError();
        closeSocket();
        return hr;
    }
    HRESULT hr = waitForConnect();
    if (FAILED(hr)) {
        closeSocket();
        return hr;
    }
    // The selection has to be cancelled first: WinSock refuses to make a socket blocking while one
    // is active, and both threads rely on blocking recv and send.
    WSAAsyncSelect(m_socket, m_notify, 0, 0);
    u_long blocking = 0;
    ioctlsocket(m_socket, FIONBIO, &blocking);
    // Packets and their acknowledgements are small and wait for each other:
    // none may sit in the stack waiting for the peer's delayed acknowledgement.
    BOOL noDelay = TRUE;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);

    m_sink = std::move(sink);
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.clear();
    }
    m_reader = CreateThread(nullptr, kThreadStack, &SocketLink::readerMain, this, 0, nullptr);
    if (m_reader)
        m_writer = CreateThread(nullptr, kThreadStack, &SocketLink::writerMain, this, 0, nullptr);
    if (!m_reader || !m_writer) {
        // Read before close, whose own calls can overwrite the last error. close also ends the
        // reader if the writer alone failed to start.
        hr = hrFromWin32(GetLastError());
        close();
        return hr;
    }
    m_connected.store(true);
    return S_OK;
}

// The loop takes messages for the whole thread, so its other windows keep working and their
// handlers can run before connect has returned. The result starts as a time-out, which the timer
// message and a failing GetMessageW both leave in place.
HRESULT SocketLink::waitForConnect() noexcept {
    if (!SetTimer(m_notify, m_connectTimer, kConnectTimeoutMs, nullptr))
        return hrOf(kErrProtocolTimeout);
    HRESULT result = hrOf(kErrProtocolTimeout);
    MSG msg;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Keep the quit for the loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = hrOf(kErrProtocolQuit);
            break;
        }
        if (got < 0)
            break;
        if (msg.hwnd == m_notify && msg.message == m_connectMsg &&
            static_cast<SOCKET>(msg.wParam) == m_socket) {
            const int error = WSAGETSELECTERROR(msg.lParam);
            result = error ? hrFromWin32(static_cast<DWORD>(error)) : S_OK;
            break;
        }
        if (msg.hwnd == m_notify && msg.message == WM_TIMER && msg.wParam == m_connectTimer)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(m_notify, m_connectTimer);
    return result;
}

DWORD WINAPI SocketLink::readerMain(void* self) noexcept {
    static_cast<SocketLink*>(self)->readLoop();
    return 0;
}

DWORD WINAPI SocketLink::writerMain(void* self) noexcept {
    static_cast<SocketLink*>(self)->writeLoop();
    return 0;
}

void SocketLink::readLoop() noexcept {
    std::uint8_t chunk[kReadChunk];
    while (true) {
        const int n = recv(m_socket, reinterpret_cast<char*>(chunk), kReadChunk, 0);
        // Tested before the result, because the shutdown in close also ends recv and that end must
        // not be reported as a lost connection.
        if (m_quit.load())
            return;
        if (n == SOCKET_ERROR) {
            reportEnd(Thread::Reader, WSAGetLastError());
            return;
        }
        if (n == 0) {
            reportEnd(Thread::Reader, 0);
            return;
        }
        try {
            m_sink(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
        } catch (...) {
            // The receive path reports its own failures; nothing may leave the thread.
        }
    }
}

void SocketLink::writeLoop() noexcept {
    while (!m_quit.load()) {
        if (WaitForSingleObject(m_wake, 1000) == WAIT_TIMEOUT)
            continue;
        std::deque<std::vector<std::uint8_t>> taken;
        {
            // Take the queue under the lock and send without it, so that
            // Write never waits for the line.
            std::lock_guard<std::mutex> lock(m_queueLock);
            taken.swap(m_queue);
        }
        for (const auto& item : taken) {
            std::size_t sent = 0;
            while (sent < item.size()) {
                if (m_quit.load())
                    return;
                const int n = send(m_socket, reinterpret_cast<const char*>(item.data() + sent),
                                   static_cast<int>(item.size() - sent), 0);
                if (n == SOCKET_ERROR) {
                    reportEnd(Thread::Writer, WSAGetLastError());
                    return;
                }
                // send may accept part of the data: if it takes 300 of 500 bytes, the next call
                // sends the remaining 200 from offset 300.
                sent += static_cast<std::size_t>(n);
                if (sent < item.size())
                    Sleep(0);
            }
        }
    }
}

// The quit flag ends the retries, so a thread facing a full message queue does not hold up close.
void SocketLink::reportEnd(Thread which, int error) noexcept {
    // Retried while anybody can still receive it.
    while (!m_quit.load() && IsWindow(m_notify)) {
        if (PostMessageW(m_notify, m_errorMsg, static_cast<WPARAM>(which),
                         static_cast<LPARAM>(error)))
            return;
        Sleep(1);
    }
}

HRESULT SocketLink::enqueue(std::span<const std::uint8_t> frame) {
    try {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.emplace_back(frame.begin(), frame.end());
    }
    CATCH_RETURN()
    SetEvent(m_wake);
    return S_OK;
}

// The frame goes ahead of what is queued, not ahead of the batch the writer has already taken. Two
// frames put in front before the writer wakes leave in reverse order.
HRESULT SocketLink::enqueueFront(std::span<const std::uint8_t> frame) {
    try {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.emplace_front(frame.begin(), frame.end());
    }
    CATCH_RETURN()
    SetEvent(m_wake);
    return S_OK;
}

// Frames the writer has already swapped out are still sent.
void SocketLink::purge() noexcept {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
}

void SocketLink::waitForThreads(DWORD timeoutMs) noexcept {
    HANDLE threads[2];
    DWORD count = 0;
    if (m_reader)
        threads[count++] = m_reader;
    if (m_writer)
        threads[count++] = m_writer;
    const DWORD start = GetTickCount();
    while (count > 0) {
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return;
        // The reader may be sending a frame to the link's window: keep
        // handling messages while waiting for it.
        const DWORD r =
            MsgWaitForMultipleObjects(count, threads, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        // The ended thread's slot is filled with the last handle. If the reader of two ends first,
        // the writer moves to slot 0 and count becomes 1.
        if (r < WAIT_OBJECT_0 + count) {
            threads[r - WAIT_OBJECT_0] = threads[count - 1];
            --count;
        } else if (r == WAIT_OBJECT_0 + count) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } else {
            return;
        }
    }
}

// The flag is raised before the shutdown so that the threads see their end as intended. The two
// waits, 4000 and 1000 ms, add up to the 5000 ms limit. Every step tests what exists, since this
// also runs from the destructor and after a failed thread start.
void SocketLink::close() noexcept {
    m_quit.store(true);
    m_connected.store(false);
    if (m_wake)
        SetEvent(m_wake);
    if (m_socket != INVALID_SOCKET)
        shutdown(m_socket, SD_BOTH);
    waitForThreads(kCloseTimeoutMs - 1000);
    // A reader still inside recv returns once the socket is gone.
    closeSocket();
    waitForThreads(1000);
    for (HANDLE* h : {&m_reader, &m_writer}) {
        if (*h) {
            CloseHandle(*h);
            *h = nullptr;
        }
    }
    if (m_wake) {
        CloseHandle(m_wake);
        m_wake = nullptr;
    }
    purge();
}

} // namespace dnv
