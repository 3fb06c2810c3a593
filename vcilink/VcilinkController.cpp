#include "VcilinkController.h"

#include "StringIds.h"
#include "testercomm/SocketTransportHost.h"
#include "vcilink/VciFrame.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/SafeArrayRead.h"
#include "kvcom/TextConversion.h"

#include <cstring>
#include <mutex>
#include <new>

namespace vcilink {
namespace {

constexpr wchar_t kProgId[] = L"Vcilink.VcilinkController";
constexpr wchar_t kWindowClass[] = L"KvVcilinkLinkWindow";
constexpr UINT kConnectTimeoutMs = 5000;
constexpr UINT kGracefulCloseMs = 3000;
// Not 8192: the size the link has always asked for.
constexpr DWORD kThreadStack = 8096;
constexpr int kReceiveBuffer = 4096;

constexpr HRESULT hrOf(CommError code) noexcept {
    return kvcom::itfError(static_cast<WORD>(code));
}

constexpr HRESULT hrFromWin32(DWORD code) noexcept {
    return static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu));
}

HRESULT ensureWindowClass() noexcept {
    static bool registered = false;
    std::lock_guard<std::recursive_mutex> lock(kvcom::Module::windowCreationLock());
    if (registered)
        return S_OK;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = kvcom::Module::instance();
    wc.lpszClassName = kWindowClass;
    // A class an earlier load of this DLL left behind points into code that is gone.
    UnregisterClassW(kWindowClass, wc.hInstance);
    if (!RegisterClassExW(&wc))
        return hrFromWin32(GetLastError());
    registered = true;
    return S_OK;
}

// Removes every queued message of the link window in [first, last]. A
// filtered peek hands out the thread's WM_QUIT as well, once no message of
// the range is left: that one belongs to the caller's loop and goes back.
void dropQueued(HWND window, UINT first, UINT last) noexcept {
    MSG stale;
    while (PeekMessageW(&stale, window, first, last, PM_REMOVE)) {
        if (stale.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(stale.wParam));
            return;
        }
    }
}

// A sink's copy of a one-dimensional byte array (passed as is, by
// reference, or as a variant holding one).
HRESULT readPayload(const VARIANT* v, std::vector<std::uint8_t>& out) noexcept {
    if (!v)
        return E_INVALIDARG;
    if (V_VT(v) == (VT_BYREF | VT_VARIANT)) {
        v = V_VARIANTREF(v);
        if (!v)
            return E_INVALIDARG;
    }
    SAFEARRAY* a = nullptr;
    if (V_VT(v) == (VT_ARRAY | VT_UI1))
        a = V_ARRAY(v);
    else if (V_VT(v) == (VT_ARRAY | VT_UI1 | VT_BYREF) && V_ARRAYREF(v))
        a = *V_ARRAYREF(v);
    if (!a || SafeArrayGetDim(a) != 1)
        return E_INVALIDARG;
    const HRESULT hr = kvcom::ReadSafeArray(a, {VT_UI1}, out);
    return hr == E_OUTOFMEMORY ? hr : FAILED(hr) ? E_INVALIDARG : S_OK;
}

} // namespace

HRESULT CVcilinkController::FinalConstruct() {
    HRESULT hr = ensureWindowClass();
    if (FAILED(hr))
        return hr;
    // A message-only window: it needs no desktop to draw on (a client with no
    // display still gets its link) and no broadcast waits on this thread.
    m_window.reset(CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   kvcom::Module::instance(), nullptr));
    if (!m_window)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window.get(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&CVcilinkController::windowProc));
    WSADATA data;
    const int error = WSAStartup(MAKEWORD(2, 2), &data);
    if (error != 0)
        return hrFromWin32(static_cast<DWORD>(error));
    m_winsock = true;
    return S_OK;
}

void CVcilinkController::FinalRelease() {
    // A client that lets go while connected leaves no thread on a freed object.
    Disconnect();
    if (m_window) {
        SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
        m_window.reset();
    }
    if (m_winsock)
        WSACleanup();
}

HRESULT CVcilinkController::fail(HRESULT hr, UINT stringId) const noexcept {
    return kvcom::setClassError(hr, stringId, IID_IVcilink, kProgId, L"Unknown Error");
}

HRESULT CVcilinkController::failWin32(DWORD code) const noexcept {
    return fail(code ? hrFromWin32(code) : kvcom::itfError(IDS_WIN32_ERROR), IDS_WIN32_ERROR);
}

