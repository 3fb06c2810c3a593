#include "PortControl.h"

#include "PortErrors.h"
#include "SerialEventSink.h"
#include "StringIds.h"

#include "kvcom/Advise.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/SafeArrayData.h"

#include <winsock2.h>

#include <cstring>
#include <new>

namespace pax1 {
namespace {

constexpr DISPID kEventIncomingMessage = 1;
constexpr DISPID kEventError = 2;
constexpr DISPID kPortCharactersAvailable = 8;
constexpr const wchar_t* kSource = L"DnvPax1Comm.DnvPortControl";

// The bytes of a one-dimensional array of unsigned bytes (by value or by
// reference, its first dimension's count).
HRESULT bytesOf(const VARIANT& v, std::vector<std::uint8_t>& out) {
    SAFEARRAY* a = nullptr;
    if (v.vt == (VT_ARRAY | VT_UI1))
        a = v.parray;
    else if (v.vt == (VT_ARRAY | VT_BYREF | VT_UI1) && v.pparray)
        a = *v.pparray;
    if (!a)
        return E_INVALIDARG;
    kvcom::SafeArrayData<std::uint8_t> data(a);
    if (FAILED(data.status()))
        return data.status();
    try {
        out.assign(data.begin(), data.end());
    } catch (const std::bad_alloc&) {
        return kPortOutOfMemory;
    }
    return S_OK;
}

HRESULT writeToPort(IPortCtl* port, const std::vector<std::uint8_t>& bytes) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!a)
        return kPortOutOfMemory;
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(a, &data);
    if (SUCCEEDED(hr)) {
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(a);
        LONG written = 0;
        hr = port->Write(a, static_cast<LONG>(bytes.size()), &written);
    }
    SafeArrayDestroy(a);
    return hr;
}

std::string narrow(BSTR text) {
    if (!text)
        return {};
    const int length = static_cast<int>(SysStringLen(text));
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace

STDMETHODIMP CSerialEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                      EXCEPINFO*, UINT*) {
    if (id != kPortCharactersAvailable || !m_target)
        return S_OK;
    return m_target->OnCharactersAvailable();
}

CDnvPortControl::CDnvPortControl() {
    WSADATA data{};
    m_winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CDnvPortControl::~CDnvPortControl() {
    if (m_tcp)
        m_tcp->stop();
    m_tcp.reset();
    if (m_sink)
        m_sink->detach();
    if (m_serial) {
        if (m_sinkCookie)
            kvcom::unadvise(m_serial.get(), DIID__IPortCtlEvents, &m_sinkCookie);
        if (m_portOpen) {
            LONG closed = 0;
            m_serial->Close(&closed);
        }
    }
    if (m_winsock)
        WSACleanup();
}

HRESULT CDnvPortControl::fail(HRESULT hr, UINT textId) {
    if (!textId)
        return hr;
    return kvcom::setClassError(hr, textId, IID_IDnvPortControl2, kSource);
}

void CDnvPortControl::onMessage(const std::vector<std::uint8_t>& message) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(message.size()));
    void* data = nullptr;
    if (!a || FAILED(SafeArrayAccessData(a, &data))) {
        if (a)
            SafeArrayDestroy(a);
        Clear();
        onError(kPortOutOfMemory);
        return;
    }
    std::memcpy(data, message.data(), message.size());
    SafeArrayUnaccessData(a);
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_ARRAY | VT_UI1;
    arg.parray = a;
    point().fire(kEventIncomingMessage, &arg, 1);
    VariantClear(&arg);
}

void CDnvPortControl::onError(HRESULT hr) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = hr;
    point().fire(kEventError, &arg, 1);
}

STDMETHODIMP CDnvPortControl::Connect(short sPortNumber, long lBaudRate) {
    m_mode = Mode::Serial;
    HRESULT hr = S_OK;
    if (!m_serial) {
        CLSID clsid{};
        hr = CLSIDFromProgID(kSerialControlProgId, &clsid);
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl,
                                  m_serial.put_void());
        if (FAILED(hr))
            return hr;
    }
    hr = m_serial->put_PortNumber(sPortNumber);
    if (SUCCEEDED(hr))
        hr = m_serial->put_BaudRate(lBaudRate);
    if (SUCCEEDED(hr))
        hr = m_serial->put_DataBits(8);
    if (SUCCEEDED(hr))
        hr = m_serial->put_StopBits(0);
    if (SUCCEEDED(hr))
        hr = m_serial->put_Parity(0);
    if (FAILED(hr))
        return hr; // with the serial control's own error information
    if (!m_portOpen) {
        LONG count = 0;
        if (FAILED(m_serial->Open(&count)) || count <= 0)
            return fail(kPortInvalid, IDS_PORTBUSY);
        m_portOpen = true;
    }
    if (!m_sink) {
        hr = CSerialEventSink::Create(m_sink);
        if (FAILED(hr))
            return hr;
        m_sink->attach(this);
    }
    if (m_sinkCookie)
        kvcom::unadvise(m_serial.get(), DIID__IPortCtlEvents, &m_sinkCookie);
    hr = kvcom::advise(m_serial.get(), DIID__IPortCtlEvents, static_cast<IDispatch*>(m_sink.get()),
                       &m_sinkCookie);
    if (FAILED(hr))
        return hr;
    return m_serial->put_ReceiveNotification(0);
}

