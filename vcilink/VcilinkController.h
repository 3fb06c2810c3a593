// VcilinkController: one TCP connection to the VCI carrying length-prefixed
// frames both ways. A send thread and a receive thread serve each
// connection; what they bring reaches the object's own thread through its
// hidden link window, where the events are fired to every sink.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "SocketHandle.h"
#include "Vcilink.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/CriticalSection.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace vcilink {

using unique_hwnd = kvcom::unique_any<kvcom::handle_traits<HWND, &::DestroyWindow>>;

class CVcilinkController
    : public kvcom::ComObject<CVcilinkController, kvcom::Dual<IVcilink>,
                              kvcom::SupportErrorInfo<IVcilink>,
                              kvcom::ConnectionPointContainer<IID_IVcilinkEvents>> {
public:
    // Messages and the one timer of the link window.
    static constexpr UINT WM_FRAME_RECEIVED = WM_USER + 1;
    static constexpr UINT WM_LINK_FAILED = WM_USER + 2;
    static constexpr UINT WM_SOCKET_CONNECT = WM_USER + 6;
    static constexpr UINT WM_CONNECT_CANCEL = WM_USER + 7;
    static constexpr UINT_PTR WAIT_TIMER = 99;

    HRESULT FinalConstruct();
    void FinalRelease();

    // IVcilink
    STDMETHODIMP get_IPAddress(BSTR* pVal) override;
    STDMETHODIMP put_IPAddress(BSTR newVal) override;
    STDMETHODIMP get_PortNumber(long* pVal) override;
    STDMETHODIMP put_PortNumber(long newVal) override;
    STDMETHODIMP Connect() override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP SendMessage(VARIANT* pVar, long nTimeout) override;

private:
    using Frame = std::vector<std::uint8_t>;

    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    static DWORD WINAPI sendMain(void* self) noexcept;
    static DWORD WINAPI receiveMain(void* self) noexcept;

    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT failWin32(DWORD code) const noexcept;
    HRESULT remoteAddress(in_addr& address) const noexcept;
    HRESULT connectWait() noexcept;
    void closeWait() noexcept;
    HRESULT startThreads() noexcept;
    void teardown() noexcept;

    void sendLoop() noexcept;
    void receiveLoop() noexcept;
    // Retried while the queue is full, until the link closes.
    void postToWindow(UINT msg, WPARAM w, LPARAM l) noexcept;

    void onFrameReceived() noexcept;
    void onLinkFailed() noexcept;
    void fire(DISPID id, VARIANT& argument) noexcept;

    kvcom::unique_bstr m_address;
    long m_port = 0;

    unique_hwnd m_window;
    bool m_winsock = false;
    // Object's thread only.
    bool m_connecting = false;
    bool m_cancel = false;
    bool m_disconnecting = false;
    // Counts disconnects, so that a delivery pass notices one made by a sink.
    unsigned m_disconnects = 0;
    // Read by the worker threads.
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_closing{false};

    SocketHandle m_socket;
    kvcom::unique_handle m_sendEvent;
    kvcom::unique_handle m_sender;
    kvcom::unique_handle m_receiver;

    kvcom::CriticalSection m_sendLock;
    std::deque<Frame> m_sendQueue;
    kvcom::CriticalSection m_receiveLock;
    std::deque<Frame> m_received;
};

} // namespace vcilink
