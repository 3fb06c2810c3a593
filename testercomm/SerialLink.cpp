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
    hwnd_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            kvcom::Module::instance(), nullptr);
    if (!hwnd_)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSerialLink::windowProc));
    socket_.setWindow(hwnd_, WM_SOCKET_CONNECT, WM_SOCKET_LINK_ERROR, CONNECT_TIMER);
    return S_OK;
}

void CSerialLink::FinalRelease() {
    Close();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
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
    long room = settings_.frameSize - 2 * hdrLength - 4;
    long counted = 0;
    // Never past the end of the array, whatever byteLen says.
    const long available = static_cast<long>(bytes.size());
    while (counted < byteLen && counted < available && room > 0) {
        const std::uint8_t b = bytes[static_cast<std::size_t>(counted)];
        room -= (b == settings_.frameStart || b == settings_.frameEnd || b == kEscape) ? 2 : 1;
        ++counted;
    }
    *numBytes = counted;
    return S_OK;
}

HRESULT CSerialLink::allocateBuffers() noexcept {
    const std::size_t size = static_cast<std::size_t>(std::max<short>(settings_.frameSize, 1));
    if (bufferedFrameSize_ == size && !txBuffer_.empty())
        return S_OK;
    try {
        // A frame of FrameSize information bytes, every one escaped, must fit.
        txBuffer_.assign(worstCaseFrameLength(size), 0);
        lastFrame_.assign(worstCaseFrameLength(size), 0);
        receiver_ = FrameReceiver(size);
    }
    CATCH_RETURN()
    lastFrameLength_ = 0;
    bufferedFrameSize_ = size;
    return S_OK;
}

STDMETHODIMP CSerialLink::Open() {
    tcpMode_ = !settings_.host.empty();
    frameMode_.store(settings_.frameMode != 0);
    if (FAILED(allocateBuffers()))
        return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
    receiver_.setFlags(FrameFlags{settings_.frameStart, settings_.frameEnd});
    receiver_.reset();
    HRESULT hr = tcpMode_ ? openTcp() : openSerial();
    if (FAILED(hr))
        return hr;
    if (!frameMode_.load()) {
        linkUp_.store(true);
        return S_OK;
    }
    return establish();
}

HRESULT CSerialLink::openTcp() {
    if (socket_.connected())
        return S_OK;
    socket_.close();
    std::string host;
    try {
        host = kvcom::toAnsi(settings_.host);
    }
    CATCH_RETURN()
    HRESULT hr =
        socket_.connect(host, static_cast<unsigned short>(settings_.portNumber),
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
    if (!port_) {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(kPortProgId, &clsid);
        if (FAILED(hr))
            return fail(hr, L"Could not obtain the CLSID of PortCtl.PortCtl.1");
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl, port_.put_void());
        if (FAILED(hr))
            return fail(hr, L"Could not create the PortCtl object.");
    }
    if (FAILED(setUpPort()))
        return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
    if (!portOpen_) {
        LONG handle = 0;
        const HRESULT hr = port_->Open(&handle);
        if (FAILED(hr) || handle < 1)
            return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
        portOpen_ = true;
    }
    if (!portCookie_) {
        HRESULT hr = S_OK;
        if (!portSink_) {
            hr = PortEventSink::Create(portSink_);
            if (SUCCEEDED(hr))
                portSink_->attach(this);
        }
        if (SUCCEEDED(hr))
            hr = kvcom::advise(port_.get(), DIID__IPortCtlEvents, portSink_.get(), &portCookie_);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to DIID_PortEvents interface.");
    }
    HRESULT hr = port_->put_ReceiveNotification(1);
    if (SUCCEEDED(hr))
        hr = port_->put_LineStatusNotification(1);
    if (SUCCEEDED(hr))
        hr = port_->put_BreakNotification(1);
    if (FAILED(hr))
        return fail(hrOf(kErrLinkPortOpenFailed), IDS_LINK_PORT_OPEN);
    return S_OK;
}

