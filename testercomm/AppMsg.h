// appMsg: application messages over any IDnvProtocol chosen by ProgID; every
// incoming message is raised to the clients, and a request can wait for the
// reply with its function code.
#pragma once

#include "DnvComm.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/SupportErrorInfo.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dnv {

class CAppMsg : public kvcom::ComObject<CAppMsg, IAppMsg, IDnvProtocolEvents,
                                        kvcom::SupportErrorInfo<IAppMsg>,
                                        kvcom::ConnectionPointContainer<IID_IAppMsgEvents>> {
public:
    static constexpr UINT WM_APP_MSG = WM_USER + 200;
    static constexpr UINT WM_CANCEL_APPMSG = WM_USER + 201;
    static constexpr UINT_PTR APP_MSG_TIMER = 777;

    HRESULT FinalConstruct();
    void FinalRelease();

    // IAppMsg
    STDMETHODIMP Open() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP GetDataLinkConfigInterface(IUnknown** p) override;
    STDMETHODIMP SetDataLinkProgID(BSTR progID) override;
    STDMETHODIMP SendAppMsg(VARIANT appMsg, long lTimeout, VARIANT* response) override;
    STDMETHODIMP SetProtocolProgID(BSTR progID) override;
    STDMETHODIMP GetProtocolInterface(IUnknown** p) override;
    STDMETHODIMP Cancel() override;
    STDMETHODIMP SetTesterOriginatedMsgs(short* nMsgs, short nCount) override;

    // IDnvProtocolEvents: the protocol's events.
    STDMETHODIMP OnIncomingMessage(VARIANT sArray) override;
    STDMETHODIMP OnError(long nError) override;
    STDMETHODIMP SetPostToHandle(HWND h) override;
    STDMETHODIMP OnWarning(long code) override;
    STDMETHODIMP OnKeepAlive() override;
    STDMETHODIMP OnSendQueueEmpty() override;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT createProtocol();
    // One round of the wait: true when the call has ended (result set).
    bool takeWaitMessages(HRESULT& result) noexcept;
    // A posted reply, whichever loop takes it: kept when it is the awaited one.
    void onReply(std::span<const std::uint8_t> reply) noexcept;
    void dropQueuedReplies() noexcept;

    void raiseAppMsg(const VARIANT& message) noexcept;
    void raiseError(long error) noexcept;
    void raiseConnectedChange(long connected) noexcept;

    HWND m_hwnd = nullptr;
    kvcom::com_ptr<IDnvProtocol> m_protocol;
    DWORD m_cookie = 0;
    CLSID m_protocolClsid = GUID_NULL;
    CLSID m_linkClsid = GUID_NULL;
    bool m_busy = false;
    std::uint8_t m_awaited[2] = {0, 0};
    // What ended the wait, set by the window procedure or by Close.
    std::optional<std::vector<std::uint8_t>> m_reply;
    bool m_cancelled = false;
    std::vector<std::uint16_t> m_testerOriginated;
};

} // namespace dnv
