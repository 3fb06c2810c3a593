#include "SerialLink.h"

#include "ByteArray.h"
#include "CommErrors.h"
#include "MessageWindowClass.h"
#include "StringIds.h"
#include "kvcom/Bstr.h"
#include "kvcom/Result.h"
#include "kvcom/Module.h"
#include "kvcom/TextConversion.h"

#include "kvcom/Advise.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

namespace dnv {
namespace {

constexpr wchar_t kProgId[] = L"DnvComm.SerialLink.1";
constexpr wchar_t kWindowClass[] = L"KvDnvCommLinkWindow";
constexpr wchar_t kPortProgId[] = L"PortCtl.PortCtl.1";
constexpr DWORD kLinkWaitMs = 750;
// The port settles after it is closed before anyone opens it again.
constexpr DWORD kPortClosePauseMs = 500;
// More bytes than this waiting to go out: the line is stuck.
constexpr LONG kTxBufferLimit = 512;
// Line-status errors this many within the window reopen the link.
constexpr long kLineBurst = 5;
constexpr DWORD kLineWindowMs = 10;
constexpr long kDebugOperation = 80;

constexpr long kLineOverrun = 0x02;
constexpr long kLineParity = 0x04;
constexpr long kLineFraming = 0x08;
constexpr long kLineBreak = 0x10;

enum PortEvent : DISPID {
    kEventHandleChange = 1,
    kEventParameterChange = 2,
    kEventBreak = 3,
    kEventCdChange = 6,
    kEventRing = 7,
    kEventCharacters = 8,
    kEventLineStatus = 9,
    kEventFlagChar = 10,
    kEventTxEmpty = 11,
};

// The bytes as the control's write operation takes them.
HRESULT writeToPort(IPortCtl* port, std::span<const std::uint8_t> bytes) noexcept {
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!a)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(a, &data);
    if (SUCCEEDED(hr)) {
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(a);
        LONG written = 0;
        hr = port->Write(a, static_cast<LONG>(bytes.size()), &written);
        if (SUCCEEDED(hr) && written < static_cast<LONG>(bytes.size()))
            hr = hrOf(kErrLinkWrite);
    }
    SafeArrayDestroy(a);
    return hr;
}

// Registered once per load of the module; a class left behind by an earlier
// load points at a window procedure that is gone, so it is replaced.
} // namespace

// --- construction --------------------------------------------------------

HRESULT CSerialLink::FinalConstruct() {
    HRESULT hr = EnsureMessageWindowClass(kWindowClass);
    if (FAILED(hr))
        return hr;
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             kvcom::Module::instance(), nullptr);
    if (!m_hwnd)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSerialLink::windowProc));
    m_socket.setWindow(m_hwnd, WM_SOCKET_CONNECT, WM_SOCKET_LINK_ERROR, CONNECT_TIMER);
    return S_OK;
}

void CSerialLink::FinalRelease() {
    Close();
    if (m_hwnd) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}

CSerialLink::~CSerialLink() = default;

HRESULT CSerialLink::QueryExtraInterface(REFIID iid, void** out) {
    if (!IsEqualIID(iid, IID_ISerialConfig2))
        return E_NOINTERFACE;
    kvcom::com_ptr<CSerialConfig> config;
    HRESULT hr = CSerialConfig::Create(config);
    if (FAILED(hr))
        return hr;
    config->attach(this);
    return config->QueryInterface(iid, out);
}

HRESULT CSerialLink::fail(HRESULT hr, UINT stringId) const noexcept {
    return kvcom::setClassError(hr, stringId, IID_IDataLink, kProgId);
}

HRESULT CSerialLink::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IDataLink, kProgId);
}

// --- IDataLink -----------------------------------------------------------

