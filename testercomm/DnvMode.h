// DnvMode: request and reply over its own DnvProtocol; tester-originated
// messages go to one callback.
#pragma once

#include "DnvComm.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

#include <cstdint>
#include <span>

namespace dnv {

constexpr UINT WM_APP_MSG = WM_USER + 200;
constexpr UINT_PTR APP_MSG_TIMER = 345;

// Function codes the tester sends on its own.
bool isTesterOriginated(unsigned code) noexcept;

class CDnvMode : public kvcom::ComObject<CDnvMode, kvcom::Dual<IDnvMode>,
                                         kvcom::SupportErrorInfo<IDnvMode>, IDnvProtocolEvents> {
public:
    HRESULT FinalConstruct();
    void FinalRelease();

    // IDnvMode
    STDMETHODIMP SendAppMessage(VARIANT appMsg, long lTimeout, VARIANT* response) override;
    STDMETHODIMP Open() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP GetDataLinkConfigInterface(IUnknown** pUnknown) override;
    STDMETHODIMP SetDataLinkProgID(BSTR progID) override;
    STDMETHODIMP SetEventsCallbackPtr(IUnknown* p) override;

    // IDnvProtocolEvents: the own protocol's events.
    STDMETHODIMP OnIncomingMessage(VARIANT sArray) override;
    STDMETHODIMP OnError(long nError) override;
    STDMETHODIMP SetPostToHandle(HWND h) override;
    STDMETHODIMP OnWarning(long code) override;
    STDMETHODIMP OnKeepAlive() override;
    STDMETHODIMP OnSendQueueEmpty() override;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT createProtocol();
    // Hands a tester-originated message to the callback; other codes are dropped.
    HRESULT forward(std::span<const std::uint8_t> message) noexcept;

    HWND m_hwnd = nullptr;
    IDnvModeEvents* m_callback = nullptr;
    kvcom::com_ptr<IDnvProtocol> m_protocol;
    DWORD m_cookie = 0;
    bool m_busy = false;
};

} // namespace dnv