HRESULT CSerialLink::setUpPort() noexcept {
    const SerialSettings& s = settings_;
    IPortCtl* p = port_.get();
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
    while (PeekMessageW(&stale, hwnd_, WM_LINK_DM, WM_LINK_SABM, PM_REMOVE)) {
    }
    HRESULT hr = writeControlFrame(kControlSabm);
    if (FAILED(hr)) {
        closeLine();
        return fail(hr, IDS_LINK_WRITE);
    }
    enum class Answer { None, Ua, Sabm, Dm } answer = Answer::None;
    if (SetTimer(hwnd_, LINK_WAIT_TIMER, kLinkWaitMs, nullptr)) {
        MSG msg;
        while (answer == Answer::None) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got < 0)
                break;
            if (msg.hwnd == hwnd_) {
                if (msg.message == WM_LINK_UA) {
                    answer = Answer::Ua;
                    continue;
                }
                if (msg.message == WM_LINK_DM) {
                    answer = Answer::Dm;
                    continue;
                }
                if (msg.message == WM_LINK_SABM && settings_.allowPeerLinkInit.load() != 0) {
                    answer = Answer::Sabm;
                    continue;
                }
                if (msg.message == WM_TIMER && msg.wParam == LINK_WAIT_TIMER)
                    break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillTimer(hwnd_, LINK_WAIT_TIMER);
    }
    if (answer == Answer::Ua || answer == Answer::Sabm) {
        linkUp_.store(true);
        if (answer == Answer::Sabm) {
            kvcom::CriticalSectionLock lock(writeLock_);
            writeControlFrame(kControlUa);
        }
        return S_OK;
    }
    closeLine();
    return fail(hrOf(kErrLinkNoResponse), IDS_LINK_NO_RESPONSE);
}

HRESULT CSerialLink::sendToLine(std::span<const std::uint8_t> frame) noexcept {
    if (tcpMode_)
        return socket_.enqueue(frame);
    if (!port_)
        return hrOf(kErrLinkNotOpen);
    return writeToPort(port_.get(), frame);
}

HRESULT CSerialLink::writeControlFrame(std::uint8_t control) noexcept {
    std::uint8_t frame[worstCaseFrameLength(0)];
    const std::size_t n =
        wrapFrame(control, {}, FrameFlags{settings_.frameStart, settings_.frameEnd}, frame);
    if (n == 0)
        return E_FAIL;
    // Whatever still waits to go out is stale once the link says this.
    if (!tcpMode_ && port_) {
        const HRESULT hr = port_->PurgeTransmit();
        if (FAILED(hr))
            return hr;
    }
    return sendToLine(std::span<const std::uint8_t>(frame, n));
}