STDMETHODIMP CSerialLink::SplitPacket(long hdrLength, VARIANT sArray, long byteLen,
                                      long* numBytes) {
    if (!numBytes)
        return E_POINTER;
    *numBytes = 0;
    std::vector<std::uint8_t> bytes;
    if (FAILED(readByteArray(sArray, bytes)))
        return S_OK;
    long room = m_settings.frameSize - 2 * hdrLength - 4;
    long counted = 0;
    // Never past the end of the array, whatever byteLen says.
    const long available = static_cast<long>(bytes.size());
    while (counted < byteLen && counted < available && room > 0) {
        const std::uint8_t b = bytes[static_cast<std::size_t>(counted)];
        room -= (b == m_settings.frameStart || b == m_settings.frameEnd || b == kEscape) ? 2 : 1;
        ++counted;
    }
    *numBytes = counted;
    return S_OK;
}

HRESULT CSerialLink::allocateBuffers() noexcept {
    const std::size_t size = static_cast<std::size_t>(std::max<short>(m_settings.frameSize, 1));
    if (m_bufferedFrameSize == size && !m_txBuffer.empty())
        return S_OK;
    try {
        // A frame of FrameSize information bytes, every one escaped, must fit.
        m_txBuffer.assign(worstCaseFrameLength(size), 0);
        m_lastFrame.assign(worstCaseFrameLength(size), 0);
        m_receiver = FrameReceiver(size);
    }
    CATCH_RETURN()
    m_lastFrameLength = 0;
    m_bufferedFrameSize = size;
    return S_OK;
}

STDMETHODIMP CSerialLink::Open() {
    m_tcpMode = !m_settings.host.empty();
    m_frameMode.store(m_settings.frameMode != 0);
    if (FAILED(allocateBuffers()))
        return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
    m_receiver.setFlags(FrameFlags{m_settings.frameStart, m_settings.frameEnd});
    m_receiver.reset();
    HRESULT hr = m_tcpMode ? openTcp() : openSerial();
    if (FAILED(hr))
        return hr;
    if (!m_frameMode.load()) {
        m_linkUp.store(true);
        return S_OK;
    }
    return establish();
}

HRESULT CSerialLink::openTcp() {
    if (m_socket.connected())
        return S_OK;
    m_socket.close();
    std::string host;
    try {
        host = kvcom::toAnsi(m_settings.host);
    }
    CATCH_RETURN()
    HRESULT hr =
        m_socket.connect(host, static_cast<unsigned short>(m_settings.portNumber),
                         [this](std::span<const std::uint8_t> bytes) { receiveBytes(bytes); });
    if (hr == hrOf(kErrProtocolInvalidHost))
        return fail(hr, IDS_INVALID_HOST);
    if (hr == hrOf(kErrProtocolTimeout))
        return fail(hr, IDS_PROTOCOL_TIMEOUT);
    if (hr == hrOf(kErrProtocolQuit))
        return fail(hr, IDS_PROTOCOL_QUIT);
    if (FAILED(hr))
        return fail(hr, IDS_WIN32_ERROR);
    return S_OK;
}

HRESULT CSerialLink::openSerial() {
    if (!m_port) {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(kPortProgId, &clsid);
        if (FAILED(hr))
            return fail(hr, L"Could not obtain the CLSID of PortCtl.PortCtl.1");
        hr =
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl, m_port.put_void());
        if (FAILED(hr))
            return fail(hr, L"Could not create the PortCtl object.");
    }
    if (FAILED(setUpPort()))
        return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
    if (!m_portOpen) {
        LONG handle = 0;
        const HRESULT hr = m_port->Open(&handle);
        if (FAILED(hr) || handle < 1)
            return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
        m_portOpen = true;
    }
    if (!m_portCookie) {
        HRESULT hr = S_OK;
        if (!m_portSink) {
            hr = PortEventSink::Create(m_portSink);
            if (SUCCEEDED(hr))
                m_portSink->attach(this);
        }
        if (SUCCEEDED(hr))
            hr = kvcom::advise(m_port.get(), DIID__IPortCtlEvents, m_portSink.get(), &m_portCookie);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to DIID_PortEvents interface.");
    }
    HRESULT hr = m_port->put_ReceiveNotification(1);
    if (SUCCEEDED(hr))
        hr = m_port->put_LineStatusNotification(1);
    if (SUCCEEDED(hr))
        hr = m_port->put_BreakNotification(1);
    if (FAILED(hr))
        return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
    return S_OK;
}

