/*
 * Exchanges framed messages with a peer over TCP or, for IP protocol 17, over UDP. SendMessage
 * queues a frame for the writer thread; the reader thread decodes what arrives, queues whole
 * messages and posts to a hidden window, whose handler raises the events on the thread that
 * created it. Open either connects as a client or listens as a server, where an accept thread
 * takes one peer and a responder thread answers discovery probes until then. Socket errors are
 * posted to the same window, which closes the transport, raises OnError and, in server mode, opens
 * it again.
 */
#include "SocketTransport.h"

#include "ByteArray.h"
#include "CommErrors.h"
#include "MessageWindowClass.h"
#include "SocketTransportConfig.h"
#include "SocketTransportDiscovery.h"
#include "testercomm/SocketTransportHost.h"
#include "testercomm/StreamFrame.h"
#include "StringIds.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"

#include <new>

#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace dnv {
namespace {

constexpr wchar_t kProgId[] = L"DnvComm.SocketTransport.1";
constexpr wchar_t kWindowClass[] = L"KvDnvCommSocketTransportWindow";
constexpr UINT kConnectTimeoutMs = 5000;
constexpr UINT kGracefulCloseMs = 3000;
constexpr DWORD kThreadJoinMs = 2000;
// CreateThread gets no flags along with these sizes, so they set the stack committed at the start,
// not the address range reserved for it.
constexpr DWORD kStreamThreadStack = 8096;
constexpr DWORD kServerThreadStack = 4096;
constexpr int kResponderBuffer = 512;
constexpr int kListenBacklog = 5;
constexpr long kDatagramProtocol = 17;
// The peer's port in IP protocol 17; no setting changes it.
constexpr unsigned short kRemoteDatagramPort = 5050;
// The largest datagram IPv4 carries.
constexpr std::size_t kMaxDatagram = 65507;
constexpr std::size_t kStreamReadBuffer = 4096;

HRESULT lastSocketError() noexcept {
    return hrFromWin32(static_cast<DWORD>(WSAGetLastError()));
}

void closeHandle(HANDLE& h) noexcept {
    if (h) {
        CloseHandle(h);
        h = nullptr;
    }
}

std::string narrow(const std::wstring& w) {
    if (w.empty())
        return {};
    // The length -1 makes the count include the terminating zero: "abc" gives 4, and the resize
    // below cuts the string back to 3. A failed conversion yields an empty string, which
    // openClient refuses as an invalid host.
    const int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(n - 1));
    return s;
}

} // namespace

// The window belongs to the thread that runs this, so events are raised there and that thread has
// to pump messages.
HRESULT CSocketTransport::FinalConstruct() {
    HRESULT hr = EnsureMessageWindowClass(kWindowClass);
    if (FAILED(hr))
        return hr;
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             kvcom::Module::instance(), nullptr);
    if (!m_hwnd)
        return hrFromWin32(GetLastError());
    // The object pointer goes in before the window procedure is replaced, so that windowProc finds
    // it from its first message.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&CSocketTransport::windowProc));
    WSADATA data;
    const int error = WSAStartup(MAKEWORD(2, 2), &data);
    // WSAStartup returns its error directly; WSAGetLastError cannot be relied on until it has
    // succeeded.
    if (error != 0)
        return hrFromWin32(static_cast<DWORD>(error));
    m_winsock = true;
    return S_OK;
}

// Close comes first because it still needs the window for its timer and messages. Clearing the
// pointer before DestroyWindow sends the messages of the destruction to DefWindowProcW instead of
// to this object.
void CSocketTransport::FinalRelease() {
    Close();
    if (m_hwnd) {
        KillTimer(m_hwnd, KEEP_ALIVE_TIMER);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    if (m_winsock)
        WSACleanup();
}

HRESULT CSocketTransport::QueryExtraInterface(REFIID iid, void** out) {
    if (!IsEqualIID(iid, IID_ISocketConfig))
        return E_NOINTERFACE;
    // Each request creates a separate configuration object tied to this transport. The local
    // pointer gives up its reference on return, which leaves the caller's own from QueryInterface.
    kvcom::com_ptr<CSocketTransportConfig> config;
    HRESULT hr = CSocketTransportConfig::Create(config);
    if (FAILED(hr))
        return hr;
    config->attach(this);
    return config->QueryInterface(iid, out);
}

HRESULT CSocketTransport::fail(HRESULT hr, UINT stringId) const noexcept {
    return kvcom::setClassError(hr, stringId, IID_IDnvProtocol, kProgId);
}

HRESULT CSocketTransport::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IDnvProtocol, kProgId);
}

