#include "DnvProtocol.h"

#include "ByteArray.h"
#include "CommErrors.h"
#include "MessageWindowClass.h"
#include "StringIds.h"
#include "kvcom/Advise.h"
#include "kvcom/Module.h"

#include <algorithm>
#include <mutex>

namespace dnv {
namespace {

constexpr wchar_t kProgId[] = L"DnvComm.DnvProtocol.1";
constexpr wchar_t kWindowClass[] = L"KvDnvCommProtocolWindow";
constexpr WORD kErrProtocolSeq = 776;
constexpr WORD kErrProtocolAck = 777;
constexpr WORD kErrProtocolMaxRetries = 778;
constexpr WORD kErrProtocolBlocking = 780;
constexpr WORD kErrProtocolAlreadyOpen = 782;
constexpr long kWarningMaxSendQueue = 787;

bool isTxBufferFull(HRESULT hr) noexcept {
    return FAILED(hr) && (hr & 0xFFFF) == 0x303;
}

} // namespace

HRESULT CDnvProtocol::FinalConstruct() {
    HRESULT hr = EnsureMessageWindowClass(kWindowClass);
    if (FAILED(hr))
        return hr;
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             kvcom::Module::instance(), nullptr);
    if (!m_hwnd)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDnvProtocol::windowProc));
    return S_OK;
}

void CDnvProtocol::FinalRelease() {
    m_blocking = false;
    Close();
    m_sendQueue.clear();
    if (m_hwnd) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}

HRESULT CDnvProtocol::fail(HRESULT hr, UINT stringId) const noexcept {
    return kvcom::setClassError(hr, stringId, IID_IDnvProtocol, kProgId);
}

HRESULT CDnvProtocol::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IDnvProtocol, kProgId);
}

// --- settings ------------------------------------------------------------

#define KV_PROP(name, type, field)                                                                 \
    STDMETHODIMP CDnvProtocol::get_##name(type* v) {                                               \
        if (!v)                                                                                    \
            return E_POINTER;                                                                      \
        *v = field;                                                                                \
        return S_OK;                                                                               \
    }                                                                                              \
    STDMETHODIMP CDnvProtocol::put_##name(type v) {                                                \
        field = v;                                                                                 \
        return S_OK;                                                                               \
    }
KV_PROP(MaxPacketSize, long, m_maxPacketSize)
KV_PROP(Retries, long, m_retries)
KV_PROP(Timeout, long, m_timeout)
KV_PROP(MaxSendQueue, short, m_maxSendQueue)
KV_PROP(TackDataOnAck, long, m_tackDataOnAck)
#undef KV_PROP

STDMETHODIMP CDnvProtocol::put_KeepAlive(long nTimeout, long enable) {
    if (m_keepAlive)
        KillTimer(m_hwnd, KEEP_ALIVE_TIMER);
    m_keepAlive = enable != 0;
    m_keepAlivePeriod = nTimeout;
    if (m_keepAlive && !SetTimer(m_hwnd, KEEP_ALIVE_TIMER, static_cast<UINT>(nTimeout), nullptr)) {
        const HRESULT hr = fail(hrFromWin32(GetLastError()), L"SetTimer error.");
        raiseError(hr);
        return hr;
    }
    return S_OK;
}

STDMETHODIMP CDnvProtocol::SetDataLinkCLSID(GUID* clsid) {
    if (!clsid)
        return E_POINTER;
    if (m_open)
        return fail(hrOf(kErrProtocolAlreadyOpen), IDS_PROTOCOL_ALREADY_OPEN);
    m_linkClsid = *clsid;
    return S_OK;
}

HRESULT CDnvProtocol::createLink() {
    if (m_link)
        return S_OK;
    kvcom::com_ptr<IUnknown> object;
    HRESULT hr = CoCreateInstance(m_linkClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  object.put_void());
    if (FAILED(hr))
        return fail(hr, L"Failed to create IDataLink object");
    hr = object.query(m_link);
    if (FAILED(hr))
        return fail(hr, L"Could not obtain the IID_IDataLink interface");
    return S_OK;
}

STDMETHODIMP CDnvProtocol::GetDataLinkConfigInterface(IUnknown** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    HRESULT hr = createLink();
    if (FAILED(hr))
        return hr;
    hr = m_link->QueryInterface(IID_ISerialConfig2, reinterpret_cast<void**>(p));
    if (FAILED(hr))
        return fail(hr, L"Could not obtain the IID_ISerialConfig2 interface");
    return S_OK;
}