HRESULT CSerialLink::setUpPort() noexcept {
    const SerialSettings& s = m_settings;
    IPortCtl* p = m_port.get();
    HRESULT hr = p->put_PortNumber(static_cast<SHORT>(s.portNumber));
    if (SUCCEEDED(hr))
        hr = p->put_BaudRate(s.baudRate);
    if (SUCCEEDED(hr))
        hr = p->put_DataBits(static_cast<SHORT>(s.dataBits));
    if (SUCCEEDED(hr))
        hr = p->put_StopBits(static_cast<SHORT>(s.stopBits));
    if (SUCCEEDED(hr))
        hr = p->put_Parity(static_cast<SHORT>(s.parity));
    if (SUCCEEDED(hr))
        hr = p->put_RTS(static_cast<SHORT>(s.rts));
    if (SUCCEEDED(hr))
        hr = p->put_DTR(static_cast<SHORT>(s.dtr));
    if (SUCCEEDED(hr))
        hr = p->put_HardwareFlowControl(static_cast<SHORT>(s.handshake & 1));
    if (SUCCEEDED(hr))
        hr = p->put_SoftwareFlowControl(static_cast<SHORT>((s.handshake & 2) ? 1 : 0));
    return hr;
}

HRESULT CSerialLink::establish() {
    // An answer left over from an earlier attempt must not count for this one.
    MSG stale;
    while (PeekMessageW(&stale, m_hwnd, WM_LINK_DM, WM_LINK_SABM, PM_REMOVE)) {
    }
    HRESULT hr = writeControlFrame(kControlSabm);
    if (FAILED(hr)) {
        closeLine();
        return fail(hr, IDS_LINK_WRITE);
    }
    enum class Answer { None, Ua, Sabm, Dm } answer = Answer::None;
    if (SetTimer(m_hwnd, LINK_WAIT_TIMER, kLinkWaitMs, nullptr)) {
        MSG msg;
        while (answer == Answer::None) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got < 0)
                break;
            if (msg.hwnd == m_hwnd) {
                if (msg.message == WM_LINK_UA) {
                    answer = Answer::Ua;
                    continue;
                }
                if (msg.message == WM_LINK_DM) {
                    answer = Answer::Dm;
                    continue;
                }
                if (msg.message == WM_LINK_SABM && m_settings.allowPeerLinkInit.load() != 0) {
                    answer = Answer::Sabm;
                    continue;
                }
                if (msg.message == WM_TIMER && msg.wParam == LINK_WAIT_TIMER)
                    break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillTimer(m_hwnd, LINK_WAIT_TIMER);
    }
    if (answer == Answer::Ua || answer == Answer::Sabm) {
        m_linkUp.store(true);
        if (answer == Answer::Sabm) {
            kvcom::CriticalSectionLock lock(m_writeLock);
            writeControlFrame(kControlUa);
        }
        return S_OK;
    }
    closeLine();
    return fail(hrOf(kErrLinkNoResponse), IDS_LINK_NO_RESPONSE);
}

HRESULT CSerialLink::sendToLine(std::span<const std::uint8_t> frame) noexcept {
    if (m_tcpMode)
        return m_socket.enqueue(frame);
    if (!m_port)
        return hrOf(kErrLinkNotOpen);
    return writeToPort(m_port.get(), frame);
}

HRESULT CSerialLink::writeControlFrame(std::uint8_t control) noexcept {
    std::uint8_t frame[worstCaseFrameLength(0)];
    const std::size_t n =
        wrapFrame(control, {}, FrameFlags{m_settings.frameStart, m_settings.frameEnd}, frame);
    if (n == 0)
        return E_FAIL;
    // Whatever still waits to go out is stale once the link says this.
    if (!m_tcpMode && m_port) {
        const HRESULT hr = m_port->PurgeTransmit();
        if (FAILED(hr))
            return hr;
    }
    return sendToLine(std::span<const std::uint8_t>(frame, n));
}