// --- settings ------------------------------------------------------------

STDMETHODIMP CSocketTransport::get_MaxPacketSize(long* v) {
    if (!v)
        return E_POINTER;
    *v = m_maxPacketSize;
    return S_OK;
}
// SendMessage reads the limit on every call, but the reader works with a copy made in Open. A
// change while open therefore affects sending at once and receiving from the next Open.
STDMETHODIMP CSocketTransport::put_MaxPacketSize(long v) {
    m_maxPacketSize = v;
    return S_OK;
}
STDMETHODIMP CSocketTransport::get_MaxSendQueue(short* v) {
    if (!v)
        return E_POINTER;
    *v = m_maxSendQueue;
    return S_OK;
}
STDMETHODIMP CSocketTransport::put_MaxSendQueue(short v) {
    m_maxSendQueue = v;
    return S_OK;
}
// TCP delivers in order: there are no retries, time-outs or acknowledgements.
STDMETHODIMP CSocketTransport::get_Retries(long*) {
    return E_NOTIMPL;
}
STDMETHODIMP CSocketTransport::put_Retries(long) {
    return E_NOTIMPL;
}
STDMETHODIMP CSocketTransport::get_Timeout(long*) {
    return E_NOTIMPL;
}
STDMETHODIMP CSocketTransport::put_Timeout(long) {
    return E_NOTIMPL;
}
STDMETHODIMP CSocketTransport::get_TackDataOnAck(long* v) {
    if (!v)
        return E_POINTER;
    *v = 0;
    return S_OK;
}
STDMETHODIMP CSocketTransport::put_TackDataOnAck(long) {
    return E_NOTIMPL;
}
STDMETHODIMP CSocketTransport::SetDataLinkCLSID(GUID*) {
    return E_NOTIMPL;
}

STDMETHODIMP CSocketTransport::put_KeepAlive(long nTimeout, long enable) {
    // Kept for callers of the packet protocol; TCP needs no keep-alive frames.
    if (m_keepAlive)
        KillTimer(m_hwnd, KEEP_ALIVE_TIMER);
    m_keepAlive = enable != 0;
    m_keepAlivePeriod = nTimeout;
    // When the timer fires, its message falls through windowProc to DefWindowProcW and nothing is
    // sent. A failure to start it is both raised as an event and returned.
    if (m_keepAlive && !SetTimer(m_hwnd, KEEP_ALIVE_TIMER, static_cast<UINT>(nTimeout), nullptr)) {
        const HRESULT hr = fail(hrFromWin32(GetLastError()), IDS_WIN32_ERROR);
        raiseError(hr);
        return hr;
    }
    return S_OK;
}

STDMETHODIMP CSocketTransport::GetDataLinkConfigInterface(IUnknown** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    const HRESULT hr = QueryExtraInterface(IID_ISocketConfig, reinterpret_cast<void**>(p));
    if (FAILED(hr))
        return fail(hr, L"Could not obtain the IID_ISocketConfig interface");
    return S_OK;
}

// --- sending -------------------------------------------------------------

STDMETHODIMP CSocketTransport::SendMessage(VARIANT buffer, long) {
    // Success means that the frame was queued, not that it was sent: a later failure of the socket
    // arrives as OnError.
    std::vector<std::uint8_t> message;
    HRESULT hr = readByteArray(buffer, message);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    // Compared as signed 64-bit numbers, because a negative limit converted to an unsigned size
    // would become huge. With a limit of -1 even an empty message is refused.
    if (static_cast<long long>(message.size()) > m_maxPacketSize)
        return fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET);
    try {
        // The frame is built before the lock is taken, so the writer is held up just for the push.
        Frame frame;
        frame.reserve(message.size() + kStreamFrameHeader);
        appendStreamFrame(message, frame);
        kvcom::CriticalSectionLock lock(m_outgoingLock);
        m_outgoing.push_back(std::move(frame));
    }
    CATCH_RETURN()
    if (m_sendEvent)
        SetEvent(m_sendEvent);
    return S_OK;
}