// --- open and close ------------------------------------------------------

STDMETHODIMP CDnvProtocol::Open() {
    if (m_open)
        return S_OK;
    HRESULT hr = createLink();
    if (FAILED(hr))
        return hr;
    if (!m_cookie) {
        hr = kvcom::advise(m_link.get(), IID_IDataLinkEvents, static_cast<IDataLinkEvents*>(this),
                           &m_cookie);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to IID_IDataLinkEvents interface.");
    }
    hr = m_link->Open();
    if (FAILED(hr))
        return fail(hr, L"Failed to open DataLink.");
    m_open = true;
    return S_OK;
}

STDMETHODIMP CDnvProtocol::Close() {
    if (m_blocking)
        return fail(hrOf(kErrProtocolBlocking), IDS_PROTOCOL_BLOCKING);
    stopRetransmit();
    KillTimer(m_hwnd, KEEP_ALIVE_TIMER);
    m_keepAlive = false;
    if (m_link) {
        if (m_cookie) {
            HRESULT hr = kvcom::unadvise(m_link.get(), IID_IDataLinkEvents, &m_cookie);
            if (FAILED(hr))
                return fail(hr, L"Failed to disconnect from IID_IDataLinkEvents interface.");
        }
        m_link->Close();
        m_link.reset();
    }
    m_sendQueue.clear();
    m_assembler.clear();
    m_open = false;
    return S_OK;
}

// --- sending -------------------------------------------------------------

HRESULT CDnvProtocol::queueMessage(const VARIANT& buffer, bool ackIt) {
    std::vector<std::uint8_t> message;
    HRESULT hr = readByteArray(buffer, message);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    if (static_cast<long long>(message.size()) > m_maxPacketSize)
        return fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET);
    if (!m_link)
        return fail(E_UNEXPECTED, L"The protocol has no data link.");
    std::deque<Record> staged;
    std::size_t done = 0;
    do {
        const std::size_t remaining = message.size() - done;
        long n = 0;
        VARIANT rest;
        hr = makeByteArray(std::span<const std::uint8_t>(message.data() + done, remaining), &rest);
        if (FAILED(hr))
            return fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreate");
        hr = m_link->SplitPacket(static_cast<long>(kPacketHeader), rest,
                                 static_cast<long>(remaining), &n);
        VariantClear(&rest);
        // A link that can carry nothing would split forever.
        if (FAILED(hr) || (n <= 0 && remaining > 0) || n > static_cast<long>(remaining))
            return fail(E_FAIL, L"The data link cannot carry a packet.");
        auto rec = std::make_unique<PacketRecord>();
        rec->timeout = m_timeout;
        rec->maxWrites = static_cast<std::uint16_t>(m_retries);
        rec->bytes.assign(kPacketHeader, 0);
        rec->bytes[1] = static_cast<std::uint8_t>(PKT_DATA | (ackIt ? PKT_ACK_REQUEST : 0));
        rec->bytes.insert(rec->bytes.end(), message.begin() + static_cast<std::ptrdiff_t>(done),
                          message.begin() +
                              static_cast<std::ptrdiff_t>(done + static_cast<std::size_t>(n)));
        staged.push_back(std::move(rec));
        done += static_cast<std::size_t>(n);
        if (staged.size() > 255)
            return fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET);
    } while (done < message.size());
    ++m_seq;
    std::uint8_t number = 1;
    const auto count = static_cast<std::uint8_t>(staged.size());
    for (Record& r : staged) {
        r->seq = m_seq;
        r->bytes[2] = number++;
        r->bytes[3] = count;
        m_sendQueue.push_back(std::move(r));
    }
    if (m_sendQueue.size() > static_cast<std::size_t>(std::max<short>(m_maxSendQueue, 0)))
        raiseWarning(kWarningMaxSendQueue);
    return S_OK;
}

STDMETHODIMP CDnvProtocol::AsyncSendMessage(VARIANT buffer, long bAckIt) {
    HRESULT hr = queueMessage(buffer, bAckIt != 0);
    if (FAILED(hr))
        return hr;
    if (!m_retransmitRunning)
        processOutgoing();
    return S_OK;
}

