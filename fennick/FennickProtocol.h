// The protocol base that Fennick and TesterMaint share: it finds out which of
// the three connections a tester speaks (the application-message protocol over
// DnvMode, the text monitor over MonitorMode, or a default tester answering a
// fixed probe on the serial port), opens it, switches the line's rate,
// identifies the device, carries the request/reply exchange of application
// messages and answers the tester's host-identification request.
#pragma once

#include "DnvComm.h"
#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Dual.h"

#include <cstdint>
#include <vector>

namespace fennick {

// The host identification's texts: fixed texts of ours, nothing about the PC.
constexpr char kHostVersionText[] = "Host Version 6.0";
constexpr char kHostNameText[] = "KVHST";
constexpr char kHostLocationText[] = "Kelvarin service";

// Application messages as the transport carries them: VT_ARRAY | VT_UI1.
HRESULT bytesToVariant(const std::vector<std::uint8_t>& bytes, VARIANT* out) noexcept;
// The bytes of a VT_ARRAY | VT_UI1 (also by reference); false for anything else.
bool variantToBytes(const VARIANT& v, std::vector<std::uint8_t>& out) noexcept;

// The callback DnvMode calls directly (never late-bound), forwarding to its owner.
class DnvModeCallback : public IDnvModeEvents {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override;
    STDMETHODIMP OnAppMessage(VARIANT message) override;
    STDMETHODIMP OnError(long error) override;

protected:
    virtual HRESULT testerMessage(VARIANT message) = 0;
    virtual HRESULT linkError(long error) = 0;
};

// An entry of the concrete class's ComObject list: answers IProtocol2 (never
// IProtocol) and IDnvModeEvents.
class CFennickProtocol : public kvcom::Dual<IProtocol2>, public DnvModeCallback {
public:
    static void* kvcomCast(CFennickProtocol* self, REFIID iid) noexcept;

    // IProtocol / IProtocol2
    STDMETHODIMP get_ProtocolObject(IUnknown** out) override;
    STDMETHODIMP put_ProtocolObject(IUnknown* object) override;
    STDMETHODIMP get_PortNumber(long* out) override;
    STDMETHODIMP put_PortNumber(long port) override;
    STDMETHODIMP AutoDetectProtocol(short hint) override;
    STDMETHODIMP ReleaseProtocolObject() override;
    STDMETHODIMP get_Protocol(Protocol* out) override;
    STDMETHODIMP put_Protocol(Protocol value) override;
    STDMETHODIMP get_SupportedProtocols(long* out) override;
    STDMETHODIMP put_SupportedProtocols(long mask) override;
    STDMETHODIMP get_BrokerWnd(long* out) override;
    STDMETHODIMP put_BrokerWnd(long window) override;
    STDMETHODIMP get_Host(BSTR* out) override;
    STDMETHODIMP put_Host(BSTR host) override;

    // Internal operations for the live-data object and tester maintenance.
    HRESULT OpenDnvMode(long baud);
    HRESULT OpenMonitorMode(long baud);
    HRESULT ProbeDefaultTester(long baud);
    HRESULT SetBaudRate(long baud);
    HRESULT IdentifyDevice(DnvDeviceTypes* type);
    // On success the payload (bytes 4 onward; empty for a reply of 4 bytes).
    HRESULT ExchangeAppMessage(std::uint16_t code, std::uint16_t word, std::int32_t byte,
                               std::uint16_t* status, std::vector<std::uint8_t>& payload,
                               long timeoutMs);
    HRESULT ReportAppMessageStatus(unsigned code);
    HRESULT SendHostIdentification();

protected:
    CFennickProtocol() noexcept = default;
    ~CFennickProtocol();
    // Called by the concrete class's constructor: its CLSID and ProgID as the
    // error source, and its initial protocol mask.
    void initProtocol(const CLSID& source, const wchar_t* sourceName, long supported) noexcept;

    // The object's IUnknown, named in the broker window's messages.
    virtual IUnknown* protocolIdentity() noexcept = 0;
    // A message the tester sent on its own (2000, 3000-3005).
    virtual HRESULT HandleAppMessage(VARIANT message);
    HRESULT testerMessage(VARIANT message) override { return HandleAppMessage(message); }
    HRESULT linkError(long) override { return S_OK; }

    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    // A COM error from a peer as the system-error or other-error text.
    HRESULT failFromPeer(HRESULT hr, const wchar_t* where) const noexcept;
    void closeProtocolObjects() noexcept;
    // The final release's part: held objects closed (as the broker decides)
    // and released, the broker told.
    void finalReleaseProtocol() noexcept;
    // The live window of this process the client set, or null.
    HWND brokerWindow() const noexcept;

    const CLSID* m_source = &CLSID_NULL;
    const wchar_t* m_sourceName = L"";
    kvcom::com_ptr<IDnvMode> m_dnvMode;
    kvcom::com_ptr<IMonitorMode> m_monitor;
    Protocol m_protocol = ProtocolUndefined;
    long m_port = -1;
    long m_supported = 1;
    long m_broker = 0;
    DnvDeviceTypes m_deviceType = DNV_DEVICE_INVALID;
    kvcom::unique_bstr m_host;
    // Requests of this object waiting for the tester: DnvMode carries one at a
    // time, so a timer tick or tester message that runs inside the wait must
    // not start another.
    int m_requestsInFlight = 0;
    // Requests of any Fennick object waiting on this thread. DnvMode keeps a
    // reply only inside its own wait, so no object may start a wait nested in
    // another's: the outer one's reply would be dispatched and lost.
    static int threadRequestsInFlight() noexcept;
    static void addThreadRequestInFlight(int change) noexcept;
    struct RequestScope {
        explicit RequestScope(int& n) noexcept : count(n) {
            ++count;
            addThreadRequestInFlight(1);
        }
        ~RequestScope() {
            --count;
            addThreadRequestInFlight(-1);
        }
        RequestScope(const RequestScope&) = delete;
        RequestScope& operator=(const RequestScope&) = delete;
        int& count;
    };

private:
    HRESULT linkConfig(IUnknown* source, kvcom::com_ptr<ISerialConfig2>& config) const;
};

} // namespace fennick