STDMETHODIMP CSocketTransport::AsyncSendMessage(VARIANT buffer, long) {
    return SendMessage(buffer, 0);
}

// Frames the writer has already taken from the queue are still sent.
STDMETHODIMP CSocketTransport::PurgeSendQueue() {
    kvcom::CriticalSectionLock lock(m_outgoingLock);
    m_outgoing.clear();
    return S_OK;
}

STDMETHODIMP CSocketTransport::CancelBlockingCall() {
    // Only a wait in progress is ended; a cancel left queued would end the next one.
    if (m_waiting)
        PostMessageW(m_hwnd, WM_SOCKET_CANCEL, 0, 0);
    return S_OK;
}

// --- open and close ------------------------------------------------------

STDMETHODIMP CSocketTransport::Open() {
    // A second Open changes nothing, so new settings need a Close first.
    if (m_open)
        return S_OK;
    m_datagram = m_settings.ipProtocol == kDatagramProtocol;
    // A datagram socket has no connection to listen for.
    if (m_datagram && m_settings.serverMode)
        return fail(E_NOTIMPL, L"The datagram transport has no server mode.");
    m_connected.store(false);
    m_stop.store(false);
    // The reader thread uses this atomic copy, not the setting, which the caller may change
    // meanwhile. A limit of 1000 allows the header plus 1000 bytes; a negative one counts as 0 and
    // allows the header alone.
    m_maxFrame.store(static_cast<std::uint32_t>(kStreamFrameHeader) +
                     static_cast<std::uint32_t>(std::max(m_maxPacketSize, 0L)));
    try {
        // One recv has to take a whole datagram, since whatever does not fit is lost. A stream
        // keeps the rest for the next call, so a small buffer is enough there.
        m_readBuffer.resize(m_datagram ? kMaxDatagram : kStreamReadBuffer);
    } catch (const std::bad_alloc&) {
        return fail(E_OUTOFMEMORY, IDS_WIN32_ERROR);
    }
    // The send event resets itself, as the writer alone waits for it. The two stop events stay set
    // once signalled, so that every thread waiting on them, now or later, sees the stop.
    m_sendEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_responderStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_sendEvent || !m_stopEvent || !m_responderStop) {
        const HRESULT hr = fail(hrFromWin32(GetLastError()), IDS_WIN32_ERROR);
        closeHandle(m_sendEvent);
        closeHandle(m_stopEvent);
        closeHandle(m_responderStop);
        return hr;
    }
    const HRESULT hr = m_settings.serverMode ? openServer() : openClient();
    if (FAILED(hr)) {
        // The error information of the failure stays for the caller.
        kvcom::com_ptr<IErrorInfo> info;
        GetErrorInfo(0, info.put());
        // Close returns at once unless the transport counts as open. Setting the flag lets it
        // release whatever sockets, threads and events the failed attempt left behind.
        m_open = true;
        Close();
        SetErrorInfo(0, info.get());
        return hr;
    }
    m_open = true;
    return S_OK;
}

