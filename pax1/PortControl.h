// DnvPortControl: the byte link to a Pax1 tester. It sends whole messages
// and hands each checked message that arrives to its client as an event,
// over a serial port (through the serial-port control) or over TCP (through
// its own socket with a reader and a writer thread).
#pragma once

#include "DnvPax1Comm.h"
#include "LinkEvents.h"
#include "PortCtl.h"
#include "TcpLink.h"
#include "pax1/FrameAssembler.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

#include <memory>
#include <mutex>
#include <string>

namespace pax1 {

// The serial-port control the serial line goes through.
constexpr const wchar_t* kSerialControlProgId = L"PortCtl.PortCtl.1";

class CSerialEventSink;

class CDnvPortControl
    : public kvcom::ComObject<CDnvPortControl,
                              kvcom::DerivedDual<IDnvPortControl2, IDnvPortControl>,
                              kvcom::SupportErrorInfo<IDnvPortControl2>,
                              kvcom::ConnectionPointContainer<DIID__IDnvPortControlEvents>>,
      private LinkEvents {
public:
    CDnvPortControl();
    ~CDnvPortControl();

    STDMETHODIMP Connect(short sPortNumber, long lBaudRate) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP SendMessage(VARIANT vMsgArray, VARIANT_BOOL bReqtResponse) override;
    STDMETHODIMP Clear() override;
    STDMETHODIMP ConnectTCPIP(short sPortNumber, BSTR bstrHost) override;

    // The serial control's data-received event.
    HRESULT OnCharactersAvailable();

private:
    enum class Mode { Serial, Tcp };

    void onMessage(const std::vector<std::uint8_t>& message) override;
    void onError(HRESULT hr) override;
    HRESULT fail(HRESULT hr, UINT textId);
    HRESULT disconnectTcp();
    HRESULT disconnectSerial();
    HRESULT clearSerial();

    bool m_winsock = false;
    Mode m_mode = Mode::Serial;
    std::wstring m_host;
    unsigned short m_tcpPort = 0;
    std::shared_ptr<TcpLink> m_tcp;

    kvcom::com_ptr<IPortCtl> m_serial;
    bool m_portOpen = false;
    kvcom::com_ptr<CSerialEventSink> m_sink;
    DWORD m_sinkCookie = 0;
    std::mutex m_frameLock; // the serial assembler (the control's event thread and Clear)
    FrameAssembler m_assembler;
};

} // namespace pax1