STDMETHODIMP CSerialLink::Write(VARIANT sArray) {
    const bool up = m_tcpMode ? m_socket.connected() : (m_linkUp.load() && m_port && m_portOpen);
    if (!up)
        return fail(hrOf(kErrLinkNotOpen), IDS_LINK_NOT_OPEN);
    if (!m_tcpMode && m_frameMode.load()) {
        LONG waiting = 0;
        if (FAILED(m_port->get_TransmitWaiting(&waiting)))
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
        if (waiting > kTxBufferLimit)
            return fail(hrOf(kErrLinkTxBufferFull), IDS_LINK_TX_FULL);
    }
    std::vector<std::uint8_t> bytes;
    HRESULT hr = readByteArray(sArray, bytes);
    if (FAILED(hr))
        return fail(hr, L"The data is not a byte array.");
    kvcom::CriticalSectionLock lock(m_writeLock);
    std::size_t length = 0;
    if (m_frameMode.load()) {
        if (bytes.size() > m_bufferedFrameSize)
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
        length = wrapFrame(kControlInfo, bytes,
                           FrameFlags{m_settings.frameStart, m_settings.frameEnd}, m_txBuffer);
        if (length == 0)
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
    } else {
        length = std::min(bytes.size(), m_bufferedFrameSize);
        std::copy_n(bytes.begin(), length, m_txBuffer.begin());
    }
    std::copy_n(m_txBuffer.begin(), length, m_lastFrame.begin());
    m_lastFrameLength = length;
    m_retransmissions = 0;
    const std::span<const std::uint8_t> frame(m_txBuffer.data(), length);
    if (!m_tcpMode && m_settings.debugRandomErrors != 0 && m_random() % 10 == 0) {
        // The debug switch: the port's debug operation between the first
        // four bytes and the rest.
        const std::size_t head = std::min<std::size_t>(4, length);
        hr = writeToPort(m_port.get(), frame.first(head));
        if (SUCCEEDED(hr))
            hr = m_port->Debug(kDebugOperation);
        if (SUCCEEDED(hr))
            hr = writeToPort(m_port.get(), frame.subspan(head));
        if (FAILED(hr))
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
        return S_OK;
    }
    hr = sendToLine(frame);
    if (FAILED(hr))
        return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
    return S_OK;
}

HRESULT CSerialLink::closeLine() noexcept {
    HRESULT result = S_OK;
    if (m_tcpMode)
        m_socket.close();
    if (m_port && m_portCookie)
        result = kvcom::unadvise(m_port.get(), DIID__IPortCtlEvents, &m_portCookie);
    m_portCookie = 0;
    if (m_portSink) {
        m_portSink->detach();
        m_portSink.reset();
    }
    if (m_port && m_portOpen) {
        // Failures here change nothing: the port is let go either way.
        m_port->PurgeTransmit();
        m_port->PurgeReceive();
        LONG closed = 0;
        m_port->Close(&closed);
        m_portOpen = false;
        Sleep(kPortClosePauseMs);
    }
    // The next Open creates a new control.
    m_port.reset();
    m_portOpen = false;
    m_linkUp.store(false);
    m_lineCount = 0;
    m_lineStarted = false;
    // Bytes the reader handed over but nobody fired any more are freed.
    MSG msg;
    while (PeekMessageW(&msg, m_hwnd, WM_SOCKET_BYTES, WM_SOCKET_BYTES, PM_REMOVE))
        CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
    return result;
}

STDMETHODIMP CSerialLink::Close() {
    return closeLine();
}