// The error paths return without closing the socket or ending a thread: Open calls Close after any
// failure, and that does the cleaning up.
HRESULT CSocketTransport::openClient() {
    const std::string host = narrow(m_settings.host);
    m_socket = m_datagram ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
                          : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return fail(lastSocketError(), IDS_WIN32_ERROR);
    // Any local address: a datagram socket bound to the peer's own address
    // could reach only a peer on this computer.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (m_datagram)
        local.sin_port = htons(static_cast<unsigned short>(m_settings.localPort));
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR)
        return fail(lastSocketError(), IDS_WIN32_ERROR);

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(m_datagram ? kRemoteDatagramPort
                                     : static_cast<unsigned short>(m_settings.portNumber));
    if (const auto dotted = dottedAddress(host)) {
        peer.sin_addr.s_addr = inet_addr(dotted->c_str());
        if (peer.sin_addr.s_addr == INADDR_NONE)
            return fail(hrOf(kErrProtocolInvalidHost), IDS_INVALID_HOST);
    } else {
        const hostent* he = host.empty() ? nullptr : gethostbyname(host.c_str());
        if (!he || he->h_addrtype != AF_INET || !he->h_addr_list || !he->h_addr_list[0])
            return fail(hrOf(kErrProtocolInvalidHost), IDS_INVALID_HOST);
        std::memcpy(&peer.sin_addr, he->h_addr_list[0], sizeof peer.sin_addr);
    }

    // The call makes the socket non-blocking and has the outcome of the connect posted to the
    // window. It precedes the connect so that no notification is lost.
    if (WSAAsyncSelect(m_socket, m_hwnd, WM_SOCKET_CONNECT, FD_CONNECT) == SOCKET_ERROR)
        return fail(lastSocketError(), IDS_WIN32_ERROR);
    const int connected = connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    if (connected == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK)
        return fail(lastSocketError(), IDS_WIN32_ERROR);
    // A datagram socket is connected at once: there is nothing to wait for.
    HRESULT hr = connected == SOCKET_ERROR ? connectWait() : S_OK;
    if (FAILED(hr))
        return hr;
    m_connected.store(true);
    // WinSock refuses blocking mode while a selection is active, so the selection goes first. The
    // reader and writer need blocking calls; otherwise recv would fail with WSAEWOULDBLOCK and be
    // reported as an error.
    WSAAsyncSelect(m_socket, m_hwnd, 0, 0);
    u_long blocking = 0;
    ioctlsocket(m_socket, FIONBIO, &blocking);

    hr = startThread(m_writer, &CSocketTransport::writerMain, kStreamThreadStack);
    if (SUCCEEDED(hr))
        hr = startThread(m_reader, &CSocketTransport::readerMain, kStreamThreadStack);
    return hr;
}

// Runs a message loop inside Open until the connect is decided, 5000 ms pass, the wait is
// cancelled or the thread is told to quit. Other messages are dispatched as usual, so the caller's
// windows stay responsive and their handlers can run before Open returns.
HRESULT CSocketTransport::connectWait() noexcept {
    if (!SetTimer(m_hwnd, WAIT_TIMER, kConnectTimeoutMs, nullptr))
        return fail(hrOf(kErrProtocolTimeout), IDS_PROTOCOL_TIMEOUT);
    // CancelBlockingCall posts its message just while this is set.
    m_waiting = true;
    HRESULT result = S_OK;
    MSG msg;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The quit is posted again for the outer message loop, which would otherwise never see
            // it. A failing GetMessageW ends the wait with the same code but posts nothing.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            result = fail(hrOf(kErrProtocolQuit), IDS_PROTOCOL_QUIT);
            break;
        }
        if (msg.hwnd == m_hwnd) {
            // The socket is compared as well, so that a notification left from an earlier attempt
            // does not decide this one.
            if (msg.message == WM_SOCKET_CONNECT && static_cast<SOCKET>(msg.wParam) == m_socket) {
                const int error = WSAGETSELECTERROR(msg.lParam);
                result =
                    error ? fail(hrFromWin32(static_cast<DWORD>(error)), IDS_WIN32_ERROR) : S_OK;
                break;
            }
            if (msg.message == WM_TIMER && msg.wParam == WAIT_TIMER) {
                result = fail(hrOf(kErrProtocolTimeout), IDS_PROTOCOL_TIMEOUT);
                break;
            }
            if (msg.message == WM_SOCKET_CANCEL) {
                result = fail(hrOf(kErrProtocolCancel), IDS_PROTOCOL_CANCEL);
                break;
            }
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    m_waiting = false;
    KillTimer(m_hwnd, WAIT_TIMER);
    return result;
}

HRESULT CSocketTransport::openServer() {
    // Bound and listening before Open returns, so that a port in use fails Open.
    m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listen == INVALID_SOCKET)
        return fail(lastSocketError(), IDS_WIN32_ERROR);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<unsigned short>(m_settings.portNumber));
    const unsigned long own = discovery::ownAddress();
    // Without an address of its own to bind to, the server listens on all local addresses.
    local.sin_addr.s_addr = own == INADDR_NONE ? htonl(INADDR_ANY) : own;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        listen(m_listen, kListenBacklog) == SOCKET_ERROR) {
        const HRESULT hr = fail(lastSocketError(), IDS_WIN32_ERROR);
        closesocket(m_listen);
        m_listen = INVALID_SOCKET;
        return hr;
    }
    // Once this thread runs, it owns the listening socket, so the socket is closed here only if
    // the start fails. If the responder below fails to start, the stop event set by Close ends the
    // accept thread, which then closes the socket itself.
    HRESULT hr = startThread(m_acceptor, &CSocketTransport::acceptMain, kServerThreadStack);
    if (FAILED(hr)) {
        closesocket(m_listen);
        m_listen = INVALID_SOCKET;
        return hr;
    }
    if (SUCCEEDED(hr))
        hr = startThread(m_responderThread, &CSocketTransport::responderMain, kServerThreadStack);
    return hr;
}

