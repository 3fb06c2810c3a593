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
// More sub-packets than a message can have are stray.
constexpr std::size_t kMaxReceiveQueue = 255;

bool isTxBufferFull(HRESULT hr) noexcept {
    return FAILED(hr) && (hr & 0xFFFF) == 0x303;
}

} // namespace

HRESULT CDnvProtocol::FinalConstruct() {
    HRESULT hr = EnsureMessageWindowClass(kWindowClass);
    if (FAILED(hr))
        return hr;
    hwnd_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            kvcom::Module::instance(), nullptr);
    if (!hwnd_)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDnvProtocol::windowProc));
    return S_OK;
}

void CDnvProtocol::FinalRelease() {
    blocking_ = false;
    Close();
    sendQueue_.clear();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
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
KV_PROP(MaxPacketSize, long, maxPacketSize_)
KV_PROP(Retries, long, retries_)
KV_PROP(Timeout, long, timeout_)
KV_PROP(MaxSendQueue, short, maxSendQueue_)
KV_PROP(TackDataOnAck, long, tackDataOnAck_)
#undef KV_PROP

STDMETHODIMP CDnvProtocol::put_KeepAlive(long nTimeout, long enable) {
    if (keepAlive_)
        KillTimer(hwnd_, KEEP_ALIVE_TIMER);
    keepAlive_ = enable != 0;
    keepAlivePeriod_ = nTimeout;
    if (keepAlive_ && !SetTimer(hwnd_, KEEP_ALIVE_TIMER, static_cast<UINT>(nTimeout), nullptr)) {
        const HRESULT hr = fail(hrFromWin32(GetLastError()), L"SetTimer error.");
        raiseError(hr);
        return hr;
    }
    return S_OK;
}

STDMETHODIMP CDnvProtocol::SetDataLinkCLSID(GUID* clsid) {
    if (!clsid)
        return E_POINTER;
    if (open_)
        return fail(hrOf(kErrProtocolAlreadyOpen), IDS_PROTOCOL_ALREADY_OPEN);
    linkClsid_ = *clsid;
    return S_OK;
}

HRESULT CDnvProtocol::createLink() {
    if (link_)
        return S_OK;
    kvcom::com_ptr<IUnknown> object;
    HRESULT hr = CoCreateInstance(linkClsid_, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  object.put_void());
    if (FAILED(hr))
        return fail(hr, L"Failed to create IDataLink object");
    hr = object.query(link_);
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
    hr = link_->QueryInterface(IID_ISerialConfig2, reinterpret_cast<void**>(p));
    if (FAILED(hr))
        return fail(hr, L"Could not obtain the IID_ISerialConfig2 interface");
    return S_OK;
}

// --- open and close ------------------------------------------------------

STDMETHODIMP CDnvProtocol::Open() {
    if (open_)
        return S_OK;
    HRESULT hr = createLink();
    if (FAILED(hr))
        return hr;
    if (!cookie_) {
        hr = kvcom::advise(link_.get(), IID_IDataLinkEvents, static_cast<IDataLinkEvents*>(this),
                           &cookie_);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to IID_IDataLinkEvents interface.");
    }
    hr = link_->Open();
    if (FAILED(hr))
        return fail(hr, L"Failed to open DataLink.");
    open_ = true;
    return S_OK;
}

STDMETHODIMP CDnvProtocol::Close() {
    if (blocking_)
        return fail(hrOf(kErrProtocolBlocking), IDS_PROTOCOL_BLOCKING);
    stopRetransmit();
    KillTimer(hwnd_, KEEP_ALIVE_TIMER);
    keepAlive_ = false;
    if (link_) {
        if (cookie_) {
            HRESULT hr = kvcom::unadvise(link_.get(), IID_IDataLinkEvents, &cookie_);
            if (FAILED(hr))
                return fail(hr, L"Failed to disconnect from IID_IDataLinkEvents interface.");
        }
        link_->Close();
        link_.reset();
    }
    sendQueue_.clear();
    receiveQueue_.clear();
    open_ = false;
    return S_OK;
}

// --- sending -------------------------------------------------------------

HRESULT CDnvProtocol::queueMessage(const VARIANT& buffer, bool ackIt) {
    std::vector<std::uint8_t> message;
    HRESULT hr = readByteArray(buffer, message);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    if (static_cast<long long>(message.size()) > maxPacketSize_)
        return fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET);
    if (!link_)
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
        hr = link_->SplitPacket(static_cast<long>(kPacketHeader), rest,
                                static_cast<long>(remaining), &n);
        VariantClear(&rest);
        // A link that can carry nothing would split forever.
        if (FAILED(hr) || (n <= 0 && remaining > 0) || n > static_cast<long>(remaining))
            return fail(E_FAIL, L"The data link cannot carry a packet.");
        auto rec = std::make_unique<PacketRecord>();
        rec->timeout = timeout_;
        rec->maxWrites = static_cast<std::uint16_t>(retries_);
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
    ++seq_;
    std::uint8_t number = 1;
    const auto count = static_cast<std::uint8_t>(staged.size());
    for (Record& r : staged) {
        r->seq = seq_;
        r->bytes[2] = number++;
        r->bytes[3] = count;
        sendQueue_.push_back(std::move(r));
    }
    if (sendQueue_.size() > static_cast<std::size_t>(std::max<short>(maxSendQueue_, 0)))
        raiseWarning(kWarningMaxSendQueue);
    return S_OK;
}

