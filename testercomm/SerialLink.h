// SerialLink: the framed (or unframed) data link to a tester, over the
// serial-port control or, with Host set, over TCP.
#pragma once

#include "DnvComm.h"
#include "testercomm/LinkFrame.h"
#include "PortCtl.h"
#include "PortEventSink.h"
#include "SocketLink.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/CriticalSection.h"
#include "kvcom/SupportErrorInfo.h"

#include <atomic>
#include <random>
#include <string>
#include <vector>

namespace dnv {

// Messages of the link's hidden window.
enum : UINT {
    WM_INCOMING_FRAME = WM_USER + 1,
    WM_LINE_STATUS = WM_USER + 2,
    WM_LINK_DM = WM_USER + 3,
    WM_LINK_UA = WM_USER + 4,
    WM_LINK_SABM = WM_USER + 5,
    WM_SOCKET_LINK_ERROR = WM_USER + 6,
    WM_SOCKET_CONNECT = WM_USER + 7,
    // Unframed bytes from the TCP reader, delivered on the link's thread.
    WM_SOCKET_BYTES = WM_USER + 8,
    // An error the receive path found on another thread, fired on the link's thread.
    WM_LINK_ASYNC_ERROR = WM_USER + 9,
    // Too many line-status errors at once: the link reopens itself.
    WM_LINK_REOPEN = WM_USER + 10,
};

constexpr UINT_PTR LINK_WAIT_TIMER = 324;
constexpr UINT_PTR CONNECT_TIMER = 101;

struct SerialSettings {
    long portNumber = 1;
    long baudRate = 9600;
    long dataBits = 8;
    long stopBits = 0;
    long parity = 0;
    long rts = 1;
    long dtr = 1;
    long handshake = 0;
    long frameMode = 1;
    std::uint8_t frameStart = 0x7E;
    std::uint8_t frameEnd = 0x7E;
    short frameSize = 512;
    long debugRandomErrors = 0;
    std::atomic<long> allowPeerLinkInit{1};
    std::wstring host;
};

class CSerialLink
    : public kvcom::ComObject<CSerialLink, IDataLink, kvcom::SupportErrorInfo<IDataLink>,
                              kvcom::ConnectionPointContainer<IID_IDataLinkEvents>, IDispatch> {
public:
    CSerialLink() = default;
    ~CSerialLink() override;
    HRESULT FinalConstruct();
    void FinalRelease();
    HRESULT QueryExtraInterface(REFIID iid, void** out);

    // IDataLink
    STDMETHODIMP SplitPacket(long hdrLength, VARIANT sArray, long byteLen, long* numBytes) override;
    STDMETHODIMP Open() override;
    STDMETHODIMP Write(VARIANT sArray) override;
    STDMETHODIMP Close() override;
    STDMETHODIMP IsOpen(long* bOpen) override;
    STDMETHODIMP PurgeTxBuffer() override;

    // IDispatch: the sink of the serial-port control's events.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override;

    // The configuration object's access to the settings.
    SerialSettings& settings() noexcept { return m_settings; }
    bool isBusy() const noexcept { return m_tcpMode ? m_socket.connected() : m_portOpen; }
    HRESULT putFrameSize(short size);
    HRESULT putBaudRate(long rate);
    // An event of the serial-port control, on the thread that created it.
    HRESULT onPortEvent(DISPID id, DISPPARAMS* params) noexcept;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) noexcept;

    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT allocateBuffers() noexcept;
    HRESULT openTcp();
    HRESULT openSerial();
    HRESULT establish();
    HRESULT writeControlFrame(std::uint8_t control) noexcept;
    HRESULT sendToLine(std::span<const std::uint8_t> frame) noexcept;
    HRESULT closeLine() noexcept;
    HRESULT setUpPort() noexcept;
    void onCharacters() noexcept;
    void onLineStatusEvent(long bits) noexcept;
    void acknowledgeLineError() noexcept;
    void reportLineStatus(long bits) noexcept;
    void reopen() noexcept;