// The thread receives a plain pointer and no reference is taken, so the object must outlive its
// threads.
HRESULT CSocketTransport::startThread(HANDLE& handle, LPTHREAD_START_ROUTINE entry,
                                      DWORD stack) noexcept {
    handle = CreateThread(nullptr, stack, entry, this, 0, nullptr);
    if (!handle)
        return fail(hrFromWin32(GetLastError()), IDS_WIN32_ERROR);
    return S_OK;
}

STDMETHODIMP CSocketTransport::Close() {
    // closeWait dispatches messages, and a handler may call Close again; m_closing makes that
    // inner call return at once.
    if (m_closing || !m_open)
        return S_OK;
    m_closing = true;
    // The flag is set before the event, so that a thread woken by the event already finds it set.
    m_stop.store(true);
    if (m_stopEvent)
        SetEvent(m_stopEvent);
    // The accept thread hands over the connection it took: wait for it first.
    if (m_acceptor)
        WaitForSingleObject(m_acceptor, kThreadJoinMs);
    SOCKET connection = INVALID_SOCKET;
    {
        kvcom::CriticalSectionLock lock(m_socketLock);
        connection = m_socket;
    }
    if (connection != INVALID_SOCKET) {
        // The graceful end needs a reader, because its exit is the sign that the peer has closed.
        // Datagrams have no end of stream to wait for.
        if (m_reader && !m_datagram) {
            // Gracefully: the peer sees the end of the stream and closes its side.
            shutdown(connection, SD_SEND);
            closeWait();
        }
        // This ends a recv or send that is still blocking, so that the threads can be joined.
        shutdown(connection, SD_BOTH);
        closesocket(connection);
    }
    // The writer waits without a time limit and looks at the stop flag only after this event.
    if (m_sendEvent)
        SetEvent(m_sendEvent);
    joinThreads(kThreadJoinMs);
    {
        kvcom::CriticalSectionLock lock(m_socketLock);
        m_socket = INVALID_SOCKET;
    }
    for (HANDLE* h : {&m_reader, &m_writer, &m_acceptor, &m_responderThread})
        closeHandle(*h);
    closeHandle(m_sendEvent);
    closeHandle(m_stopEvent);
    closeHandle(m_responderStop);
    // Nothing of this connection reaches the next one.
    MSG stale;
    // Both loops remove a range of message numbers, so they depend on the order in which those
    // messages are defined. A message added between the bounds would be discarded as well.
    while (PeekMessageW(&stale, m_hwnd, WM_INCOMING_PACKET, WM_SOCKET_ERROR, PM_REMOVE)) {
    }
    while (PeekMessageW(&stale, m_hwnd, WM_SOCKET_CONNECT, WM_SOCKET_CLOSE, PM_REMOVE)) {
    }
    {
        kvcom::CriticalSectionLock lock(m_incomingLock);
        m_incoming.clear();
    }
    PurgeSendQueue();
    m_connected.store(false);
    m_open = false;
    // A handler may close and reopen the transport, after which m_open is true again. The count
    // still shows onIncomingPacket that its connection has ended.
    ++m_closes;
    m_closing = false;
    return S_OK;
}

