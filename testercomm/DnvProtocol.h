// DnvProtocol: stop-and-wait packets with acknowledgement, retries,
// keep-alive and reassembly over a data link.
#pragma once

#include "DnvComm.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/SupportErrorInfo.h"
#include "testercomm/PacketAssembly.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace dnv {

enum : UINT {
    WM_SEND_OUTGOING = WM_USER + 400,
    WM_CANCEL_BLOCKING = WM_USER + 401,
    WM_PACKET_ACKED = WM_USER + 402,
    WM_RETIRES_EXPIRED = WM_USER + 403,
};

constexpr UINT_PTR RETRANSMIT_TIMER = 99;
constexpr UINT_PTR KEEP_ALIVE_TIMER = 98;
constexpr UINT_PTR BLOCKING_TIMER = 50;

struct PacketRecord {
    long timeout = 0;
    std::uint16_t sendCount = 0;
    std::uint16_t maxWrites = 1;
    std::uint16_t seq = 0;
    // Set once the packet has its id on the wire; only such packets can be acknowledged.
    bool idAssigned = false;
    std::vector<std::uint8_t> bytes;

    std::uint8_t flags() const noexcept { return bytes[1]; }
    bool isAck() const noexcept { return (flags() & PKT_ACK) != 0; }
    bool needsAck() const noexcept { return (flags() & PKT_ACK_REQUEST) != 0; }
};

class CDnvProtocol
    : public kvcom::ComObject<CDnvProtocol, IDnvProtocol, IDataLinkEvents,
                              kvcom::SupportErrorInfo<IDnvProtocol>,
                              kvcom::ConnectionPointContainer<IID_IDnvProtocolEvents>> {
public:
    HRESULT FinalConstruct();
    void FinalRelease();

    // IDnvProtocol
    STDMETHODIMP get_MaxPacketSize(long* v) override;
    STDMETHODIMP put_MaxPacketSize(long v) override;
    STDMETHODIMP get_Retries(long* v) override;
    STDMETHODIMP put_Retries(long v) override;
    STDMETHODIMP get_Timeout(long* v) override;
    STDMETHODIMP put_Timeout(long v) override;
    STDMETHODIMP SendMessage(VARIANT buffer, long nTimeout) override;
    STDMETHODIMP Open() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP AsyncSendMessage(VARIANT buffer, long bAckIt) override;
    STDMETHODIMP GetDataLinkConfigInterface(IUnknown** p) override;
    STDMETHODIMP SetDataLinkCLSID(GUID* clsid) override;
    STDMETHODIMP get_MaxSendQueue(short* v) override;
    STDMETHODIMP put_MaxSendQueue(short v) override;
    STDMETHODIMP PurgeSendQueue() override;
    STDMETHODIMP put_KeepAlive(long nTimeout, long enable) override;
    STDMETHODIMP CancelBlockingCall() override;
    STDMETHODIMP get_TackDataOnAck(long* v) override;
    STDMETHODIMP put_TackDataOnAck(long v) override;

    // IDataLinkEvents: the data link's events.
    STDMETHODIMP OnIncomingFrame(VARIANT sArray) override;
    STDMETHODIMP OnError(long nError) override;
    STDMETHODIMP SetPostToHandle(HWND h) override;
    STDMETHODIMP OnByteData(long value) override;

private:
    using Record = std::unique_ptr<PacketRecord>;
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT queueMessage(const VARIANT& buffer, bool ackIt);
    HRESULT createLink();
    void processOutgoing() noexcept;
    void onAck(std::uint8_t id) noexcept;
    void queueAck(std::uint8_t id) noexcept;
    void sendKeepAlive() noexcept;
    void receivePacket(std::span<const std::uint8_t> packet) noexcept;
    void removeMessage(std::uint16_t seq) noexcept;
    void stopRetransmit() noexcept;
    void startRetransmit(long ms) noexcept;

    void raiseMessage(std::span<const std::uint8_t> bytes) noexcept;
    void raiseError(HRESULT hr) noexcept;
    void raiseWarning(long code) noexcept;
    void raiseKeepAlive() noexcept;
    void raiseQueueEmpty() noexcept;

    long m_maxPacketSize = 2048;
    long m_retries = 10;
    long m_timeout = 3000;
    short m_maxSendQueue = 10;
    long m_tackDataOnAck = 0;
    bool m_keepAlive = false;
    long m_keepAlivePeriod = 2000;
    CLSID m_linkClsid = GUID_NULL;

    long m_pacing = 5;
    std::uint16_t m_seq = 0;
    bool m_blocking = false;
    std::deque<Record> m_sendQueue;
    PacketAssembler m_assembler;
    std::uint16_t m_nextId = 100;
    kvcom::com_ptr<IDataLink> m_link;
    DWORD m_cookie = 0;
    bool m_retransmitRunning = false;
    bool m_open = false;
    HWND m_hwnd = nullptr;
};

} // namespace dnv