    // Receive path, on the thread that reads the line.
    void receiveBytes(std::span<const std::uint8_t> bytes) noexcept;
    void onFrameByte(std::uint8_t byte) noexcept;
    void deliverFrame(std::span<const std::uint8_t> info) noexcept;
    void retransmit() noexcept;
    void reportAsync(HRESULT hr) noexcept;

    void fireIncomingFrame(std::span<const std::uint8_t> bytes) noexcept;
    void fireError(HRESULT hr) noexcept;
    void fireByte(long value) noexcept;

    SerialSettings m_settings;
    HWND m_hwnd = nullptr;
    bool m_tcpMode = false;
    bool m_portOpen = false;
    std::atomic<bool> m_linkUp{false};
    std::atomic<bool> m_frameMode{true};
    SocketLink m_socket;

    kvcom::CriticalSection m_writeLock;
    std::vector<std::uint8_t> m_txBuffer;
    std::vector<std::uint8_t> m_lastFrame;
    std::size_t m_lastFrameLength = 0;
    std::uint16_t m_retransmissions = 0;
    FrameReceiver m_receiver{512};
    std::size_t m_bufferedFrameSize = 0;

    // Serial mode: the port control and the connection to its events.
    kvcom::com_ptr<IPortCtl> m_port;
    kvcom::com_ptr<PortEventSink> m_portSink;
    DWORD m_portCookie = 0;
    // Line-status rate check: events counted within a 10 ms window.
    long m_lineCount = 0;
    DWORD m_lineStart = 0;
    bool m_lineStarted = false;
    bool m_reopenPending = false;
    // Which written frames the debug switch damages; seeded alike for every link.
    std::minstd_rand m_random{0x4B56};
};

// The configuration object: a new one for each QueryInterface on the link,
// reading and writing the link's own settings.
class CSerialConfig : public kvcom::ComObject<CSerialConfig, ISerialConfig2> {
public:
    void attach(CSerialLink* link) noexcept { m_link = kvcom::com_ptr<CSerialLink>(link); }

    STDMETHODIMP get_PortNumber(long* v) override;
    STDMETHODIMP put_PortNumber(long v) override;
    STDMETHODIMP get_BaudRate(long* v) override;
    STDMETHODIMP put_BaudRate(long v) override;
    STDMETHODIMP get_DataBits(long* v) override;
    STDMETHODIMP put_DataBits(long v) override;
    STDMETHODIMP get_StopBits(long* v) override;
    STDMETHODIMP put_StopBits(long v) override;
    STDMETHODIMP get_Parity(long* v) override;
    STDMETHODIMP put_Parity(long v) override;
    STDMETHODIMP get_Rts(long* v) override;
    STDMETHODIMP put_Rts(long v) override;
    STDMETHODIMP get_Dtr(long* v) override;
    STDMETHODIMP put_Dtr(long v) override;
    STDMETHODIMP get_Handshake(long* v) override;
    STDMETHODIMP put_Handshake(long v) override;
    STDMETHODIMP get_FrameMode(long* v) override;
    STDMETHODIMP put_FrameMode(long v) override;
    STDMETHODIMP get_FrameStartByte(short* v) override;
    STDMETHODIMP put_FrameStartByte(short v) override;
    STDMETHODIMP get_FrameEndByte(short* v) override;
    STDMETHODIMP put_FrameEndByte(short v) override;
    STDMETHODIMP get_FrameSize(short* v) override;
    STDMETHODIMP put_FrameSize(short v) override;
    STDMETHODIMP put_DebugGenerateRandomErrors(long v) override;
    STDMETHODIMP get_AllowPeerLinkInit(long* v) override;
    STDMETHODIMP put_AllowPeerLinkInit(long v) override;
    STDMETHODIMP get_Host(BSTR* v) override;
    STDMETHODIMP put_Host(BSTR v) override;

private:
    kvcom::com_ptr<CSerialLink> m_link;
};

} // namespace dnv