void CSocketTransport::closeWait() noexcept {
    // The timer is what limits the INFINITE wait below, so without it there is no waiting at all.
    if (!SetTimer(m_hwnd, WAIT_TIMER, kGracefulCloseMs, nullptr))
        return;
    m_waiting = true;
    while (true) {
        // The reader ends when the peer has closed its side.
        const DWORD r = MsgWaitForMultipleObjects(1, &m_reader, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1)
            break;
        bool done = false;
        MSG msg;
        // The queue is emptied before the next wait, because MsgWaitForMultipleObjects does not
        // wake for messages that were already there when it was last examined.
        while (!done && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                done = true;
            } else if (msg.hwnd == m_hwnd &&
                       ((msg.message == WM_TIMER && msg.wParam == WAIT_TIMER) ||
                        msg.message == WM_SOCKET_CANCEL)) {
                done = true;
            } else {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done)
            break;
    }
    m_waiting = false;
    KillTimer(m_hwnd, WAIT_TIMER);
}

// Waits without pumping messages. That cannot deadlock on the window, since the threads post to it
// and do not wait for an answer. The handles are packed first because WaitForMultipleObjects
// accepts neither null handles nor a count of 0.
void CSocketTransport::joinThreads(DWORD timeoutMs) noexcept {
    HANDLE threads[4];
    DWORD count = 0;
    for (HANDLE h : {m_reader, m_writer, m_acceptor, m_responderThread})
        if (h)
            threads[count++] = h;
    if (count)
        WaitForMultipleObjects(count, threads, TRUE, timeoutMs);
}

// --- threads -------------------------------------------------------------

DWORD WINAPI CSocketTransport::readerMain(void* self) noexcept {
    static_cast<CSocketTransport*>(self)->readLoop();
    return 0;
}
DWORD WINAPI CSocketTransport::writerMain(void* self) noexcept {
    static_cast<CSocketTransport*>(self)->writeLoop();
    return 0;
}
DWORD WINAPI CSocketTransport::acceptMain(void* self) noexcept {
    static_cast<CSocketTransport*>(self)->acceptLoop();
    return 0;
}
DWORD WINAPI CSocketTransport::responderMain(void* self) noexcept {
    static_cast<CSocketTransport*>(self)->respondLoop();
    return 0;
}

// Once m_stop is set nothing more is posted, so a thread retrying on a full queue does not delay
// Close.
void CSocketTransport::postToWindow(UINT msg, WPARAM w, LPARAM l) noexcept {
    // Retried while the queue is full and anybody can still receive it.
    while (!m_stop.load() && IsWindow(m_hwnd)) {
        if (PostMessageW(m_hwnd, msg, w, l))
            return;
        Sleep(1);
    }
}

void CSocketTransport::readLoop() noexcept {
    // The decoder lives as long as the connection, so a frame split over several receives is put
    // together across them.
    StreamFrameDecoder decoder(m_maxFrame.load());
    int error = 0;
    while (!error && !m_stop.load()) {
        // Blocking: the call returns once at least one byte has come. One
        // receive usually brings a whole frame, often several.
        const int n = recv(m_socket, reinterpret_cast<char*>(m_readBuffer.data()),
                           static_cast<int>(m_readBuffer.size()), 0);
        if (n == SOCKET_ERROR) {
            error = WSAGetLastError();
            break;
        }
        if (n == 0) {
            // An empty datagram carries nothing; a stream ends with 0 bytes.
            if (m_datagram && !m_stop.load())
                continue;
            // An orderly end has no error code, but 0 means "carry on" to this loop and "nothing
            // to report" after it, so the end is given a code of its own.
            error = WSAECONNRESET;
            break;
        }
        std::span<const std::uint8_t> in(m_readBuffer.data(), static_cast<std::size_t>(n));
        // One receive may hold two and a half frames: two messages are queued, and the half waits
        // in the decoder for the next receive.
        while (!in.empty()) {
            Frame message;
            try {
                const auto status = decoder.take(in, message);
                // A length the peer cannot mean ends the connection before
                // anything is allocated.
                if (status == StreamFrameDecoder::Status::BadLength) {
                    // The break leaves just the inner loop; the nonzero error then ends the outer
                    // one.
                    error = WSAEMSGSIZE;
                    break;
                }
                if (status == StreamFrameDecoder::Status::NeedMore)
                    break;
                // The message is queued before the window is told, so the handler can find it. The
                // lock ends with the try block, before postToWindow, which may have to retry.
                kvcom::CriticalSectionLock lock(m_incomingLock);
                m_incoming.push_back(std::move(message));
            } catch (const std::bad_alloc&) {
                error = WSAENOBUFS;
                break;
            }
            postToWindow(WM_INCOMING_PACKET, 0, 0);
        }
    }
    // The first value names the source: 1 is the reader, 2 the writer and 0 a thread that could
    // not be started. windowProc treats them alike.
    if (error)
        postToWindow(WM_SOCKET_ERROR, 1, error);
}