STDMETHODIMP CSerialLink::Write(VARIANT sArray) {
    const bool up = tcpMode_ ? socket_.connected() : (linkUp_.load() && port_ && portOpen_);
    if (!up)
        return fail(hrOf(kErrLinkNotOpen), IDS_LINK_NOT_OPEN);
    if (!tcpMode_ && frameMode_.load()) {
        LONG waiting = 0;
        if (FAILED(port_->get_TransmitWaiting(&waiting)))
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
        if (waiting > kTxBufferLimit)
            return fail(hrOf(kErrLinkTxBufferFull), IDS_LINK_TX_FULL);
    }
    std::vector<std::uint8_t> bytes;
    HRESULT hr = readByteArray(sArray, bytes);
    if (FAILED(hr))
        return fail(hr, L"The data is not a byte array.");
    kvcom::CriticalSectionLock lock(writeLock_);
    std::size_t length = 0;
    if (frameMode_.load()) {
        if (bytes.size() > bufferedFrameSize_)
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
        length = wrapFrame(kControlInfo, bytes,
                           FrameFlags{settings_.frameStart, settings_.frameEnd}, txBuffer_);
        if (length == 0)
            return fail(hrOf(kErrLinkWrite), IDS_LINK_WRITE);
    } else {
        length = std::min(bytes.size(), bufferedFrameSize_);
        std::copy_n(bytes.begin(), length, txBuffer_.begin());
    }
    std::copy_n(txBuffer_.begin(), length, lastFrame_.begin());
    lastFrameLength_ = length;
    retransmissions_ = 0;
    const std::span<const std::uint8_t> frame(txBuffer_.data(), length);
    if (!tcpMode_ && settings_.debugRandomErrors != 0 && random_() % 10 == 0) {
        // The debug switch: the port's debug operation between the first
        // four bytes and the rest.
        const std::size_t head = std::min<std::size_t>(4, length);
        hr = writeToPort(port_.get(), frame.first(head));
        if (SUCCEEDED(hr))
            hr = port_->Debug(kDebugOperation);
        if (SUCCEEDED(hr))
            hr = writeToPort(port_.get(), frame.subspan(head));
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
    if (tcpMode_)
        socket_.close();
    if (port_ && portCookie_)
        result = kvcom::unadvise(port_.get(), DIID__IPortCtlEvents, &portCookie_);
    portCookie_ = 0;
    if (portSink_) {
        portSink_->detach();
        portSink_.reset();
    }
    if (port_ && portOpen_) {
        // Failures here change nothing: the port is let go either way.
        port_->PurgeTransmit();
        port_->PurgeReceive();
        LONG closed = 0;
        port_->Close(&closed);
        portOpen_ = false;
        Sleep(kPortClosePauseMs);
    }
    // The next Open creates a new control.
    port_.reset();
    portOpen_ = false;
    linkUp_.store(false);
    lineCount_ = 0;
    lineStarted_ = false;
    // Bytes the reader handed over but nobody fired any more are freed.
    MSG msg;
    while (PeekMessageW(&msg, hwnd_, WM_SOCKET_BYTES, WM_SOCKET_BYTES, PM_REMOVE))
        CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
    return result;
}

STDMETHODIMP CSerialLink::Close() {
    return closeLine();
}

STDMETHODIMP CSerialLink::IsOpen(long* bOpen) {
    if (!bOpen)
        return E_POINTER;
    *bOpen = linkUp_.load() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CSerialLink::PurgeTxBuffer() {
    if (tcpMode_)
        socket_.purge();
    else if (port_)
        port_->PurgeTransmit();
    return S_OK;
}

// --- settings ------------------------------------------------------------

HRESULT CSerialLink::putFrameSize(short size) {
    if (size == settings_.frameSize)
        return S_OK;
    // The buffers are in use by the line while it is open.
    if (isBusy())
        return kvcom::setClassError(E_UNEXPECTED,
                                    L"FrameSize cannot be changed while the link is open.",
                                    IID_ISerialConfig2, kProgId);
    if (size < 4)
        return kvcom::setClassError(E_INVALIDARG, L"FrameSize is too small.", IID_ISerialConfig2,
                                    kProgId);
    const short old = settings_.frameSize;
    settings_.frameSize = size;
    if (FAILED(allocateBuffers())) {
        settings_.frameSize = old;
        return kvcom::setClassError(E_OUTOFMEMORY, L"CoTaskMemAlloc failed.", IID_ISerialConfig2,
                                    kProgId);
    }
    return S_OK;
}

HRESULT CSerialLink::putBaudRate(long rate) {
    settings_.baudRate = rate;
    if (port_)
        return port_->put_BaudRate(rate);
    return S_OK;
}

// --- receive path --------------------------------------------------------

void CSerialLink::receiveBytes(std::span<const std::uint8_t> bytes) noexcept {
    if (frameMode_.load()) {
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
    if (!PostMessageW(hwnd_, WM_SOCKET_BYTES, reinterpret_cast<WPARAM>(block),
                      static_cast<LPARAM>(bytes.size())))
        CoTaskMemFree(block);
}

void CSerialLink::onFrameByte(std::uint8_t byte) noexcept {
    const ReceiveEvent ev = receiver_.feed(byte);
    switch (ev.kind) {
    case ReceiveEvent::None:
        return;
    case ReceiveEvent::TooBig:
        reportAsync(hrOf(kErrLinkFrameSize));
        return;
    case ReceiveEvent::BadCheck: {
        kvcom::CriticalSectionLock lock(writeLock_);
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
        if (settings_.allowPeerLinkInit.load() != 0) {
            PostMessageW(hwnd_, WM_LINK_SABM, 0, 0);
            linkUp_.store(true);
            kvcom::CriticalSectionLock lock(writeLock_);
            writeControlFrame(kControlUa);
        }
        break;
    case ControlKind::Sabme: {
        kvcom::CriticalSectionLock lock(writeLock_);
        writeControlFrame(kControlUa);
        break;
    }
    case ControlKind::Dm:
        PostMessageW(hwnd_, WM_LINK_DM, 0, 0);
        linkUp_.store(false);
        break;
    case ControlKind::Ua:
        PostMessageW(hwnd_, WM_LINK_UA, 0, 0);
        linkUp_.store(true);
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
    kvcom::CriticalSectionLock lock(writeLock_);
    if (retransmissions_ >= 1 || lastFrameLength_ == 0)
        return;
    const std::span<const std::uint8_t> last(lastFrame_.data(), lastFrameLength_);
    if (tcpMode_) {
        // Only the frame the peer rejected goes again, ahead of the frames
        // Write accepted after it.
        socket_.enqueueFront(last);
    } else if (port_) {
        // A failure leaves the peer to reject again or time out.
        if (SUCCEEDED(port_->PurgeTransmit()))
            writeToPort(port_.get(), last);
    }
    ++retransmissions_;
}

void CSerialLink::deliverFrame(std::span<const std::uint8_t> info) noexcept {
    void* block = CoTaskMemAlloc(info.empty() ? 1 : info.size());
    if (!block) {
        reportAsync(E_OUTOFMEMORY);
        return;
    }
    if (!info.empty())
        std::memcpy(block, info.data(), info.size());
    if (!SendMessageW(hwnd_, WM_INCOMING_FRAME, reinterpret_cast<WPARAM>(block),
                      static_cast<LPARAM>(info.size())))
        CoTaskMemFree(block);
}

void CSerialLink::reportAsync(HRESULT hr) noexcept {
    PostMessageW(hwnd_, WM_LINK_ASYNC_ERROR, static_cast<WPARAM>(hr), 0);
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
        if (!socket_.connected())
            return 0;
        socket_.markDown();
        linkUp_.store(false);
        const HRESULT hr =
            hrFromWin32(l ? static_cast<DWORD>(l) : static_cast<DWORD>(WSAECONNRESET));
        fail(hr, IDS_WIN32_ERROR);
        fireError(hr);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd_, msg, w, l);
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
    if (!target_)
        return S_OK;
    // The link may close (and detach this sink) from inside the event.
    kvcom::com_ptr<CSerialLink> hold(target_);
    return hold->Invoke(id, iid, lcid, flags, params, result, info, argError);
}

HRESULT CSerialLink::onPortEvent(DISPID id, DISPPARAMS* params) noexcept {
    // Break, characters-available and line-status events act only on an
    // open port.
    if (!port_ || !portOpen_)
        return S_OK;
    switch (id) {
    case kEventBreak:
        PostMessageW(hwnd_, WM_LINE_STATUS, static_cast<WPARAM>(kLineBreak), 0);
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
    kvcom::com_ptr<IPortCtl> port(port_.get());
    while (port_ && portOpen_) {
        LONG value = -1;
        if (FAILED(port->ReadByte(&value)) || value < 0)
            return;
        if (frameMode_.load())
            onFrameByte(static_cast<std::uint8_t>(value));
        else
            fireByte(value & 0xFF);
    }
}

void CSerialLink::onLineStatusEvent(long bits) noexcept {
    const DWORD now = GetTickCount();
    if (!lineStarted_) {
        lineStart_ = now;
        lineStarted_ = true;
    }
    ++lineCount_;
    const DWORD elapsed = now - lineStart_;
    if (lineCount_ == kLineBurst && elapsed <= kLineWindowMs) {
        lineStart_ = now;
        lineCount_ = 0;
        // Not from inside the control's own event: the link's window reopens
        // it once the event has returned.
        if (!reopenPending_ && PostMessageW(hwnd_, WM_LINK_REOPEN, 0, 0))
            reopenPending_ = true;
        return;
    }
    if (elapsed > kLineWindowMs) {
        // A new window starts with this event.
        lineStart_ = now;
        lineCount_ = 1;
    }
    if (bits != 0) {
        PostMessageW(hwnd_, WM_LINE_STATUS, static_cast<WPARAM>(bits), 0);
        acknowledgeLineError();
    }
}

void CSerialLink::acknowledgeLineError() noexcept {
    if (port_)
        port_->AcknowledgeLineError();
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
    reopenPending_ = false;
    // Closed meanwhile by its user: nothing to reopen.
    if (tcpMode_ || !port_)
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
        *v = link_->settings().field;                                                              \
        return S_OK;                                                                               \
    }
#define KV_PUT(name, field)                                                                        \
    STDMETHODIMP CSerialConfig::put_##name(long v) {                                               \
        link_->settings().field = v;                                                               \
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
    return link_->putBaudRate(v);
}
STDMETHODIMP CSerialConfig::get_FrameStartByte(short* v) {
    if (!v)
        return E_POINTER;
    *v = link_->settings().frameStart;
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_FrameStartByte(short v) {
    link_->settings().frameStart = static_cast<std::uint8_t>(v & 0xFF);
    return S_OK;
}
STDMETHODIMP CSerialConfig::get_FrameEndByte(short* v) {
    if (!v)
        return E_POINTER;
    *v = link_->settings().frameEnd;
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_FrameEndByte(short v) {
    link_->settings().frameEnd = static_cast<std::uint8_t>(v & 0xFF);
    return S_OK;
}
STDMETHODIMP CSerialConfig::get_FrameSize(short* v) {
    if (!v)
        return E_POINTER;
    *v = link_->settings().frameSize;
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_FrameSize(short v) {
    return link_->putFrameSize(v);
}
STDMETHODIMP CSerialConfig::get_AllowPeerLinkInit(long* v) {
    if (!v)
        return E_POINTER;
    *v = link_->settings().allowPeerLinkInit.load();
    return S_OK;
}
STDMETHODIMP CSerialConfig::put_AllowPeerLinkInit(long v) {
    link_->settings().allowPeerLinkInit.store(v);
    return S_OK;
}
STDMETHODIMP CSerialConfig::get_Host(BSTR* v) {
    if (!v)
        return E_POINTER;
    *v = SysAllocStringLen(link_->settings().host.data(),
                           static_cast<UINT>(link_->settings().host.size()));
    return *v ? S_OK : E_OUTOFMEMORY;
}
STDMETHODIMP CSerialConfig::put_Host(BSTR v) {
    try {
        link_->settings().host.assign(v ? v : L"", v ? SysStringLen(v) : 0);
    }
    CATCH_RETURN()
    return S_OK;
}

} // namespace dnv