STDMETHODIMP CDnvProtocol::SendMessage(VARIANT buffer, long nTimeout) {
    if (m_blocking && nTimeout != 0)
        return fail(hrOf(kErrProtocolBlocking), IDS_PROTOCOL_BLOCKING);
    HRESULT hr = queueMessage(buffer, true);
    if (FAILED(hr))
        return hr;
    const std::uint16_t seq = m_sendQueue.back()->seq;
    if (nTimeout != 0)
        m_blocking = true;
    if (!m_retransmitRunning)
        processOutgoing();
    if (nTimeout == 0)
        return S_OK;
    if (nTimeout != -1)
        SetTimer(m_hwnd, BLOCKING_TIMER, static_cast<UINT>(nTimeout), nullptr);
    m_blocking = true;
    HRESULT result = S_OK;
    bool done = false;
    while (!done) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!m_blocking)
                break;
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = fail(hrOf(kErrProtocolCancel), IDS_PROTOCOL_CANCEL);
            break;
        }
        if (msg.hwnd == m_hwnd) {
            switch (msg.message) {
            case WM_CANCEL_BLOCKING:
                removeMessage(seq);
                if (m_link)
                    m_link->PurgeTxBuffer();
                result = fail(hrOf(kErrProtocolCancel), IDS_PROTOCOL_CANCEL);
                done = true;
                continue;
            case WM_TIMER:
                if (msg.wParam == BLOCKING_TIMER) {
                    removeMessage(seq);
                    stopRetransmit();
                    result = fail(hrOf(kErrProtocolTimeout), IDS_PROTOCOL_TIMEOUT);
                    done = true;
                    continue;
                }
                break;
            case WM_PACKET_ACKED:
                if (msg.wParam == seq) {
                    stopRetransmit();
                    done = true;
                }
                continue;
            case WM_RETIRES_EXPIRED:
                if (msg.wParam == seq) {
                    result = fail(hrOf(kErrProtocolTimeout), IDS_PROTOCOL_TIMEOUT);
                    done = true;
                }
                continue;
            case WM_SEND_OUTGOING:
                processOutgoing();
                continue;
            default:
                break;
            }
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (nTimeout != -1)
        KillTimer(m_hwnd, BLOCKING_TIMER);
    m_blocking = false;
    // What waited behind a message that ended without its acknowledgement goes now.
    if (FAILED(result) && !m_sendQueue.empty() && !m_retransmitRunning)
        PostMessageW(m_hwnd, WM_SEND_OUTGOING, 0, 0);
    return result;
}

STDMETHODIMP CDnvProtocol::CancelBlockingCall() {
    if (m_blocking)
        PostMessageW(m_hwnd, WM_CANCEL_BLOCKING, 0, 0);
    return S_OK;
}

STDMETHODIMP CDnvProtocol::PurgeSendQueue() {
    m_sendQueue.clear();
    return S_OK;
}

void CDnvProtocol::removeMessage(std::uint16_t seq) noexcept {
    std::erase_if(m_sendQueue, [&](const Record& r) { return !r->isAck() && r->seq == seq; });
}

void CDnvProtocol::stopRetransmit() noexcept {
    if (m_retransmitRunning)
        KillTimer(m_hwnd, RETRANSMIT_TIMER);
    m_retransmitRunning = false;
}

void CDnvProtocol::startRetransmit(long ms) noexcept {
    stopRetransmit();
    if (SetTimer(m_hwnd, RETRANSMIT_TIMER, static_cast<UINT>(std::max(ms, 1L)), nullptr))
        m_retransmitRunning = true;
    else
        raiseError(fail(hrFromWin32(GetLastError()), L"SetTimer error."));
}