STDMETHODIMP CSerialLink::IsOpen(long* bOpen) {
    if (!bOpen)
        return E_POINTER;
    *bOpen = m_linkUp.load() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CSerialLink::PurgeTxBuffer() {
    if (m_tcpMode)
        m_socket.purge();
    else if (m_port)
        m_port->PurgeTransmit();
    return S_OK;
}

// --- settings ------------------------------------------------------------

HRESULT CSerialLink::putFrameSize(short size) {
    if (size == m_settings.frameSize)
        return S_OK;
    // The buffers are in use by the line while it is open.
    if (isBusy())
        return kvcom::setClassError(E_UNEXPECTED,
                                    L"FrameSize cannot be changed while the link is open.",
                                    IID_ISerialConfig2, kProgId);
    if (size < 4)
        return kvcom::setClassError(E_INVALIDARG, L"FrameSize is too small.", IID_ISerialConfig2,
                                    kProgId);
    const short old = m_settings.frameSize;
    m_settings.frameSize = size;
    if (FAILED(allocateBuffers())) {
        m_settings.frameSize = old;
        return kvcom::setClassError(E_OUTOFMEMORY, L"CoTaskMemAlloc failed.", IID_ISerialConfig2,
                                    kProgId);
    }
    return S_OK;
}

HRESULT CSerialLink::putBaudRate(long rate) {
    m_settings.baudRate = rate;
    if (m_port)
        return m_port->put_BaudRate(rate);
    return S_OK;
}

// --- receive path --------------------------------------------------------

void CSerialLink::receiveBytes(std::span<const std::uint8_t> bytes) noexcept {
    if (m_frameMode.load()) {
        for (std::uint8_t b : bytes)
            onFrameByte(b);
        return;
    }
    // Unframed bytes are fired on the link's own thread.
    void* block = CoTaskMemAlloc(bytes.size());
    if (!block) {
        reportAsync(E_OUTOFMEMORY);
        return;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    if (!PostMessageW(m_hwnd, WM_SOCKET_BYTES, reinterpret_cast<WPARAM>(block),
                      static_cast<LPARAM>(bytes.size())))
        CoTaskMemFree(block);
}

void CSerialLink::onFrameByte(std::uint8_t byte) noexcept {
    const ReceiveEvent ev = m_receiver.feed(byte);
    switch (ev.kind) {
    case ReceiveEvent::None:
        return;
    case ReceiveEvent::TooBig:
        reportAsync(hrOf(kErrLinkFrameSize));
        return;
    case ReceiveEvent::BadCheck: {
        kvcom::CriticalSectionLock lock(m_writeLock);
        writeControlFrame(kControlFrmr);
        return;
    }
    case ReceiveEvent::Frame:
        break;
    }
    switch (classifyControl(ev.control)) {
    case ControlKind::Information:
        deliverFrame(ev.info);
        break;
    case ControlKind::Sabm:
        if (m_settings.allowPeerLinkInit.load() != 0) {
            PostMessageW(m_hwnd, WM_LINK_SABM, 0, 0);
            m_linkUp.store(true);
            kvcom::CriticalSectionLock lock(m_writeLock);
            writeControlFrame(kControlUa);
        }
        break;
    case ControlKind::Sabme: {
        kvcom::CriticalSectionLock lock(m_writeLock);
        writeControlFrame(kControlUa);
        break;
    }
    case ControlKind::Dm:
        PostMessageW(m_hwnd, WM_LINK_DM, 0, 0);
        m_linkUp.store(false);
        break;
    case ControlKind::Ua:
        PostMessageW(m_hwnd, WM_LINK_UA, 0, 0);
        m_linkUp.store(true);
        break;
    case ControlKind::Frmr:
        retransmit();
        break;
    case ControlKind::Supervisory:
    case ControlKind::Disc:
    case ControlKind::Invalid:
        break;
    }
}

void CSerialLink::retransmit() noexcept {
    kvcom::CriticalSectionLock lock(m_writeLock);
    if (m_retransmissions >= 1 || m_lastFrameLength == 0)
        return;
    const std::span<const std::uint8_t> last(m_lastFrame.data(), m_lastFrameLength);
    if (m_tcpMode) {
        // Only the frame the peer rejected goes again, ahead of the frames
        // Write accepted after it.
        m_socket.enqueueFront(last);
    } else if (m_port) {
        // A failure leaves the peer to reject again or time out.
        if (SUCCEEDED(m_port->PurgeTransmit()))
            writeToPort(m_port.get(), last);
    }
    ++m_retransmissions;
}

void CSerialLink::deliverFrame(std::span<const std::uint8_t> info) noexcept {
    void* block = CoTaskMemAlloc(info.empty() ? 1 : info.size());
    if (!block) {
        reportAsync(E_OUTOFMEMORY);
        return;
    }
    if (!info.empty())
        std::memcpy(block, info.data(), info.size());
    if (!SendMessageW(m_hwnd, WM_INCOMING_FRAME, reinterpret_cast<WPARAM>(block),
                      static_cast<LPARAM>(info.size())))
        CoTaskMemFree(block);
}

void CSerialLink::reportAsync(HRESULT hr) noexcept {
    PostMessageW(m_hwnd, WM_LINK_ASYNC_ERROR, static_cast<WPARAM>(hr), 0);
}

// --- window --------------------------------------------------------------

LRESULT CALLBACK CSerialLink::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    auto* self = reinterpret_cast<CSerialLink*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self)
        return self->onMessage(msg, w, l);
    if (msg == WM_INCOMING_FRAME || msg == WM_SOCKET_BYTES) {
        CoTaskMemFree(reinterpret_cast<void*>(w));
        return 1;
    }
    return DefWindowProcW(h, msg, w, l);
}