void CSocketTransport::writeLoop() noexcept {
    while (true) {
        WaitForSingleObject(m_sendEvent, INFINITE);
        // Close sets the flag and then the event, so frames still queued at that moment are not
        // sent.
        if (m_stop.load())
            return;
        std::deque<Frame> taken;
        {
            // Taken under the lock, sent without it: SendMessage never waits for the peer.
            kvcom::CriticalSectionLock lock(m_outgoingLock);
            taken.swap(m_outgoing);
        }
        for (const Frame& frame : taken) {
            std::size_t sent = 0;
            // send may take less than it was offered: after 1000 of 1500 bytes, the next round
            // sends the last 500.
            while (sent < frame.size()) {
                if (m_stop.load())
                    return;
                const int n = send(m_socket, reinterpret_cast<const char*>(frame.data() + sent),
                                   static_cast<int>(frame.size() - sent), 0);
                if (n == SOCKET_ERROR) {
                    postToWindow(WM_SOCKET_ERROR, 2, WSAGetLastError());
                    return;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
    }
}

void CSocketTransport::acceptLoop() noexcept {
    // The listening socket was made by Open; this thread owns it from here.
    SOCKET listening = m_listen;
    m_listen = INVALID_SOCKET;
    WSAEVENT ready = WSACreateEvent();
    SOCKET peer = INVALID_SOCKET;
    // Selecting an event lets the thread wait for a peer and for the stop event together, which a
    // blocking accept could not do.
    if (ready != WSA_INVALID_EVENT && WSAEventSelect(listening, ready, FD_ACCEPT) != SOCKET_ERROR) {
        HANDLE waits[] = {m_stopEvent, ready};
        while (peer == INVALID_SOCKET && !m_stop.load()) {
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                break;
            // Reset before accept, so that a peer arriving meanwhile signals the event again.
            WSAResetEvent(ready);
            peer = accept(listening, nullptr, nullptr);
            // WSAEWOULDBLOCK means that the peer was gone again before accept ran, so the thread
            // goes back to waiting.
            if (peer == INVALID_SOCKET && WSAGetLastError() != WSAEWOULDBLOCK)
                break;
        }
    }
    closesocket(listening);
    if (ready != WSA_INVALID_EVENT)
        WSACloseEvent(ready);
    if (peer == INVALID_SOCKET)
        return;
    // The accepted socket inherits the event selection: make it blocking again.
    WSAEventSelect(peer, nullptr, 0);
    u_long blocking = 0;
    ioctlsocket(peer, FIONBIO, &blocking);
    // One peer is served: nobody else needs to find this listener.
    if (m_responderStop)
        SetEvent(m_responderStop);
    // This lock and the one in Close settle who closes the accepted socket. Either it is stored
    // first and Close finds it, or m_stop is already set and it is closed here.
    kvcom::CriticalSectionLock lock(m_socketLock);
    if (m_stop.load()) {
        closesocket(peer);
        return;
    }
    // Stored before the threads start, because both read m_socket without the lock.
    m_socket = peer;
    m_connected.store(true);
    m_writer =
        CreateThread(nullptr, kStreamThreadStack, &CSocketTransport::writerMain, this, 0, nullptr);
    if (m_writer)
        m_reader = CreateThread(nullptr, kStreamThreadStack, &CSocketTransport::readerMain, this, 0,
                                nullptr);
    if (!m_writer || !m_reader)
        postToWindow(WM_SOCKET_ERROR, 0, static_cast<LPARAM>(GetLastError()));
    // Frames sent before the peer came go now.
    SetEvent(m_sendEvent);
}

void CSocketTransport::respondLoop() noexcept {
    SOCKET s = INVALID_SOCKET;
    // Without the group socket the server still accepts peers; it just does not answer probes.
    if (FAILED(discovery::openGroupSocket(s)))
        return;
    WSAEVENT ready = WSACreateEvent();
    if (ready == WSA_INVALID_EVENT || WSAEventSelect(s, ready, FD_READ) == SOCKET_ERROR) {
        closesocket(s);
        if (ready != WSA_INVALID_EVENT)
            WSACloseEvent(ready);
        return;
    }
    // The order matters: index 2 is the socket, and any other result, be it a stop event or a
    // failed wait, ends the loop.
    HANDLE waits[] = {m_stopEvent, m_responderStop, ready};
    bool done = false;
    while (!done && !m_stop.load()) {
        if (WaitForMultipleObjects(3, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 2)
            break;
        WSAResetEvent(ready);
        // Reads until nothing is left, since one signal may stand for several datagrams.
        // WSAEWOULDBLOCK is the normal way out and returns to the wait; other errors end the
        // thread.
        while (true) {
            std::uint8_t buf[kResponderBuffer];
            const int n =
                recvfrom(s, reinterpret_cast<char*>(buf), sizeof buf, 0, nullptr, nullptr);
            if (n == SOCKET_ERROR) {
                const int error = WSAGetLastError();
                // A datagram too long for a probe is not one: it is dropped.
                if (error == WSAEMSGSIZE)
                    continue;
                done = error != WSAEWOULDBLOCK;
                break;
            }
            // The answer goes to the whole group, which is why the sender's address is not asked
            // for above.
            if (discovery::isProbe(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n))))
                discovery::sendToGroup(s, discovery::kAnswer, discovery::kAnswerSize);
        }
    }
    closesocket(s);
    WSACloseEvent(ready);
}

// --- window and events ---------------------------------------------------

LRESULT CALLBACK CSocketTransport::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    // The pointer is null until FinalConstruct has stored it and again once FinalRelease has
    // cleared it; such messages get the default handling.
    auto* self = reinterpret_cast<CSocketTransport*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && msg == WM_INCOMING_PACKET) {
        self->onIncomingPacket();
        return 0;
    }
    if (self && msg == WM_SOCKET_ERROR) {
        self->onSocketError();
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

void CSocketTransport::onIncomingPacket() noexcept {
    if (m_stop.load() || !m_open)
        return;
    std::deque<Frame> taken;
    {
        kvcom::CriticalSectionLock lock(m_incomingLock);
        // Swapping the queue lets the events be raised without the lock, so the reader can go on
        // queuing. One call may deliver several messages, and a later notice may then find the
        // queue empty.
        taken.swap(m_incoming);
    }
    // A sink may close and release the transport from its handler.
    kvcom::com_ptr<CSocketTransport> keep(this);
    const unsigned closes = m_closes;
    // If a handler closes the transport, the remaining messages of this batch are dropped, even if
    // it was opened again at once.
    for (const Frame& frame : taken) {
        raiseMessage(frame);
        if (m_closes != closes)
            break;
    }
}

void CSocketTransport::onSocketError() noexcept {
    if (m_stop.load() || !m_open)
        return;
    kvcom::com_ptr<CSocketTransport> keep(this);
    // Closing first joins the threads and removes waiting notices, so an error posted by both
    // reader and writer is raised once. It also lets a handler of OnError call Open.
    Close();
    m_stop.store(false);
    raiseError(fail(hrOf(kErrProtocolSocket), IDS_SOCKET_ERROR));
    // m_open is tested again because the handler of OnError may already have reopened the
    // transport.
    if (m_settings.serverMode && !m_open) {
        const HRESULT hr = Open();
        // Nobody called Open here: a failure to listen again is reported.
        if (FAILED(hr))
            raiseError(hr);
    }
}

void CSocketTransport::raiseMessage(const Frame& frame) noexcept {
    VARIANT v;
    if (FAILED(makeByteArray(frame, &v))) {
        raiseError(fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector."));
        return;
    }
    // All sinks receive the same array, which is freed after the last one returns, so a sink that
    // wants to keep the bytes must copy them.
    point().forEachSink<IDnvProtocolEvents>(
        [&](IDnvProtocolEvents* s) { s->OnIncomingMessage(v); });
    VariantClear(&v);
}

void CSocketTransport::raiseError(HRESULT hr) noexcept {
    point().forEachSink<IDnvProtocolEvents>([&](IDnvProtocolEvents* s) { s->OnError(hr); });
}

} // namespace dnv