// --- settings ------------------------------------------------------------

STDMETHODIMP CVcilinkController::get_IPAddress(BSTR* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    kvcom::unique_bstr copy(std::wstring_view(m_address.c_str(), m_address.length()));
    if (!copy.get())
        return E_OUTOFMEMORY;
    *pVal = copy.release();
    return S_OK;
}

STDMETHODIMP CVcilinkController::put_IPAddress(BSTR newVal) {
    kvcom::unique_bstr copy =
        kvcom::unique_bstr::adopt(SysAllocStringLen(newVal, SysStringLen(newVal)));
    if (!copy.get())
        return E_OUTOFMEMORY;
    m_address = std::move(copy);
    return S_OK;
}

STDMETHODIMP CVcilinkController::get_PortNumber(long* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = m_port;
    return S_OK;
}

STDMETHODIMP CVcilinkController::put_PortNumber(long newVal) {
    m_port = newVal;
    return S_OK;
}

// --- connect -------------------------------------------------------------

HRESULT CVcilinkController::remoteAddress(in_addr& address) const noexcept {
    std::string host;
    try {
        host = kvcom::toAnsi(std::wstring_view(m_address.c_str(), m_address.length()));
    }
    CATCH_RETURN()
    // Only four decimal parts below 256 are an address: anything else
    // ("1abc", "300.1.1.1", "192.168.1.1.5") is a name, never a partial or
    // broadcast address.
    if (const auto dotted = dnv::dottedAddress(host)) {
        address.s_addr = inet_addr(dotted->c_str());
        return S_OK;
    }
    const hostent* he = host.empty() ? nullptr : gethostbyname(host.c_str());
    if (!he || he->h_addrtype != AF_INET || he->h_length != sizeof address || !he->h_addr_list ||
        !he->h_addr_list[0])
        return fail(hrOf(ErrProtocolInvalidHost), IDS_INVALID_HOST);
    std::memcpy(&address, he->h_addr_list[0], sizeof address);
    return S_OK;
}

STDMETHODIMP CVcilinkController::Connect() {
    if (m_port == 0 || m_address.empty()) {
        kvcom::clearErrorInfo();
        return E_FAIL;
    }
    // A connect from a message dispatched while a wait of this object runs
    // (connecting, or closing gracefully) has no link to report on.
    if (m_connecting || m_disconnecting) {
        kvcom::clearErrorInfo();
        return E_FAIL;
    }
    if (m_connected.load())
        return S_OK;
    // A sink may release the object from a message dispatched by the wait.
    kvcom::com_ptr<CVcilinkController> keep(this);
    m_cancel = false;

    m_sendEvent.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_sendEvent)
        return failWin32(GetLastError());
    m_socket.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!m_socket)
        return failWin32(static_cast<DWORD>(WSAGetLastError()));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_socket.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
        const HRESULT hr = failWin32(static_cast<DWORD>(WSAGetLastError()));
        m_socket.reset();
        return hr;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<unsigned short>(m_port & 0xFFFF));
    HRESULT hr = remoteAddress(peer.sin_addr);
    if (FAILED(hr)) {
        m_socket.reset();
        return hr;
    }

    hr = S_OK;
    if (WSAAsyncSelect(m_socket.get(), m_window.get(), WM_SOCKET_CONNECT, FD_CONNECT) ==
        SOCKET_ERROR)
        hr = failWin32(static_cast<DWORD>(WSAGetLastError()));
    if (SUCCEEDED(hr) &&
        connect(m_socket.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK)
        hr = failWin32(static_cast<DWORD>(WSAGetLastError()));
    if (SUCCEEDED(hr))
        hr = connectWait();
    if (FAILED(hr)) {
        m_socket.reset();
        dropQueued(m_window.get(), WM_SOCKET_CONNECT, WM_CONNECT_CANCEL);
        return hr;
    }
    WSAAsyncSelect(m_socket.get(), m_window.get(), 0, 0);
    u_long blocking = 0;
    ioctlsocket(m_socket.get(), FIONBIO, &blocking);
    dropQueued(m_window.get(), WM_SOCKET_CONNECT, WM_CONNECT_CANCEL);

    m_closing.store(false);
    m_connected.store(true);
    hr = startThreads();
    if (FAILED(hr)) {
        // Nothing half-open is left behind; the error of the start stays.
        kvcom::com_ptr<IErrorInfo> info;
        GetErrorInfo(0, info.put());
        teardown();
        SetErrorInfo(0, info.get());
        return hr;
    }
    return S_OK;
}

