#include "FennickProtocol.h"

#include "FennickErrors.h"
#include "StringIds.h"
#include "msg/FennickMessages.h"

#include "PortCtl.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/SafeArray.h"
#include "kvcom/ThreadSlot.h"
#include "kvcom/Variant.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace fennick {

namespace {

// Requests of any Fennick object waiting on this thread.
kvcom::ThreadSlot<int> t_requestsInFlight;

constexpr UINT kBrokerFinalRelease = WM_USER;
constexpr UINT kBrokerCloseProtocol = WM_USER + 2;
constexpr UINT kBrokerProtocolObject = WM_USER + 3;
constexpr long kDefaultRate = 9600;
constexpr long kDnvRate = 57600;
constexpr long kMonitorRate = 115200;
constexpr DWORD kRateSettleMs = 500;
constexpr long kBaudRateTimeoutMs = 2000;
constexpr long kMonitorCheckTimeoutMs = 2000;
constexpr long kIdentifyTimeoutMs = 500;
constexpr long kProbeReadTimeoutMs = 1000;
constexpr long kProbeReplyMax = 10;
constexpr WORD kLinkPortOpenFailed = 774; // ErrLinkPortOpenFailed of the transport
constexpr WORD kProtocolTimeout = 779;
constexpr WORD kMonitorNotSupported = 790;
constexpr WORD kAppMsgTimeout = 805;

WORD low16(HRESULT hr) noexcept {
    return static_cast<WORD>(static_cast<unsigned>(hr) & 0xFFFF);
}

} // namespace

HRESULT bytesToVariant(const std::vector<std::uint8_t>& bytes, VARIANT* out) noexcept {
    VariantInit(out);
    kvcom::unique_safearray a =
        kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(bytes.size()));
    if (!a)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(a.get(), &data)))
        return E_OUTOFMEMORY;
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(a.get());
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = a.release();
    return S_OK;
}

// The bytes of a VT_ARRAY | VT_UI1 reply; false for anything else.
bool variantToBytes(const VARIANT& v, std::vector<std::uint8_t>& out) noexcept {
    out.clear();
    SAFEARRAY* a = nullptr;
    if (v.vt == (VT_ARRAY | VT_UI1))
        a = v.parray;
    else if (v.vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && v.pparray)
        a = *v.pparray;
    if (!a || SafeArrayGetDim(a) != 1)
        return false;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(a, 1, &lo);
    SafeArrayGetUBound(a, 1, &hi);
    if (hi < lo)
        return true;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(a, &data)))
        return false;
    try {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.assign(p, p + (hi - lo + 1));
    } catch (...) {
        SafeArrayUnaccessData(a);
        return false;
    }
    SafeArrayUnaccessData(a);
    return true;
}

namespace {

HRESULT textToByteArray(const char* text, VARIANT* out) noexcept {
    try {
        std::string s(text);
        return bytesToVariant(std::vector<std::uint8_t>(s.begin(), s.end()), out);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// A monitor command with the transport's wait: prompt '>' unless told otherwise.
HRESULT monitorWrite(IMonitorMode* monitor, const char* text, long timeoutMs, short prompt,
                     VARIANT* reply) {
    kvcom::unique_variant bytes;
    HRESULT hr = textToByteArray(text, bytes.put());
    if (FAILED(hr))
        return hr;
    return monitor->Write(*bytes.get(), timeoutMs, prompt, reply);
}

} // namespace

// ---- DnvModeCallback ----

STDMETHODIMP DnvModeCallback::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}
STDMETHODIMP DnvModeCallback::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP DnvModeCallback::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
STDMETHODIMP DnvModeCallback::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) {
    return E_NOTIMPL;
}
STDMETHODIMP DnvModeCallback::OnAppMessage(VARIANT message) {
    return testerMessage(message);
}
STDMETHODIMP DnvModeCallback::OnError(long error) {
    return linkError(error);
}

// ---- CFennickProtocol ----