LRESULT CSerialLink::onMessage(UINT msg, WPARAM w, LPARAM l) noexcept {
    switch (msg) {
    case WM_INCOMING_FRAME: {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(w);
        std::span<const std::uint8_t> span(bytes, static_cast<std::size_t>(l));
        fireIncomingFrame(span);
        CoTaskMemFree(reinterpret_cast<void*>(w));
        return 1;
    }
    case WM_SOCKET_BYTES: {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(w);
        for (LPARAM i = 0; i < l; ++i)
            fireByte(bytes[i]);
        CoTaskMemFree(reinterpret_cast<void*>(w));
        return 0;
    }
    case WM_LINK_ASYNC_ERROR: {
        const HRESULT hr = static_cast<HRESULT>(w);
        if (hr == hrOf(kErrLinkFrameSize))
            fail(hr, IDS_LINK_FRAME_SIZE);
        else
            fail(hr, L"Memory allocation error");
        fireError(hr);
        return 0;
    }
    case WM_LINE_STATUS:
        reportLineStatus(static_cast<long>(w));
        return 0;
    case WM_LINK_REOPEN:
        reopen();
        return 0;
    case WM_SOCKET_LINK_ERROR: {
        // The connection is gone: the link is down and Write says so.
        if (!m_socket.connected())
            return 0;
        m_socket.markDown();
        m_linkUp.store(false);
        const HRESULT hr =
            hrFromWin32(l ? static_cast<DWORD>(l) : static_cast<DWORD>(WSAECONNRESET));
        fail(hr, IDS_WIN32_ERROR);
        fireError(hr);
        return 0;
    }
    default:
        return DefWindowProcW(m_hwnd, msg, w, l);
    }
}

// --- events --------------------------------------------------------------

void CSerialLink::fireIncomingFrame(std::span<const std::uint8_t> bytes) noexcept {
    VARIANT v;
    if (FAILED(makeByteArray(bytes, &v))) {
        fail(E_OUTOFMEMORY, L"Memory allocation error");
        fireError(E_OUTOFMEMORY);
        return;
    }
    point().forEachSink<IDataLinkEvents>([&](IDataLinkEvents* s) { s->OnIncomingFrame(v); });
    VariantClear(&v);
}

void CSerialLink::fireError(HRESULT hr) noexcept {
    point().forEachSink<IDataLinkEvents>([&](IDataLinkEvents* s) { s->OnError(hr); });
}

void CSerialLink::fireByte(long value) noexcept {
    point().forEachSink<IDataLinkEvents>([&](IDataLinkEvents* s) { s->OnByteData(value); });
}