void CDnvProtocol::processOutgoing() noexcept {
    if (m_sendQueue.empty()) {
        stopRetransmit();
        return;
    }
    if (!m_link)
        return;
    PacketRecord& head = *m_sendQueue.front();
    if (!head.idAssigned && !head.isAck()) {
        head.bytes[0] = static_cast<std::uint8_t>(m_nextId & 0xFF);
        ++m_nextId;
        head.idAssigned = true;
    }
    ++head.sendCount;
    if (head.sendCount > head.maxWrites) {
        const std::uint16_t seq = head.seq;
        const bool ack = head.isAck();
        if (ack)
            m_sendQueue.pop_front();
        else
            removeMessage(seq);
        if (m_blocking && !ack)
            PostMessageW(m_hwnd, WM_RETIRES_EXPIRED, seq, 0);
        else if (!ack)
            raiseError(fail(hrOf(kErrProtocolMaxRetries), IDS_PROTOCOL_MAX_RETRIES));
        // The packets behind the one given up do not wait for another event.
        if (!m_sendQueue.empty())
            PostMessageW(m_hwnd, WM_SEND_OUTGOING, 0, 0);
        return;
    }
    VARIANT packet;
    if (FAILED(makeByteArray(head.bytes, &packet))) {
        --head.sendCount;
        raiseError(fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector"));
        return;
    }
    const HRESULT hr = m_link->Write(packet);
    VariantClear(&packet);
    // The head may have been removed by an event the write caused.
    if (m_sendQueue.empty() || m_sendQueue.front().get() != &head)
        return;
    if (!head.needsAck()) {
        const bool wasAck = head.isAck();
        const bool carried = wasAck && (head.flags() & PKT_DATA_ON_ACK);
        const std::uint8_t id = head.bytes[0];
        if (isTxBufferFull(hr)) {
            --head.sendCount;
            m_pacing += 5;
        } else {
            m_pacing = std::max(0L, m_pacing - 2);
            if (FAILED(hr))
                raiseError(hr);
        }
        if (head.sendCount > 0) {
            auto it = std::find_if(m_sendQueue.begin(), m_sendQueue.end(),
                                   [&](const Record& r) { return r->bytes[0] == id; });
            if (it != m_sendQueue.end())
                m_sendQueue.erase(it);
        }
        if (!wasAck && !m_retransmitRunning && m_pacing > 0)
            startRetransmit(m_pacing);
        if (!m_sendQueue.empty()) {
            MSG stale;
            while (PeekMessageW(&stale, m_hwnd, WM_SEND_OUTGOING, WM_SEND_OUTGOING, PM_REMOVE)) {
            }
            if (carried)
                startRetransmit(m_sendQueue.front()->timeout);
            else if (!m_retransmitRunning)
                PostMessageW(m_hwnd, WM_SEND_OUTGOING, 0, 0);
        } else {
            raiseQueueEmpty();
        }
        return;
    }
    if (isTxBufferFull(hr))
        --head.sendCount;
    else if (FAILED(hr))
        raiseError(hr);
    startRetransmit(head.timeout);
}

// --- receiving -----------------------------------------------------------

void CDnvProtocol::onAck(std::uint8_t id) noexcept {
    // Only packets already written carry an id the peer can acknowledge.
    auto it = std::find_if(m_sendQueue.begin(), m_sendQueue.end(), [&](const Record& r) {
        return r->idAssigned && r->sendCount > 0 && !r->isAck() && r->bytes[0] == id;
    });
    if (it == m_sendQueue.end()) {
        raiseError(fail(hrOf(kErrProtocolAck), IDS_PROTOCOL_ACK));
        return;
    }
    const PacketRecord& r = **it;
    if (m_blocking && r.bytes[2] == r.bytes[3])
        PostMessageW(m_hwnd, WM_PACKET_ACKED, r.seq, 0);
    m_sendQueue.erase(it);
    stopRetransmit();
    if (m_sendQueue.empty())
        raiseQueueEmpty();
    else
        SendMessageW(m_hwnd, WM_SEND_OUTGOING, 0, 0);
}

void CDnvProtocol::queueAck(std::uint8_t id) noexcept {
    auto rec = std::make_unique<PacketRecord>();
    rec->maxWrites = 1;
    rec->bytes = {id, PKT_ACK, 1, 1};
    if (m_tackDataOnAck && !m_sendQueue.empty()) {
        PacketRecord& head = *m_sendQueue.front();
        if (!head.isAck() && (head.flags() & PKT_DATA) && head.sendCount == 0 &&
            static_cast<long>(head.bytes.size() + 4) < m_maxPacketSize) {
            head.bytes[0] = static_cast<std::uint8_t>(m_nextId & 0xFF);
            ++m_nextId;
            head.idAssigned = true;
            head.sendCount = 1;
            rec->bytes[1] = PKT_ACK | PKT_DATA_ON_ACK;
            rec->bytes.insert(rec->bytes.end(), head.bytes.begin(), head.bytes.end());
        }
    }
    m_sendQueue.push_front(std::move(rec));
    processOutgoing();
}

void CDnvProtocol::sendKeepAlive() noexcept {
    auto rec = std::make_unique<PacketRecord>();
    rec->maxWrites = 1;
    rec->bytes = {static_cast<std::uint8_t>(m_nextId & 0xFF), PKT_KEEP_ALIVE, 1, 1};
    ++m_nextId;
    m_sendQueue.push_front(std::move(rec));
    stopRetransmit();
    processOutgoing();
}

STDMETHODIMP CDnvProtocol::OnIncomingFrame(VARIANT sArray) {
    std::vector<std::uint8_t> packet;
    if (FAILED(readByteArray(sArray, packet)))
        return S_OK;
    if (m_keepAlive) {
        KillTimer(m_hwnd, KEEP_ALIVE_TIMER);
        SetTimer(m_hwnd, KEEP_ALIVE_TIMER, static_cast<UINT>(m_keepAlivePeriod), nullptr);
    }
    receivePacket(packet);
    return S_OK;
}

void CDnvProtocol::receivePacket(std::span<const std::uint8_t> p) noexcept {
    // Shorter than a header: nothing to read.
    if (p.size() < kPacketHeader)
        return;
    if (p[1] & PKT_ACK) {
        onAck(p[0]);
        if (!(p[1] & PKT_DATA_ON_ACK))
            return;
        p = p.subspan(kPacketHeader);
        if (p.size() < kPacketHeader)
            return;
    }
    if (p[1] & PKT_KEEP_ALIVE) {
        raiseKeepAlive();
        return;
    }
    if (p[1] & PKT_ACK_REQUEST)
        queueAck(p[0]);
    std::vector<std::uint8_t> message;
    switch (m_assembler.take(p, m_maxPacketSize, message)) {
    case PacketAssembler::Result::Message:
        raiseMessage(message);
        break;
    case PacketAssembler::Result::OutOfSequence:
        raiseError(fail(hrOf(kErrProtocolSeq), IDS_PROTOCOL_SEQ));
        break;
    case PacketAssembler::Result::TooLong:
        raiseError(fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET));
        break;
    case PacketAssembler::Result::NoMemory:
        raiseError(fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector."));
        break;
    default:
        break;
    }
}

STDMETHODIMP CDnvProtocol::OnError(long nError) {
    raiseError(nError);
    return S_OK;
}
STDMETHODIMP CDnvProtocol::SetPostToHandle(HWND) {
    return S_OK;
}
STDMETHODIMP CDnvProtocol::OnByteData(long) {
    return S_OK;
}

// --- window and events ---------------------------------------------------

LRESULT CALLBACK CDnvProtocol::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    auto* self = reinterpret_cast<CDnvProtocol*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self) {
        if (msg == WM_TIMER && w == RETRANSMIT_TIMER) {
            self->stopRetransmit();
            self->processOutgoing();
            return 0;
        }
        if (msg == WM_TIMER && w == KEEP_ALIVE_TIMER) {
            self->sendKeepAlive();
            return 0;
        }
        if (msg == WM_SEND_OUTGOING) {
            self->processOutgoing();
            return 0;
        }
    }
    return DefWindowProcW(h, msg, w, l);
}

void CDnvProtocol::raiseMessage(std::span<const std::uint8_t> bytes) noexcept {
    VARIANT v;
    if (FAILED(makeByteArray(bytes, &v))) {
        raiseError(fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector."));
        return;
    }
    point().forEachSink<IDnvProtocolEvents>(
        [&](IDnvProtocolEvents* s) { s->OnIncomingMessage(v); });
    VariantClear(&v);
}
void CDnvProtocol::raiseError(HRESULT hr) noexcept {
    point().forEachSink<IDnvProtocolEvents>([&](IDnvProtocolEvents* s) { s->OnError(hr); });
}
void CDnvProtocol::raiseWarning(long code) noexcept {
    point().forEachSink<IDnvProtocolEvents>([&](IDnvProtocolEvents* s) { s->OnWarning(code); });
}
void CDnvProtocol::raiseKeepAlive() noexcept {
    point().forEachSink<IDnvProtocolEvents>([&](IDnvProtocolEvents* s) { s->OnKeepAlive(); });
}
void CDnvProtocol::raiseQueueEmpty() noexcept {
    point().forEachSink<IDnvProtocolEvents>([&](IDnvProtocolEvents* s) { s->OnSendQueueEmpty(); });
}

} // namespace dnv