STDMETHODIMP CDnvProtocol::AsyncSendMessage(VARIANT buffer, long bAckIt) {
    HRESULT hr = queueMessage(buffer, bAckIt != 0);
    if (FAILED(hr))
        return hr;
    if (!retransmitRunning_)
        processOutgoing();
    return S_OK;
}

STDMETHODIMP CDnvProtocol::SendMessage(VARIANT buffer, long nTimeout) {
    if (blocking_ && nTimeout != 0)
        return fail(hrOf(kErrProtocolBlocking), IDS_PROTOCOL_BLOCKING);
    HRESULT hr = queueMessage(buffer, true);
    if (FAILED(hr))
        return hr;
    const std::uint16_t seq = sendQueue_.back()->seq;
    if (nTimeout != 0)
        blocking_ = true;
    if (!retransmitRunning_)
        processOutgoing();
    if (nTimeout == 0)
        return S_OK;
    if (nTimeout != -1)
        SetTimer(hwnd_, BLOCKING_TIMER, static_cast<UINT>(nTimeout), nullptr);
    blocking_ = true;
    HRESULT result = S_OK;
    bool done = false;
    while (!done) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!blocking_)
                break;
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = fail(hrOf(kErrProtocolCancel), IDS_PROTOCOL_CANCEL);
            break;
        }
        if (msg.hwnd == hwnd_) {
            switch (msg.message) {
            case WM_CANCEL_BLOCKING:
                removeMessage(seq);
                if (link_)
                    link_->PurgeTxBuffer();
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
        KillTimer(hwnd_, BLOCKING_TIMER);
    blocking_ = false;
    // What waited behind a message that ended without its acknowledgement goes now.
    if (FAILED(result) && !sendQueue_.empty() && !retransmitRunning_)
        PostMessageW(hwnd_, WM_SEND_OUTGOING, 0, 0);
    return result;
}

STDMETHODIMP CDnvProtocol::CancelBlockingCall() {
    if (blocking_)
        PostMessageW(hwnd_, WM_CANCEL_BLOCKING, 0, 0);
    return S_OK;
}

STDMETHODIMP CDnvProtocol::PurgeSendQueue() {
    sendQueue_.clear();
    return S_OK;
}

void CDnvProtocol::removeMessage(std::uint16_t seq) noexcept {
    std::erase_if(sendQueue_, [&](const Record& r) { return !r->isAck() && r->seq == seq; });
}

void CDnvProtocol::stopRetransmit() noexcept {
    if (retransmitRunning_)
        KillTimer(hwnd_, RETRANSMIT_TIMER);
    retransmitRunning_ = false;
}

void CDnvProtocol::startRetransmit(long ms) noexcept {
    stopRetransmit();
    if (SetTimer(hwnd_, RETRANSMIT_TIMER, static_cast<UINT>(std::max(ms, 1L)), nullptr))
        retransmitRunning_ = true;
    else
        raiseError(fail(hrFromWin32(GetLastError()), L"SetTimer error."));
}

void CDnvProtocol::processOutgoing() noexcept {
    if (sendQueue_.empty()) {
        stopRetransmit();
        return;
    }
    if (!link_)
        return;
    PacketRecord& head = *sendQueue_.front();
    if (!head.idAssigned && !head.isAck()) {
        head.bytes[0] = static_cast<std::uint8_t>(nextId_ & 0xFF);
        ++nextId_;
        head.idAssigned = true;
    }
    ++head.sendCount;
    if (head.sendCount > head.maxWrites) {
        const std::uint16_t seq = head.seq;
        const bool ack = head.isAck();
        if (ack)
            sendQueue_.pop_front();
        else
            removeMessage(seq);
        if (blocking_ && !ack)
            PostMessageW(hwnd_, WM_RETIRES_EXPIRED, seq, 0);
        else if (!ack)
            raiseError(fail(hrOf(kErrProtocolMaxRetries), IDS_PROTOCOL_MAX_RETRIES));
        // The packets behind the one given up do not wait for another event.
        if (!sendQueue_.empty())
            PostMessageW(hwnd_, WM_SEND_OUTGOING, 0, 0);
        return;
    }
    VARIANT packet;
    if (FAILED(makeByteArray(head.bytes, &packet))) {
        --head.sendCount;
        raiseError(fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector"));
        return;
    }
    const HRESULT hr = link_->Write(packet);
    VariantClear(&packet);
    // The head may have been removed by an event the write caused.
    if (sendQueue_.empty() || sendQueue_.front().get() != &head)
        return;
    if (!head.needsAck()) {
        const bool wasAck = head.isAck();
        const bool carried = wasAck && (head.flags() & PKT_DATA_ON_ACK);
        const std::uint8_t id = head.bytes[0];
        if (isTxBufferFull(hr)) {
            --head.sendCount;
            pacing_ += 5;
        } else {
            pacing_ = std::max(0L, pacing_ - 2);
            if (FAILED(hr))
                raiseError(hr);
        }
        if (head.sendCount > 0) {
            auto it = std::find_if(sendQueue_.begin(), sendQueue_.end(),
                                   [&](const Record& r) { return r->bytes[0] == id; });
            if (it != sendQueue_.end())
                sendQueue_.erase(it);
        }
        if (!wasAck && !retransmitRunning_ && pacing_ > 0)
            startRetransmit(pacing_);
        if (!sendQueue_.empty()) {
            MSG stale;
            while (PeekMessageW(&stale, hwnd_, WM_SEND_OUTGOING, WM_SEND_OUTGOING, PM_REMOVE)) {
            }
            if (carried)
                startRetransmit(sendQueue_.front()->timeout);
            else if (!retransmitRunning_)
                PostMessageW(hwnd_, WM_SEND_OUTGOING, 0, 0);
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
    auto it = std::find_if(sendQueue_.begin(), sendQueue_.end(), [&](const Record& r) {
        return r->idAssigned && r->sendCount > 0 && !r->isAck() && r->bytes[0] == id;
    });
    if (it == sendQueue_.end()) {
        raiseError(fail(hrOf(kErrProtocolAck), IDS_PROTOCOL_ACK));
        return;
    }
    const PacketRecord& r = **it;
    if (blocking_ && r.bytes[2] == r.bytes[3])
        PostMessageW(hwnd_, WM_PACKET_ACKED, r.seq, 0);
    sendQueue_.erase(it);
    stopRetransmit();
    if (sendQueue_.empty())
        raiseQueueEmpty();
    else
        SendMessageW(hwnd_, WM_SEND_OUTGOING, 0, 0);
}

void CDnvProtocol::queueAck(std::uint8_t id) noexcept {
    auto rec = std::make_unique<PacketRecord>();
    rec->maxWrites = 1;
    rec->bytes = {id, PKT_ACK, 1, 1};
    if (tackDataOnAck_ && !sendQueue_.empty()) {
        PacketRecord& head = *sendQueue_.front();
        if (!head.isAck() && (head.flags() & PKT_DATA) && head.sendCount == 0 &&
            static_cast<long>(head.bytes.size() + 4) < maxPacketSize_) {
            head.bytes[0] = static_cast<std::uint8_t>(nextId_ & 0xFF);
            ++nextId_;
            head.idAssigned = true;
            head.sendCount = 1;
            rec->bytes[1] = PKT_ACK | PKT_DATA_ON_ACK;
            rec->bytes.insert(rec->bytes.end(), head.bytes.begin(), head.bytes.end());
        }
    }
    sendQueue_.push_front(std::move(rec));
    processOutgoing();
}

void CDnvProtocol::sendKeepAlive() noexcept {
    auto rec = std::make_unique<PacketRecord>();
    rec->maxWrites = 1;
    rec->bytes = {static_cast<std::uint8_t>(nextId_ & 0xFF), PKT_KEEP_ALIVE, 1, 1};
    ++nextId_;
    sendQueue_.push_front(std::move(rec));
    stopRetransmit();
    processOutgoing();
}

STDMETHODIMP CDnvProtocol::OnIncomingFrame(VARIANT sArray) {
    std::vector<std::uint8_t> packet;
    if (FAILED(readByteArray(sArray, packet)))
        return S_OK;
    if (keepAlive_) {
        KillTimer(hwnd_, KEEP_ALIVE_TIMER);
        SetTimer(hwnd_, KEEP_ALIVE_TIMER, static_cast<UINT>(keepAlivePeriod_), nullptr);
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
    if (lastReceivedId_ && *lastReceivedId_ == p[0])
        return;
    lastReceivedId_ = p[0];
    if (p[3] == 0)
        return;
    if (p[3] >= 2) {
        addToReceiveQueue(p);
        return;
    }
    const auto payload = p.subspan(kPacketHeader);
    if (static_cast<long long>(payload.size()) > maxPacketSize_) {
        raiseError(fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET));
        return;
    }
    raiseMessage(payload);
}

void CDnvProtocol::addToReceiveQueue(std::span<const std::uint8_t> p) noexcept {
    if (p[2] == 1 || receiveQueue_.size() >= kMaxReceiveQueue)
        receiveQueue_.clear();
    try {
        receiveQueue_.emplace_back(p.begin(), p.end());
    } catch (...) {
        receiveQueue_.clear();
        raiseError(fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreateVector."));
        return;
    }
    if (p[2] != p[3])
        return;
    std::size_t total = 0;
    std::uint8_t expected = 1;
    for (const auto& e : receiveQueue_) {
        if (e[2] != expected++) {
            // Stray sub-packets do not pile up behind the broken message.
            receiveQueue_.clear();
            raiseError(fail(hrOf(kErrProtocolSeq), IDS_PROTOCOL_SEQ));
            return;
        }
        total += e.size() - kPacketHeader;
    }
    if (static_cast<long long>(total) > maxPacketSize_) {
        receiveQueue_.clear();
        raiseError(fail(hrOf(kErrProtocolMaxPacket), IDS_PROTOCOL_MAX_PACKET));
        return;
    }
    std::vector<std::uint8_t> message;
    message.reserve(total);
    for (const auto& e : receiveQueue_)
        message.insert(message.end(), e.begin() + kPacketHeader, e.end());
    receiveQueue_.clear();
    raiseMessage(message);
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