// --- port events ---------------------------------------------------------

STDMETHODIMP CSerialLink::GetTypeInfoCount(UINT*) {
    return E_NOTIMPL;
}
STDMETHODIMP CSerialLink::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}
STDMETHODIMP CSerialLink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

STDMETHODIMP CSerialLink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, UINT*) {
    UINT expected = 0;
    switch (id) {
    case 1:
    case 6:
    case 9:
        expected = 1;
        break;
    case 2:
        expected = 2;
        break;
    case 3:
    case 7:
    case 8:
    case 10:
    case 11:
        expected = 0;
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (!params)
        return DISP_E_PARAMNOTFOUND;
    if (params->cArgs != expected)
        return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < params->cArgs; ++i)
        if (V_VT(&params->rgvarg[i]) != VT_I4)
            return DISP_E_TYPEMISMATCH;
    return onPortEvent(id, params);
}

HRESULT PortEventSink::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* info, UINT* argError) {
    if (!m_target)
        return S_OK;
    // The link may close (and detach this sink) from inside the event.
    kvcom::com_ptr<CSerialLink> hold(m_target);
    return hold->Invoke(id, iid, lcid, flags, params, result, info, argError);
}

HRESULT CSerialLink::onPortEvent(DISPID id, DISPPARAMS* params) noexcept {
    // Break, characters-available and line-status events act only on an
    // open port.
    if (!m_port || !m_portOpen)
        return S_OK;
    switch (id) {
    case kEventBreak:
        PostMessageW(m_hwnd, WM_LINE_STATUS, static_cast<WPARAM>(kLineBreak), 0);
        acknowledgeLineError();
        break;
    case kEventCharacters:
        onCharacters();
        break;
    case kEventLineStatus:
        onLineStatusEvent(V_I4(&params->rgvarg[0]));
        break;
    default:
        break;
    }
    return S_OK;
}

void CSerialLink::onCharacters() noexcept {
    // A frame handler may close the link: the control is held for the loop
    // and the loop ends when the port is let go.
    kvcom::com_ptr<IPortCtl> port(m_port.get());
    while (m_port && m_portOpen) {
        LONG value = -1;
        if (FAILED(port->ReadByte(&value)) || value < 0)
            return;
        if (m_frameMode.load())
            onFrameByte(static_cast<std::uint8_t>(value));
        else
            fireByte(value & 0xFF);
    }
}

void CSerialLink::onLineStatusEvent(long bits) noexcept {
    const DWORD now = GetTickCount();
    if (!m_lineStarted) {
        m_lineStart = now;
        m_lineStarted = true;
    }
    ++m_lineCount;
    const DWORD elapsed = now - m_lineStart;
    if (m_lineCount == kLineBurst && elapsed <= kLineWindowMs) {
        m_lineStart = now;
        m_lineCount = 0;
        // Not from inside the control's own event: the link's window reopens
        // it once the event has returned.
        if (!m_reopenPending && PostMessageW(m_hwnd, WM_LINK_REOPEN, 0, 0))
            m_reopenPending = true;
        return;
    }
    if (elapsed > kLineWindowMs) {
        // A new window starts with this event.
        m_lineStart = now;
        m_lineCount = 1;
    }
    if (bits != 0) {
        PostMessageW(m_hwnd, WM_LINE_STATUS, static_cast<WPARAM>(bits), 0);
        acknowledgeLineError();
    }
}

void CSerialLink::acknowledgeLineError() noexcept {
    if (m_port)
        m_port->AcknowledgeLineError();
}

void CSerialLink::reportLineStatus(long bits) noexcept {
    wchar_t unknown[64];
    const wchar_t* text = nullptr;
    if (bits & kLineOverrun)
        text = L"UART overrun error on serial port.";
    else if (bits & kLineParity)
        text = L"Parity error on serial port.";
    else if (bits & kLineFraming)
        text = L"Framing error on serial port: Baudrate mismatch or noisy lines.";
    else if (bits & kLineBreak)
        text = L"A break occurred on serial port.";
    else {
        std::swprintf(unknown, std::size(unknown), L"Unknown error %ld on serial port.", bits);
        text = unknown;
    }
    const HRESULT hr = hrOf(kErrLinkSerialPort);
    fail(hr, text);
    fireError(hr);
}