HRESULT CDnvPortControl::disconnectSerial() {
    if (!m_serial)
        return S_OK;
    if (m_portOpen) {
        m_serial->PurgeTransmit();
        m_serial->PurgeReceive();
        LONG closed = 0;
        m_serial->Close(&closed);
        m_portOpen = false;
        ::Sleep(500);
    }
    if (m_sinkCookie) {
        const HRESULT hr = kvcom::unadvise(m_serial.get(), DIID__IPortCtlEvents, &m_sinkCookie);
        if (FAILED(hr))
            return hr;
    }
    m_serial.reset();
    m_portOpen = false;
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_assembler.reset();
    return S_OK;
}

HRESULT CDnvPortControl::disconnectTcp() {
    if (m_tcp) {
        std::shared_ptr<TcpLink> link = std::move(m_tcp);
        link->stop();
    }
    return S_OK;
}

STDMETHODIMP CDnvPortControl::Disconnect() {
    return m_mode == Mode::Tcp ? disconnectTcp() : disconnectSerial();
}

STDMETHODIMP CDnvPortControl::SendMessage(VARIANT vMsgArray, VARIANT_BOOL bReqtResponse) {
    std::vector<std::uint8_t> bytes;
    HRESULT hr = bytesOf(vMsgArray, bytes);
    if (hr == kPortOutOfMemory) {
        Clear();
        return fail(kPortOutOfMemory, IDS_OUTOFMEMORY);
    }
    if (FAILED(hr))
        return hr;
    if (m_mode == Mode::Tcp) {
        if (!m_tcp)
            return fail(kSocketError, IDS_SOCKETERROR);
        hr = m_tcp->send(std::move(bytes), bReqtResponse != VARIANT_FALSE);
        return hr == kPortOutOfMemory ? fail(hr, IDS_OUTOFMEMORY) : hr;
    }
    if (!m_serial || !m_portOpen)
        return fail(kPortInvalid, IDS_PORTBUSY);
    hr = writeToPort(m_serial.get(), bytes);
    if (FAILED(hr))
        return hr;
    if (bReqtResponse != VARIANT_FALSE)
        hr = m_serial->put_ReceiveNotification(1);
    return hr;
}

HRESULT CDnvPortControl::clearSerial() {
    HRESULT hr = S_OK;
    if (m_serial) {
        hr = m_serial->put_ReceiveNotification(0);
        if (SUCCEEDED(hr) && m_portOpen)
            hr = m_serial->PurgeReceive();
    }
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_assembler.reset();
    return hr;
}

STDMETHODIMP CDnvPortControl::Clear() {
    if (m_mode == Mode::Tcp) {
        if (m_tcp)
            m_tcp->clear();
        return S_OK;
    }
    return clearSerial();
}

HRESULT CDnvPortControl::OnCharactersAvailable() {
    if (!m_serial || !m_portOpen)
        return E_FAIL;
    // A sink may disconnect inside an event: the control stays alive until
    // its own event has returned.
    const kvcom::com_ptr<IPortCtl> serial = m_serial.copy();
    for (;;) {
        LONG value = -1;
        if (FAILED(serial->ReadByte(&value)) || value < 0)
            return S_OK;
        FrameAssembler::Result result;
        std::vector<std::uint8_t> message;
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            result = m_assembler.feed(static_cast<std::uint8_t>(value), ::GetTickCount());
            if (result == FrameAssembler::Result::Complete)
                message = m_assembler.message();
        }
        switch (result) {
        case FrameAssembler::Result::Pending:
            break;
        case FrameAssembler::Result::Complete:
            onMessage(message);
            break;
        default: {
            const HRESULT hr = result == FrameAssembler::Result::Late        ? kByteTimeout
                               : result == FrameAssembler::Result::BadLength ? kBadLength
                                                                             : kBadChecksum;
            clearSerial();
            onError(hr);
            return S_OK;
        }
        }
        if (!m_serial || !m_portOpen) // a sink disconnected inside the event
            return S_OK;
    }
}

STDMETHODIMP CDnvPortControl::ConnectTCPIP(short sPortNumber, BSTR bstrHost) {
    m_mode = Mode::Tcp;
    m_tcpPort = static_cast<unsigned short>(sPortNumber);
    try {
        m_host.assign(bstrHost ? bstrHost : L"", bstrHost ? SysStringLen(bstrHost) : 0);
    } catch (const std::bad_alloc&) {
        return fail(kPortOutOfMemory, IDS_OUTOFMEMORY);
    }
    disconnectTcp(); // a second connect replaces the first link
    if (!m_winsock)
        return fail(kSocketError, IDS_SOCKETERROR);
    std::shared_ptr<TcpLink> link;
    UINT textId = 0;
    HRESULT hr = TcpLink::connect(narrow(bstrHost), m_tcpPort, link, textId);
    if (FAILED(hr))
        return fail(hr, textId);
    hr = link->start(this);
    if (FAILED(hr))
        return fail(hr, IDS_SOCKETERROR);
    m_tcp = std::move(link);
    return S_OK;
}

} // namespace pax1
