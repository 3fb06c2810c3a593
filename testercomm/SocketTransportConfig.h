// The configuration object of the socket transport: a new one for each
// QueryInterface, reading and writing the transport's settings, with a
// listener list of its own.
#pragma once

#include "DnvComm.h"
#include "SocketTransport.h"
#include "kvcom/ComObject.h"

#include <string>
#include <vector>

namespace dnv {

class CSocketTransportConfig : public kvcom::ComObject<CSocketTransportConfig, ISocketConfig> {
public:
    void attach(CSocketTransport* owner) noexcept {
        m_owner = kvcom::com_ptr<CSocketTransport>(owner);
    }

    STDMETHODIMP get_Host(BSTR* v) override;
    STDMETHODIMP put_Host(BSTR v) override;
    STDMETHODIMP get_PortNumber(long* v) override;
    STDMETHODIMP put_PortNumber(long v) override;
    STDMETHODIMP get_IPProtocol(long* v) override;
    STDMETHODIMP put_IPProtocol(long v) override;
    STDMETHODIMP get_ServerMode(long* v) override;
    STDMETHODIMP put_ServerMode(long v) override;
    STDMETHODIMP get_MaxFrameSize(long* v) override;
    STDMETHODIMP put_MaxFrameSize(long v) override;
    STDMETHODIMP get_LocalPort(long* v) override;
    STDMETHODIMP put_LocalPort(long v) override;
    STDMETHODIMP QueryListeners(long lTimeout, short* nListeners) override;
    STDMETHODIMP get_ListenerHost(short nIndex, BSTR* pVal) override;

private:
    SocketSettings& settings() noexcept { return m_owner->settings(); }
    // Takes what arrived on the socket; false when the query ends with an error.
    bool takeAnswers(SOCKET s, unsigned long own, HRESULT& result, bool& answered);

    kvcom::com_ptr<CSocketTransport> m_owner;
    std::vector<std::wstring> m_listeners;
};

} // namespace dnv