void* CFennickProtocol::kvcomCast(CFennickProtocol* self, REFIID iid) noexcept {
    if (IsEqualIID(iid, IID_IProtocol2))
        return static_cast<IProtocol2*>(self);
    if (IsEqualIID(iid, IID_IDnvModeEvents))
        return static_cast<IDnvModeEvents*>(self);
    return nullptr;
}

int CFennickProtocol::threadRequestsInFlight() noexcept {
    return t_requestsInFlight.get();
}

void CFennickProtocol::addThreadRequestInFlight(int change) noexcept {
    t_requestsInFlight.set(t_requestsInFlight.get() + change);
}

void CFennickProtocol::initProtocol(const CLSID& source, const wchar_t* sourceName,
                                    long supported) noexcept {
    m_source = &source;
    m_sourceName = sourceName;
    m_supported = supported;
}

CFennickProtocol::~CFennickProtocol() {
    closeProtocolObjects();
}

void CFennickProtocol::finalReleaseProtocol() noexcept {
    const HWND broker = brokerWindow();
    auto closeHeld = [&](IUnknown* object, auto close) {
        if (!object)
            return;
        // With a broker, it decides whether the object is closed or only released.
        if (!broker || SendMessageW(broker, kBrokerCloseProtocol,
                                    reinterpret_cast<WPARAM>(protocolIdentity()), 0) != 0)
            close();
    };
    closeHeld(m_monitor.get(), [&] { m_monitor->Close(); });
    closeHeld(m_dnvMode.get(), [&] { m_dnvMode->Close(); });
    m_monitor.reset();
    m_dnvMode.reset();
    m_protocol = ProtocolUndefined;
    if (broker)
        PostMessageW(broker, kBrokerFinalRelease, static_cast<WPARAM>(m_port),
                     reinterpret_cast<LPARAM>(protocolIdentity()));
}

HRESULT CFennickProtocol::fail(HRESULT hr, UINT stringId) const noexcept {
    return reportError(hr, stringId, IID_IProtocol2, m_sourceName);
}

HRESULT CFennickProtocol::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return reportError(hr, text, IID_IProtocol2, m_sourceName);
}

HRESULT CFennickProtocol::failFromPeer(HRESULT hr, const wchar_t* where) const noexcept {
    try {
        kvcom::unique_bstr source, description;
        kvcom::com_ptr<IErrorInfo> info;
        if (GetErrorInfo(0, info.put()) == S_OK && info) {
            info->GetSource(source.put());
            info->GetDescription(description.put());
        }
        const std::wstring from = source.empty() ? std::wstring(where) : source.str();
        wchar_t text[1024];
        if (description.empty()) {
            wchar_t* system = nullptr;
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&system), 0,
                           nullptr);
            const unsigned u = static_cast<unsigned>(hr);
            const unsigned long code =
                (u >= 0x80040200u && u <= 0x8004FFFFu) ? (u & 0xFFFFu) - 0x200u : 0;
            std::swprintf(text, 1024, L"System error in %ls. Code=0x%lX. %ls.", from.c_str(), code,
                          system ? system : L"");
            if (system)
                LocalFree(system);
            return fail(failure(ErrDnvSystem), text);
        }
        std::swprintf(text, 1024, L"Other error in %ls. Code=0x%lX. %ls.", from.c_str(),
                      static_cast<unsigned long>(hr), description.c_str());
        return fail(failure(ErrDnvOther), text);
    } catch (...) {
        return failure(ErrDnvOther);
    }
}

void CFennickProtocol::closeProtocolObjects() noexcept {
    if (m_monitor) {
        m_monitor->Close();
        m_monitor.reset();
    }
    if (m_dnvMode) {
        m_dnvMode->Close();
        m_dnvMode.reset();
    }
    m_protocol = ProtocolUndefined;
}

HWND CFennickProtocol::brokerWindow() const noexcept {
    const HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(m_broker));
    if (!window || !IsWindow(window))
        return nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid == GetCurrentProcessId() ? window : nullptr;
}

