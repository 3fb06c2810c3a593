// A SocketTransport created by ProgID against the stream peer of the tester
// simulator on a free loopback port, with a sink that records its events.
#pragma once

#include "DiscoveryPeer.h"
#include "LinkFixture.h"
#include "StreamPeer.h"

#include <memory>

namespace dnvtest {

constexpr HRESULT kMaxPacket = static_cast<HRESULT>(0x80040307);
constexpr HRESULT kCancelled = static_cast<HRESULT>(0x8004030D);
constexpr HRESULT kInvalidClsid = static_cast<HRESULT>(0x80040310);
constexpr HRESULT kSocketError = static_cast<HRESULT>(0x80040311);
constexpr HRESULT kAppTimeout = static_cast<HRESULT>(0x80040325);
constexpr HRESULT kAppCancel = static_cast<HRESULT>(0x80040326);

Bytes bytesOf(const VARIANT& v);

class ProtocolSink : public IDnvProtocolEvents {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDnvProtocolEvents)) {
            *out = static_cast<IDnvProtocolEvents*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnIncomingMessage(VARIANT v) override {
        messages.push_back(bytesOf(v));
        if (onMessage)
            onMessage();
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        errors.push_back(e);
        return S_OK;
    }
    STDMETHODIMP SetPostToHandle(HWND) override { return S_OK; }
    STDMETHODIMP OnWarning(long) override { return S_OK; }
    STDMETHODIMP OnKeepAlive() override { return S_OK; }
    STDMETHODIMP OnSendQueueEmpty() override { return S_OK; }

    std::vector<Bytes> messages;
    std::vector<long> errors;
    std::function<void()> onMessage;
};

// A free loopback TCP port (nobody listens on it once returned).
unsigned short freePort();
// The address a server-mode transport listens on: the first of this
// computer's host name (network order).
unsigned long serverAddress();
HRESULT send(IDnvProtocol* p, const Bytes& message, long timeout = 0);
// CPU time of this process so far, in ms.
double processCpuMs();

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts a peer listening on a free port and points the transport at it.
    void startPeer(testersim::StreamScript script = {});
    kvcom::com_ptr<ISocketConfig> newConfig();

    std::unique_ptr<testersim::StreamPeer> peer;
    kvcom::com_ptr<IDnvProtocol> transport;
    kvcom::com_ptr<ISocketConfig> config;
    ProtocolSink sink;
    DWORD cookie = 0;
};

} // namespace dnvtest
