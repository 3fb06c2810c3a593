// The event relays: each call becomes a message posted to the window that
// SetPostToHandle named, for clients that take events through their own
// message loop.
#pragma once

#include "CommErrors.h"
#include "DnvComm.h"
#include "kvcom/ComObject.h"

#include <atomic>

namespace dnv {

// Window messages the relays post.
enum : UINT {
    WM_RELAY_INCOMING_FRAME = WM_USER + 1,
    WM_RELAY_DATALINK_ERROR = WM_USER + 2,
    WM_RELAY_DATALINK_BYTE = WM_USER + 3,
    WM_RELAY_PROTOCOL_ERROR = WM_USER + 100,
    WM_RELAY_PROTOCOL_MESSAGE = WM_USER + 101,
    WM_RELAY_PROTOCOL_WARNING = WM_USER + 102,
    WM_RELAY_PROTOCOL_QUEUE_EMPTY = WM_USER + 103,
    WM_RELAY_PROTOCOL_KEEP_ALIVE = WM_USER + 104,
};

// Posts one message to a window. Without a window there is nobody to own
// the message (it would land in the caller's thread queue), so it is refused.
class RelayTarget {
public:
    void set(HWND h) noexcept { m_hwnd.store(h); }
    HWND hwnd() const noexcept { return m_hwnd.load(); }
    HRESULT post(UINT msg, WPARAM w, LPARAM l) const noexcept;
    // Posts a task-allocated copy of a byte array; frees it when the post fails.
    HRESULT postBytes(UINT msg, const VARIANT& bytes) const noexcept;

private:
    static HRESULT hrFromLastError() noexcept;
    std::atomic<HWND> m_hwnd{nullptr};
};

class CDataLinkEvents : public kvcom::ComObject<CDataLinkEvents, IDataLinkEvents> {
public:
    STDMETHODIMP OnIncomingFrame(VARIANT sArray) override;
    STDMETHODIMP OnError(long nError) override;
    STDMETHODIMP SetPostToHandle(HWND h) override;
    STDMETHODIMP OnByteData(long value) override;

private:
    RelayTarget m_target;
};

class CProtocolEvents : public kvcom::ComObject<CProtocolEvents, IDnvProtocolEvents> {
public:
    STDMETHODIMP OnIncomingMessage(VARIANT sArray) override;
    STDMETHODIMP OnError(long nError) override;
    STDMETHODIMP SetPostToHandle(HWND h) override;
    STDMETHODIMP OnWarning(long code) override;
    STDMETHODIMP OnKeepAlive() override;
    STDMETHODIMP OnSendQueueEmpty() override;

private:
    RelayTarget m_target;
};

} // namespace dnv