HRESULT CFennickProtocol::linkConfig(IUnknown* source,
                                     kvcom::com_ptr<ISerialConfig2>& config) const {
    config.reset();
    if (!source)
        return E_NOINTERFACE;
    return source->QueryInterface(IID_ISerialConfig2, reinterpret_cast<void**>(config.put()));
}

// ---- IProtocol ----

STDMETHODIMP CFennickProtocol::get_ProtocolObject(IUnknown** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (m_dnvMode)
        return m_dnvMode->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    if (m_monitor)
        return m_monitor->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    return failure(ErrDnvNoResponse);
}

STDMETHODIMP CFennickProtocol::put_ProtocolObject(IUnknown* object) {
    closeProtocolObjects();
    if (object) {
        kvcom::com_ptr<IDnvMode> mode;
        if (SUCCEEDED(object->QueryInterface(IID_IDnvMode, reinterpret_cast<void**>(mode.put()))) &&
            mode) {
            m_dnvMode = std::move(mode);
            m_protocol = DNVProtocol;
            return S_OK;
        }
        kvcom::com_ptr<IMonitorMode> monitor;
        if (SUCCEEDED(object->QueryInterface(IID_IMonitorMode,
                                             reinterpret_cast<void**>(monitor.put()))) &&
            monitor) {
            m_monitor = std::move(monitor);
            m_protocol = MonitorModeProtocol;
            return S_OK;
        }
    }
    return fail(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
}

STDMETHODIMP CFennickProtocol::get_PortNumber(long* out) {
    if (!out)
        return E_POINTER;
    *out = m_port;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::put_PortNumber(long port) {
    m_port = port;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::AutoDetectProtocol(short hint) {
    try {
        closeProtocolObjects();
        if (m_port == -1)
            return fail(failure(ErrDnvInvalidPort), L"Invalid port number.");

        if (const HWND broker = brokerWindow()) {
            auto* object = reinterpret_cast<IUnknown*>(
                SendMessageW(broker, kBrokerProtocolObject,
                             reinterpret_cast<WPARAM>(protocolIdentity()), m_port));
            if (object) {
                const HRESULT hr = put_ProtocolObject(object);
                object->Release();
                if (FAILED(hr))
                    return hr;
                if (m_protocol == DNVProtocol)
                    return success(SuccessDnvProtocol);
                if (m_protocol == MonitorModeProtocol)
                    return success(SuccessMonitorMode);
                if (m_protocol == DefaultTesterProtocol)
                    return success(SuccessDefaultMode);
                return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
            }
        }

        auto portInUse = [&](HRESULT hr) { return low16(hr) == kLinkPortOpenFailed; };
        auto dnvProtocol = [&]() -> HRESULT {
            HRESULT hr = OpenDnvMode(0);
            if (SUCCEEDED(hr)) {
                hr = m_dnvMode->SetEventsCallbackPtr(static_cast<IDnvModeEvents*>(this));
                if (SUCCEEDED(hr))
                    hr = SetBaudRate(kDnvRate);
            }
            if (SUCCEEDED(hr))
                return success(SuccessDnvProtocol);
            closeProtocolObjects();
            if (portInUse(hr))
                return fail(failure(ErrDnvPortInUse), IDS_PORT_IN_USE);
            return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
        };

        switch (hint) {
        case 0:
        case 1:
            return dnvProtocol();
        case 2: {
            HRESULT hr = OpenMonitorMode(0);
            if (SUCCEEDED(hr))
                return success(SuccessMonitorMode);
            if (portInUse(hr))
                return fail(failure(ErrDnvPortInUse), IDS_PORT_IN_USE);
            if (SUCCEEDED(ProbeDefaultTester(0)))
                return success(SuccessDefaultMode);
            return dnvProtocol();
        }
        default:
            return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
        }
    } catch (...) {
        return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
    }
}

STDMETHODIMP CFennickProtocol::ReleaseProtocolObject() {
    m_dnvMode.reset();
    m_monitor.reset();
    m_protocol = ProtocolUndefined;
    m_host.reset();
    return S_OK;
}

STDMETHODIMP CFennickProtocol::get_Protocol(Protocol* out) {
    if (!out)
        return E_POINTER;
    *out = m_protocol;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::put_Protocol(Protocol value) {
    m_protocol = value;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::get_SupportedProtocols(long* out) {
    if (!out)
        return E_POINTER;
    DnvDeviceTypes type = DNV_DEVICE_INVALID;
    IdentifyDevice(&type);
    if (m_deviceType == DNV_DEVICE_GAS_ANALYZER)
        m_supported = MonitorModeProtocol;
    *out = m_supported;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::put_SupportedProtocols(long mask) {
    m_supported = mask;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::get_BrokerWnd(long* out) {
    if (!out)
        return E_POINTER;
    *out = m_broker;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::put_BrokerWnd(long window) {
    // The broker is sent our IUnknown and replies with pointers and rights we
    // act on: only a live window of this process may be one.
    const HWND w = reinterpret_cast<HWND>(static_cast<LONG_PTR>(window));
    if (window != 0) {
        DWORD pid = 0;
        if (!IsWindow(w) || !GetWindowThreadProcessId(w, &pid) || pid != GetCurrentProcessId())
            return E_INVALIDARG;
    }
    m_broker = window;
    return S_OK;
}

STDMETHODIMP CFennickProtocol::get_Host(BSTR* out) {
    return m_host.copy_to(out);
}

STDMETHODIMP CFennickProtocol::put_Host(BSTR host) {
    if (!host) {
        m_host.reset();
        return S_OK;
    }
    kvcom::unique_bstr copy =
        kvcom::unique_bstr::adopt(SysAllocStringLen(host, SysStringLen(host)));
    if (!copy.get())
        return E_OUTOFMEMORY;
    m_host = std::move(copy);
    return S_OK;
}

// ---- opening ----

HRESULT CFennickProtocol::OpenDnvMode(long baud) {
    closeProtocolObjects();
    kvcom::com_ptr<IDnvMode> mode;
    HRESULT hr = CoCreateInstance(CLSID_DnvMode, nullptr, CLSCTX_INPROC_SERVER, IID_IDnvMode,
                                  reinterpret_cast<void**>(mode.put()));
    if (FAILED(hr))
        return fail(hr, L"Unable to create CLSID_DnvMode.");
    // A failure on the way never leaves the object half open or held.
    auto giveUp = [&](HRESULT why) {
        mode->Close();
        return why;
    };
    try {
        kvcom::unique_bstr link(L"DnvComm.SerialLink");
        if (FAILED(hr = mode->SetDataLinkProgID(link.get())))
            return giveUp(hr);
        kvcom::com_ptr<IUnknown> unknown;
        if (FAILED(hr = mode->GetDataLinkConfigInterface(unknown.put())))
            return giveUp(hr);
        kvcom::com_ptr<ISerialConfig2> config;
        if (FAILED(hr = linkConfig(unknown.get(), config)))
            return giveUp(hr);
        const bool hasHost = m_host.length() != 0;
        if (hasHost && FAILED(hr = config->put_Host(m_host.get())))
            return giveUp(hr);
        const long first = baud > 0 ? baud : kDefaultRate;
        if (FAILED(hr = config->put_PortNumber(m_port)) ||
            FAILED(hr = config->put_BaudRate(first)) || FAILED(hr = config->put_Parity(0)) ||
            FAILED(hr = config->put_DataBits(8)) || FAILED(hr = config->put_StopBits(0)) ||
            FAILED(hr = config->put_FrameMode(1)) || FAILED(hr = config->put_AllowPeerLinkInit(0)))
            return giveUp(hr);
        hr = mode->Open();
        if (FAILED(hr)) {
            // Over TCP there is no other rate to try.
            if (hasHost)
                return giveUp(hr);
            if (FAILED(config->put_BaudRate(first == kDefaultRate ? kDnvRate : kDefaultRate)))
                return giveUp(hr);
            hr = mode->Open();
            if (FAILED(hr))
                return giveUp(hr);
        }
        m_dnvMode = std::move(mode);
        m_protocol = DNVProtocol;
        return S_OK;
    } catch (...) {
        return giveUp(fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE));
    }
}

HRESULT CFennickProtocol::OpenMonitorMode(long baud) {
    closeProtocolObjects();
    kvcom::com_ptr<IMonitorMode> monitor;
    HRESULT hr = CoCreateInstance(CLSID_MonitorMode, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IMonitorMode, reinterpret_cast<void**>(monitor.put()));
    if (FAILED(hr))
        return fail(hr, L"Unable to create CLSID_MonitorMode.");
    auto giveUp = [&](HRESULT why) {
        monitor->Close();
        return why;
    };
    try {
        GUID link = CLSID_SerialLink;
        if (FAILED(hr = monitor->SetDataLinkCLSID(&link)))
            return giveUp(hr);
        kvcom::com_ptr<IUnknown> unknown;
        if (FAILED(hr = monitor->GetDataLinkConfigInterface(unknown.put())))
            return giveUp(hr);
        kvcom::com_ptr<ISerialConfig2> config;
        if (FAILED(hr = linkConfig(unknown.get(), config)))
            return giveUp(hr);
        const long first = baud > 0 ? baud : kDefaultRate;
        if (FAILED(hr = config->put_PortNumber(m_port)) ||
            FAILED(hr = config->put_BaudRate(first)) || FAILED(hr = config->put_Parity(0)) ||
            FAILED(hr = config->put_DataBits(8)) || FAILED(hr = config->put_StopBits(0)) ||
            FAILED(hr = config->put_FrameMode(0)))
            return giveUp(hr);
        hr = monitor->Open();
        if (SUCCEEDED(hr)) {
            m_monitor = std::move(monitor);
            m_protocol = MonitorModeProtocol;
            long now = 0;
            if (SUCCEEDED(config->get_BaudRate(&now)) && now == kDefaultRate)
                return SetBaudRate(kMonitorRate);
            return S_OK;
        }
        if (low16(hr) == kLinkPortOpenFailed)
            return giveUp(hr);
        if (FAILED(config->put_BaudRate(first == kDefaultRate ? kMonitorRate : kDefaultRate)))
            return giveUp(hr);
        hr = monitor->Open();
        if (FAILED(hr))
            return giveUp(hr);
        m_monitor = std::move(monitor);
        m_protocol = MonitorModeProtocol;
        return S_OK;
    } catch (...) {
        return giveUp(fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE));
    }
}

HRESULT CFennickProtocol::ProbeDefaultTester(long baud) {
    kvcom::com_ptr<IPortCtl> port;
    HRESULT hr = CoCreateInstance(CLSID_PortCtl, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl,
                                  reinterpret_cast<void**>(port.put()));
    if (FAILED(hr))
        return fail(hr, L"Unable to create CLSID_PortCtl.");
    const HRESULT noTester = failure(ErrDnvNoResponse);
    try {
        long handle = 0;
        if (FAILED(port->put_PortNumber(static_cast<short>(m_port))) ||
            FAILED(port->put_BaudRate(baud > 0 ? baud : kDefaultRate)) ||
            FAILED(port->put_Parity(0)) || FAILED(port->put_DataBits(8)) ||
            FAILED(port->put_StopBits(0)) || FAILED(port->Open(&handle)) || handle <= 0)
            return fail(noTester, IDS_NO_RESPONSE);
        long closed = 0;
        const std::vector<std::uint8_t> probe = msg::defaultTesterProbe();
        kvcom::unique_variant request;
        if (FAILED(bytesToVariant(probe, request.put()))) {
            port->Close(&closed);
            return E_OUTOFMEMORY;
        }
        long written = 0;
        hr = port->Write(request->parray, static_cast<long>(probe.size()), &written);
        if (FAILED(hr) || written < static_cast<long>(probe.size())) {
            port->PurgeTransmit();
            port->PurgeReceive();
            port->Close(&closed);
            return fail(noTester, IDS_NO_RESPONSE);
        }
        kvcom::unique_safearray reply;
        long read = 0;
        hr = port->ReadWithTimeout(kProbeReplyMax, kProbeReadTimeoutMs, reply.put(), &read);
        port->Close(&closed);
        std::vector<std::uint8_t> bytes;
        if (SUCCEEDED(hr) && reply) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_ARRAY | VT_UI1;
            v.parray = reply.get();
            variantToBytes(v, bytes);
            if (read >= 0 && static_cast<size_t>(read) < bytes.size())
                bytes.resize(static_cast<size_t>(read));
        }
        if (!msg::isDefaultTesterReply(bytes))
            return fail(noTester, IDS_NO_RESPONSE);
        m_protocol = DefaultTesterProtocol;
        return S_OK;
    } catch (...) {
        return fail(noTester, IDS_NO_RESPONSE);
    }
}

HRESULT CFennickProtocol::SetBaudRate(long baud) {
    try {
        if (m_monitor) {
            kvcom::com_ptr<IUnknown> unknown;
            kvcom::com_ptr<ISerialConfig2> config;
            HRESULT hr = m_monitor->GetDataLinkConfigInterface(unknown.put());
            if (SUCCEEDED(hr))
                hr = linkConfig(unknown.get(), config);
            if (FAILED(hr))
                return failFromPeer(hr, L"SetBaudRate");
            char command[32];
            std::snprintf(command, sizeof command, "BR %ld\r", baud);
            monitorWrite(m_monitor.get(), command, 0, 0, nullptr);
            Sleep(kRateSettleMs);
            long before = 0;
            config->get_BaudRate(&before);
            config->put_BaudRate(baud);
            hr = monitorWrite(m_monitor.get(), "V\r", kMonitorCheckTimeoutMs, '>', nullptr);
            if (FAILED(hr))
                hr = monitorWrite(m_monitor.get(), "V\r", kMonitorCheckTimeoutMs, '>', nullptr);
            if (FAILED(hr))
                config->put_BaudRate(before);
            return hr;
        }
        if (m_dnvMode) {
            kvcom::unique_variant request, reply;
            HRESULT hr = bytesToVariant(msg::setBaudRateRequest(baud), request.put());
            if (FAILED(hr))
                return hr;
            {
                const RequestScope inFlight(m_requestsInFlight);
                hr = m_dnvMode->SendAppMessage(*request.get(), kBaudRateTimeoutMs, reply.put());
            }
            if (FAILED(hr))
                return failFromPeer(hr, L"SetBaudRate");
            std::vector<std::uint8_t> bytes;
            msg::Reply parsed;
            if (!variantToBytes(*reply.get(), bytes) ||
                msg::splitReply(bytes, parsed) != msg::Decode::Ok)
                return fail(failure(ErrAppMsgInvalidStruct), IDS_APP_MESSAGE_ERROR);
            if (parsed.code != msg::kSetBaudRate || parsed.status != 0)
                return fail(static_cast<HRESULT>(0x80040000u | ((864u + parsed.status) & 0xFFFFu)),
                            IDS_APP_MESSAGE_ERROR);
            kvcom::com_ptr<IUnknown> unknown;
            kvcom::com_ptr<ISerialConfig2> config;
            hr = m_dnvMode->GetDataLinkConfigInterface(unknown.put());
            if (SUCCEEDED(hr))
                hr = linkConfig(unknown.get(), config);
            if (FAILED(hr))
                return failFromPeer(hr, L"SetBaudRate");
            Sleep(kRateSettleMs);
            hr = config->put_BaudRate(baud);
            return FAILED(hr) ? failFromPeer(hr, L"SetBaudRate") : S_OK;
        }
        return fail(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
    } catch (...) {
        return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
    }
}

HRESULT CFennickProtocol::IdentifyDevice(DnvDeviceTypes* type) {
    if (!type)
        return E_POINTER;
    if (m_monitor) {
        if (m_deviceType == DNV_DEVICE_INVALID) {
            kvcom::unique_variant reply;
            const HRESULT hr =
                monitorWrite(m_monitor.get(), "I\r", kIdentifyTimeoutMs, '>', reply.put());
            if (FAILED(hr)) {
                if (low16(hr) == kMonitorNotSupported)
                    m_deviceType = DNV_DEVICE_FENNICK;
            } else {
                std::vector<std::uint8_t> bytes;
                variantToBytes(*reply.get(), bytes);
                const std::string text(bytes.begin(), bytes.end());
                const size_t start = text.find_first_not_of(" \t\r\n");
                if (start != std::string::npos && text.find("5GWD", start) != std::string::npos)
                    m_deviceType = DNV_DEVICE_GAS_ANALYZER;
                else
                    fail(failure(ErrDnvDeviceMismatch), IDS_DEVICE_MISMATCH);
            }
        }
        *type = m_deviceType;
        return S_OK;
    }
    if (m_dnvMode) {
        m_deviceType = DNV_DEVICE_FENNICK;
        *type = m_deviceType;
        return S_OK;
    }
    *type = m_deviceType;
    return failure(ErrDnvNoResponse);
}

// ---- application messages ----

HRESULT CFennickProtocol::ExchangeAppMessage(std::uint16_t code, std::uint16_t word,
                                             std::int32_t byte, std::uint16_t* status,
                                             std::vector<std::uint8_t>& payload, long timeoutMs) {
    payload.clear();
    if (status)
        *status = 0;
    if (!m_dnvMode)
        return fail(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
    try {
        kvcom::unique_variant request, reply;
        HRESULT hr = bytesToVariant(msg::exchangeRequest(code, word, byte), request.put());
        if (FAILED(hr))
            return hr;
        {
            const RequestScope inFlight(m_requestsInFlight);
            hr = m_dnvMode->SendAppMessage(*request.get(), timeoutMs, reply.put());
        }
        if (FAILED(hr)) {
            if (low16(hr) == kProtocolTimeout || low16(hr) == kAppMsgTimeout)
                return fail(failure(ErrDnvTimeout), IDS_TIMED_OUT);
            return failFromPeer(hr, L"ExchangeAppMessage");
        }
        std::vector<std::uint8_t> bytes;
        msg::Reply parsed;
        if (!variantToBytes(*reply.get(), bytes))
            return decodeFailure(msg::Decode::Truncated, IID_IProtocol2, m_sourceName);
        const msg::Decode why = msg::splitReply(bytes, parsed);
        if (why != msg::Decode::Ok)
            return decodeFailure(why, IID_IProtocol2, m_sourceName);
        if (status)
            *status = parsed.status;
        if (parsed.code != code)
            return decodeFailure(msg::Decode::WrongResponse, IID_IProtocol2, m_sourceName);
        if (parsed.status != 0)
            return ReportAppMessageStatus(864u + parsed.status);
        payload = std::move(parsed.payload);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CFennickProtocol::ReportAppMessageStatus(unsigned code) {
    return appMessageStatus(code - 864u, IID_IProtocol2, m_sourceName);
}

HRESULT CFennickProtocol::SendHostIdentification() {
    if (!m_dnvMode)
        return S_OK;
    try {
        kvcom::unique_variant request, reply;
        if (FAILED(bytesToVariant(
                msg::hostIdentification(kHostVersionText, kHostNameText, kHostLocationText),
                request.put())))
            return S_OK;
        m_dnvMode->SendAppMessage(*request.get(), 0, reply.put());
    } catch (...) {
    }
    return S_OK;
}

HRESULT CFennickProtocol::HandleAppMessage(VARIANT message) {
    std::vector<std::uint8_t> bytes;
    if (variantToBytes(message, bytes) && bytes.size() >= 2 &&
        ((bytes[0] << 8) | bytes[1]) == msg::kHostIdentification)
        return SendHostIdentification();
    return S_OK;
}

} // namespace fennick
