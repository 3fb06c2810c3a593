// SocketTransport: application messages over TCP as length-prefixed stream
// frames, as client or as server with a discovery responder; configured
// through ISocketConfig tear-offs.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "DnvComm.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/CriticalSection.h"
#include "kvcom/SupportErrorInfo.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace dnv {

// Settings shared by every configuration tear-off of one transport.
struct SocketSettings {
    std::wstring host;
    short localPort = 0;
    short portNumber = 5001;
    long serverMode = 0;
    long ipProtocol = 6;
};

class CSocketTransport
    : public kvcom::ComObject<CSocketTransport, IDnvProtocol, kvcom::SupportErrorInfo<IDnvProtocol>,
                              kvcom::ConnectionPointContainer<IID_IDnvProtocolEvents>> {
public:
    // Messages and timers of the hidden window.
    static constexpr UINT WM_INCOMING_PACKET = WM_USER + 1;
    static constexpr UINT WM_SOCKET_ERROR = WM_USER + 2;
    static constexpr UINT WM_SOCKET_CONNECT = WM_USER + 6;
    static constexpr UINT WM_SOCKET_CANCEL = WM_USER + 7;
    static constexpr UINT WM_SOCKET_CLOSE = WM_USER + 8;
    static constexpr UINT_PTR WAIT_TIMER = 99;
    static constexpr UINT_PTR KEEP_ALIVE_TIMER = 98;

    HRESULT FinalConstruct();
    void FinalRelease();
    HRESULT QueryExtraInterface(REFIID iid, void** out);

    // IDnvProtocol
    STDMETHODIMP get_MaxPacketSize(long* v) override;
    STDMETHODIMP put_MaxPacketSize(long v) override;
    STDMETHODIMP get_Retries(long* v) override;
    STDMETHODIMP put_Retries(long v) override;
    STDMETHODIMP get_Timeout(long* v) override;
    STDMETHODIMP put_Timeout(long v) override;
    STDMETHODIMP SendMessage(VARIANT buffer, long nTimeout) override;
    STDMETHODIMP Open() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP AsyncSendMessage(VARIANT buffer, long bAckIt) override;
    STDMETHODIMP GetDataLinkConfigInterface(IUnknown** p) override;
    STDMETHODIMP SetDataLinkCLSID(GUID* clsid) override;
    STDMETHODIMP get_MaxSendQueue(short* v) override;
    STDMETHODIMP put_MaxSendQueue(short v) override;
    STDMETHODIMP PurgeSendQueue() override;
    STDMETHODIMP put_KeepAlive(long nTimeout, long enable) override;
    STDMETHODIMP CancelBlockingCall() override;
    STDMETHODIMP get_TackDataOnAck(long* v) override;
    STDMETHODIMP put_TackDataOnAck(long v) override;

    SocketSettings& settings() noexcept { return m_settings; }

private:
    using Frame = std::vector<std::uint8_t>;
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    static DWORD WINAPI readerMain(void* self) noexcept;
    static DWORD WINAPI writerMain(void* self) noexcept;
    static DWORD WINAPI acceptMain(void* self) noexcept;
    static DWORD WINAPI responderMain(void* self) noexcept;

    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT openClient();
    HRESULT openServer();
    HRESULT connectWait() noexcept;
    void closeWait() noexcept;
    HRESULT startThread(HANDLE& handle, LPTHREAD_START_ROUTINE entry, DWORD stack) noexcept;
    void joinThreads(DWORD timeoutMs) noexcept;

    // Thread bodies.
    void readLoop() noexcept;
    void writeLoop() noexcept;
    void acceptLoop() noexcept;
    void respondLoop() noexcept;
    // Receives exactly size bytes: 0 when done, else the error ending the connection.
    void postToWindow(UINT msg, WPARAM w, LPARAM l) noexcept;

    void onIncomingPacket() noexcept;
    void onSocketError() noexcept;
    void raiseMessage(const Frame& frame) noexcept;
    void raiseError(HRESULT hr) noexcept;

    SocketSettings m_settings;
    long m_maxPacketSize = 1024;
    short m_maxSendQueue = 10;
    bool m_keepAlive = false;
    long m_keepAlivePeriod = 2000;

    HWND m_hwnd = nullptr;
    bool m_winsock = false;
    bool m_open = false;
    bool m_closing = false;
    // A connect or close wait runs: only then does a cancel have something to end.
    bool m_waiting = false;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_stop{false};
    // Largest frame the reader accepts, fixed at Open.
    std::atomic<std::uint32_t> m_maxFrame{0};
    // Counts closes, so that a handler notices a Close made by a sink.
    unsigned m_closes = 0;

    // The connection; set by the accept thread in server mode.
    kvcom::CriticalSection m_socketLock;
    // Made by Open in server mode, handed to the accept thread.
    SOCKET m_listen = INVALID_SOCKET;
    SOCKET m_socket = INVALID_SOCKET;
    HANDLE m_sendEvent = nullptr;
    // Manual-reset: wakes the accept and responder threads at Close.
    HANDLE m_stopEvent = nullptr;
    // Manual-reset: the responder ends once a peer is served.
    HANDLE m_responderStop = nullptr;
    HANDLE m_reader = nullptr;
    HANDLE m_writer = nullptr;
    HANDLE m_acceptor = nullptr;
    HANDLE m_responderThread = nullptr;

    // The reader's receive buffer (reader thread only).
    // Sized at Open: a datagram must fit whole, or its rest is lost.
    std::vector<std::uint8_t> m_readBuffer;
    // IP protocol 17: one datagram socket connected to the peer's datagram port.
    bool m_datagram = false;

    kvcom::CriticalSection m_outgoingLock;
    std::deque<Frame> m_outgoing;
    kvcom::CriticalSection m_incomingLock;
    std::deque<Frame> m_incoming;
};

} // namespace dnv