void CSerialLink::reopen() noexcept {
    m_reopenPending = false;
    // Closed meanwhile by its user: nothing to reopen.
    if (m_tcpMode || !m_port)
        return;
    Close();
    Sleep(kPortClosePauseMs);
    const HRESULT hr = Open();
    if (FAILED(hr))
        fireError(hr);
}

// --- configuration object -----------------------------------------------

#define KV_GET(name, field)                                                                        \
    STDMETHODIMP CSerialConfig::get_##name(long* v) {                                              \
        if (!v)                                                                                    \
            return E_POINTER;                                                                      \
        *v = m_link->settings().field;                                                             \
        return S_OK;                                                                               \
    }
#define KV_PUT(name, field)                                                                        \
    STDMETHODIMP CSerialConfig::put_##name(long v) {                                               \
        m_link->settings().field = v;                                                              \
        return S_OK;                                                                               \
    }
KV_GET(PortNumber, portNumber)
KV_PUT(PortNumber, portNumber)
KV_GET(BaudRate, baudRate)
KV_GET(DataBits, dataBits)
KV_PUT(DataBits, dataBits)
KV_GET(StopBits, stopBits)
KV_PUT(StopBits, stopBits)
KV_GET(Parity, parity)
KV_PUT(Parity, parity)
KV_GET(Rts, rts)
KV_PUT(Rts, rts)
KV_GET(Dtr, dtr)
KV_PUT(Dtr, dtr)
KV_GET(Handshake, handshake)
KV_PUT(Handshake, handshake)
KV_GET(FrameMode, frameMode)
KV_PUT(FrameMode, frameMode)
KV_PUT(DebugGenerateRandomErrors, debugRandomErrors)
#undef KV_GET
#undef KV_PUT

STDMETHODIMP CSerialConfig::put_BaudRate(long v) {
    return m_link->putBaudRate(v);
}
STDMETHODIMP CSerialConfig::get_FrameStartByte(short* v) {
    if (!v)
        return E_POINTER;
    *v = m_link->settings().frameStart;
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_FrameStartByte(short v) {
    m_link->settings().frameStart = static_cast<std::uint8_t>(v & 0xFF);
    return S_OK;
}
STDMETHODIMP CSerialConfig::get_FrameEndByte(short* v) {
    if (!v)
        return E_POINTER;
    *v = m_link->settings().frameEnd;
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_FrameEndByte(short v) {
    m_link->settings().frameEnd = static_cast<std::uint8_t>(v & 0xFF);
    return S_OK;
}
STDMETHODIMP CSerialConfig::get_FrameSize(short* v) {
    if (!v)
        return E_POINTER;
    *v = m_link->settings().frameSize;
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_FrameSize(short v) {
    return m_link->putFrameSize(v);
}
STDMETHODIMP CSerialConfig::get_AllowPeerLinkInit(long* v) {
    if (!v)
        return E_POINTER;
    *v = m_link->settings().allowPeerLinkInit.load();
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_AllowPeerLinkInit(long v) {
    m_link->settings().allowPeerLinkInit.store(v);
    return S_OK;
}
STDMETHODIMP CSerialConfig::get_Host(BSTR* v) {
    if (!v)
        return E_POINTER;
    *v = SysAllocStringLen(m_link->settings().host.data(),
                           static_cast<UINT>(m_link->settings().host.size()));
    return *v ? S_OK : E_OUTOFMEMORY;
}
STDMETHODIMP CSerialConfig::put_Host(BSTR v) {
    try {
        m_link->settings().host.assign(v ? v : L"", v ? SysStringLen(v) : 0);
    }
    CATCH_RETURN()
    return S_OK;
}

} // namespace dnv