HRESULT CVcilinkController::connectWait() noexcept {
    HWND window = m_window.get();
    if (!SetTimer(window, WAIT_TIMER, kConnectTimeoutMs, nullptr))
        return fail(hrOf(ErrProtocolTimeout), IDS_TIMEOUT);
    m_connecting = true;
    HRESULT result = S_OK;
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) {
            result = failWin32(GetLastError());
            break;
        }
        if (got == 0) {
            quit = true;
            quitCode = msg.wParam;
            result = fail(hrOf(ErrProtocolQuit), IDS_TERMINATING);
            break;
        }
        if (msg.hwnd == window) {
            if (msg.message == WM_CONNECT_CANCEL || m_cancel) {
                result = fail(hrOf(ErrProtocolCancel), IDS_TERMINATING);
                break;
            }
            if (msg.message == WM_SOCKET_CONNECT &&
                static_cast<SOCKET>(msg.wParam) == m_socket.get()) {
                const int error = WSAGETSELECTERROR(msg.lParam);
                result = error ? failWin32(static_cast<DWORD>(error)) : S_OK;
                break;
            }
            if (msg.message == WM_TIMER && msg.wParam == WAIT_TIMER) {
                result = fail(hrOf(ErrProtocolTimeout), IDS_TIMEOUT);
                break;
            }
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    m_connecting = false;
    m_cancel = false;
    KillTimer(window, WAIT_TIMER);
    // The quit belongs to the caller's loop: it gets it back.
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

HRESULT CVcilinkController::startThreads() noexcept {
    m_sender.reset(CreateThread(nullptr, kThreadStack, &CVcilinkController::sendMain, this,
                                STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!m_sender)
        return failWin32(GetLastError());
    m_receiver.reset(CreateThread(nullptr, kThreadStack, &CVcilinkController::receiveMain, this,
                                  STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!m_receiver)
        return failWin32(GetLastError());
    return S_OK;
}

// --- disconnect ----------------------------------------------------------

STDMETHODIMP CVcilinkController::Disconnect() {
    if (m_connecting) {
        // Ends the wait of the Connect below on this thread's stack.
        m_cancel = true;
        PostMessageW(m_window.get(), WM_CONNECT_CANCEL, 0, 0);
        return S_OK;
    }
    if (m_disconnecting || (!m_connected.load() && !m_sender && !m_receiver))
        return S_OK;
    kvcom::com_ptr<CVcilinkController> keep(this);
    teardown();
    return S_OK;
}

void CVcilinkController::teardown() noexcept {
    m_disconnecting = true;
    ++m_disconnects;
    m_closing.store(true);
    if (m_socket && m_receiver) {
        // Gracefully: the VCI sees the end of the stream and closes its side.
        shutdown(m_socket.get(), SD_SEND);
        closeWait();
    }
    if (m_socket) {
        shutdown(m_socket.get(), SD_BOTH);
        // A thread blocked in a send or receive on the socket is not always
        // woken by its close, and the wait below has no end: its call is
        // cancelled first (nothing pending is no failure).
        CancelIoEx(reinterpret_cast<HANDLE>(m_socket.get()), nullptr);
        m_socket.reset();
    }
    m_connected.store(false);
    if (m_sendEvent)
        SetEvent(m_sendEvent.get());
    // The socket is closed, so neither thread is left blocked in Winsock,
    // and neither waits on this thread: both end.
    HANDLE threads[2];
    DWORD count = 0;
    for (const kvcom::unique_handle* h : {&m_sender, &m_receiver})
        if (*h)
            threads[count++] = h->get();
    if (count)
        WaitForMultipleObjects(count, threads, TRUE, INFINITE);
    m_sender.reset();
    m_receiver.reset();
    m_sendEvent.reset();
    // Nothing of this connection reaches a sink or the next connection.
    dropQueued(m_window.get(), WM_FRAME_RECEIVED, WM_LINK_FAILED);
    {
        kvcom::CriticalSectionLock lock(m_receiveLock);
        m_received.clear();
    }
    {
        kvcom::CriticalSectionLock lock(m_sendLock);
        m_sendQueue.clear();
    }
    m_disconnecting = false;
}

void CVcilinkController::closeWait() noexcept {
    HWND window = m_window.get();
    if (!SetTimer(window, WAIT_TIMER, kGracefulCloseMs, nullptr))
        return;
    bool quit = false;
    WPARAM quitCode = 0;
    HANDLE receiver = m_receiver.get();
    bool done = false;
    while (!done) {
        // The receive thread ends when the VCI has closed its side.
        const DWORD r = MsgWaitForMultipleObjects(1, &receiver, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        while (!done && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                done = true;
            } else if (msg.hwnd == window && msg.message == WM_TIMER && msg.wParam == WAIT_TIMER) {
                done = true;
            } else {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    KillTimer(window, WAIT_TIMER);
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
}

// --- sending -------------------------------------------------------------

STDMETHODIMP CVcilinkController::SendMessage(VARIANT* pVar, long) {
    if (!m_connected.load() || m_disconnecting)
        return fail(hrOf(ErrLinkNotOpen), IDS_NOT_OPEN);
    std::vector<std::uint8_t> payload;
    HRESULT hr = readPayload(pVar, payload);
    if (hr == E_OUTOFMEMORY)
        return hr;
    if (FAILED(hr))
        return fail(E_INVALIDARG, IDS_NOT_BYTE_ARRAY);
    if (payload.size() > kMaxPayload)
        return fail(hrOf(ErrProtocolMaxPacket), IDS_MAX_PACKET);
    try {
        Frame frame;
        appendVciFrame(payload, frame);
        kvcom::CriticalSectionLock lock(m_sendLock);
        m_sendQueue.push_back(std::move(frame));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    SetEvent(m_sendEvent.get());
    return S_OK;
}

// --- threads -------------------------------------------------------------

DWORD WINAPI CVcilinkController::sendMain(void* self) noexcept {
    static_cast<CVcilinkController*>(self)->sendLoop();
    return 0;
}

DWORD WINAPI CVcilinkController::receiveMain(void* self) noexcept {
    static_cast<CVcilinkController*>(self)->receiveLoop();
    return 0;
}

void CVcilinkController::postToWindow(UINT msg, WPARAM w, LPARAM l) noexcept {
    HWND window = m_window.get();
    while (!m_closing.load()) {
        if (PostMessageW(window, msg, w, l))
            return;
        Sleep(1);
    }
}

void CVcilinkController::sendLoop() noexcept {
    const SOCKET s = m_socket.get();
    while (true) {
        WaitForSingleObject(m_sendEvent.get(), INFINITE);
        if (m_closing.load())
            return;
        std::deque<Frame> taken;
        {
            // Taken under the lock, written without it: SendMessage never
            // waits for the VCI.
            kvcom::CriticalSectionLock lock(m_sendLock);
            taken.swap(m_sendQueue);
        }
        for (const Frame& frame : taken) {
            std::size_t sent = 0;
            while (sent < frame.size()) {
                if (m_closing.load())
                    return;
                const int n = send(s, reinterpret_cast<const char*>(frame.data() + sent),
                                   static_cast<int>(frame.size() - sent), 0);
                if (n == SOCKET_ERROR) {
                    const int error = WSAGetLastError();
                    if (!m_closing.load())
                        postToWindow(WM_LINK_FAILED, 2, error);
                    return;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
    }
}

void CVcilinkController::receiveLoop() noexcept {
    const SOCKET s = m_socket.get();
    VciFrameDecoder decoder;
    std::uint8_t buffer[kReceiveBuffer];
    int error = 0;
    // Only the VCI closing its side or the socket being closed ends the
    // thread, never the closing flag: the graceful close waits for this
    // thread as the sign that the VCI has read everything, so a thread that
    // starts late or takes a frame during the close must not end that wait
    // early.
    while (!error) {
        // Blocking: returns once at least one byte has come; one receive
        // often brings several frames.
        const int n = recv(s, reinterpret_cast<char*>(buffer), sizeof buffer, 0);
        if (n == 0) {
            error = WSAECONNRESET;
            break;
        }
        if (n == SOCKET_ERROR) {
            error = WSAGetLastError();
            break;
        }
        // A closing link delivers nothing more.
        if (m_closing.load())
            continue;
        std::span<const std::uint8_t> in(buffer, static_cast<std::size_t>(n));
        try {
            Frame payload;
            while (decoder.take(in, payload)) {
                {
                    kvcom::CriticalSectionLock lock(m_receiveLock);
                    m_received.push_back(std::move(payload));
                }
                payload = Frame();
                postToWindow(WM_FRAME_RECEIVED, 0, 0);
            }
        } catch (const std::bad_alloc&) {
            error = WSAENOBUFS;
        }
    }
    if (error && !m_closing.load())
        postToWindow(WM_LINK_FAILED, 1, error);
}

// --- link window and events ----------------------------------------------

LRESULT CALLBACK CVcilinkController::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    auto* self = reinterpret_cast<CVcilinkController*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && msg == WM_FRAME_RECEIVED) {
        self->onFrameReceived();
        return 0;
    }
    if (self && msg == WM_LINK_FAILED) {
        self->onLinkFailed();
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

void CVcilinkController::onFrameReceived() noexcept {
    if (!m_connected.load() || m_closing.load())
        return;
    // One pass delivers every frame queued so far, so the posts of those
    // frames have nothing left to do; they go first, before the queue is
    // taken, so that no frame is left without a post.
    dropQueued(m_window.get(), WM_FRAME_RECEIVED, WM_FRAME_RECEIVED);
    std::deque<Frame> taken;
    {
        kvcom::CriticalSectionLock lock(m_receiveLock);
        taken.swap(m_received);
    }
    // A sink may disconnect or release the object from its handler; the
    // sinks run without the receive lock, so the receive thread goes on.
    kvcom::com_ptr<CVcilinkController> keep(this);
    const unsigned disconnects = m_disconnects;
    while (!taken.empty()) {
        const Frame& frame = taken.front();
        kvcom::unique_variant message;
        if (!frame.empty()) {
            auto array = kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(frame.size()));
            HRESULT hr = array ? S_OK : E_OUTOFMEMORY;
            if (array) {
                kvcom::SafeArrayData<std::uint8_t> data(array.get());
                hr = data.status();
                if (SUCCEEDED(hr))
                    std::memcpy(data.data(), frame.data(), frame.size());
            }
            if (FAILED(hr)) {
                taken.pop_front();
                const HRESULT error = kvcom::setClassError(
                    E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector.",
                    IID_IVcilink, kProgId);
                VARIANT code;
                V_VT(&code) = VT_I4;
                V_I4(&code) = error;
                fire(VCILINKEV_OnError, code);
                // The frames behind it wait for the next pass.
                if (m_disconnects == disconnects && !taken.empty()) {
                    kvcom::CriticalSectionLock lock(m_receiveLock);
                    m_received.insert(m_received.begin(), taken.begin(), taken.end());
                    PostMessageW(m_window.get(), WM_FRAME_RECEIVED, 0, 0);
                }
                return;
            }
            VARIANT* v = message.put();
            V_VT(v) = VT_ARRAY | VT_UI1;
            V_ARRAY(v) = array.release();
        }
        taken.pop_front();
        VARIANT argument;
        V_VT(&argument) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&argument) = message.get();
        fire(VCILINKEV_OnIncomingMessage, argument);
        if (m_disconnects != disconnects)
            return;
    }
}

void CVcilinkController::onLinkFailed() noexcept {
    // The other thread's report of the same failure, or one left from a link
    // already closed, has nothing to add: one OnError per connection.
    if (!m_connected.load() || m_closing.load())
        return;
    kvcom::com_ptr<CVcilinkController> keep(this);
    Disconnect();
    const HRESULT hr = fail(hrOf(ErrProtocolSocket), IDS_SOCKET_CLOSED);
    VARIANT code;
    V_VT(&code) = VT_I4;
    V_I4(&code) = hr;
    fire(VCILINKEV_OnError, code);
}

void CVcilinkController::fire(DISPID id, VARIANT& argument) noexcept {
    try {
        for (kvcom::com_ptr<IUnknown>& sink : point().snapshot()) {
            kvcom::com_ptr<IDispatch> dispatch;
            if (FAILED(sink->QueryInterface(IID_IDispatch, dispatch.put_void())) || !dispatch)
                continue;
            DISPPARAMS params{&argument, nullptr, 1, 0};
            kvcom::unique_variant result;
            dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                             result.put(), nullptr, nullptr);
        }
    } catch (const std::bad_alloc&) {
        // No snapshot of the sinks: nobody hears of this one.
    }
}

} // namespace vcilink
