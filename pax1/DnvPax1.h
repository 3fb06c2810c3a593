// DnvPax1: the Pax1 tester or gas analyzer behind the port control. Every
// exchange (request, reply wait) runs on the creating thread, which owns a
// message-only window; the port control's events arrive there as posted messages.
#pragma once

#include "DnvPax1Comm.h"
#include "FrameDecoder.h"
#include "SerialNotifications.h"
#include "pax1/DtcTable.h"
#include "pax1/Messages.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pax1 {

// What the tester needs after a stop before the line is cleared for the next request.
constexpr DWORD kSettleMs = 1000;

class CPortEventSink;

// IDnvPax13 over IDnvPax12 over IDnvPax1: one vtable answering all three.
class Pax1Dual : public kvcom::Dual<IDnvPax13> {
public:
    static void* kvcomCast(Pax1Dual* self, REFIID iid) noexcept {
        if (IsEqualIID(iid, IID_IDnvPax13) || IsEqualIID(iid, IID_IDnvPax12) ||
            IsEqualIID(iid, IID_IDnvPax1))
            return static_cast<IDnvPax13*>(self);
        return nullptr;
    }
};

// Error information is set for IDnvPax13; a client that calls through the
// base interfaces of the same vtable is told so too.
class CDnvPax1 : public kvcom::ComObject<CDnvPax1, Pax1Dual,
                                         kvcom::SupportErrorInfo<IDnvPax13, IDnvPax12, IDnvPax1>,
                                         kvcom::ConnectionPointContainer<DIID__IDnvPax1Events>> {
public:
    CDnvPax1();
    ~CDnvPax1();
    HRESULT FinalConstruct();

    STDMETHODIMP Open(short sPortNumber, BSTR bstrLocation, long lBaudRate) override;
    STDMETHODIMP Close() override;
    STDMETHODIMP StartLiveData() override;
    STDMETHODIMP StopLiveData() override;
    STDMETHODIMP GetDTC(IDnvPax1DTCCollection** out) override;
    STDMETHODIMP GetParameterCollection(IDnvPax1ParameterCollection** out) override;
    STDMETHODIMP GetSnapShotData(long* plNumOfSamples) override;
    STDMETHODIMP CheckConnection() override;
    STDMETHODIMP InitiateAutoMode(long* plAdditionalInfo) override;
    STDMETHODIMP OpenTCPIP(short sPortNumber, BSTR bstrLocation, BSTR bstrHost) override;

    LRESULT windowMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    using Bytes = std::vector<std::uint8_t>;
    enum State : long { Idle = 0, Live = 1, Snapshot = 2, Codes = 3 };

    HRESULT openWith(short port, BSTR location, long baud, BSTR host);
    HRESULT ensurePort();
    HRESULT send(const Bytes& request, bool response = true);
    HRESULT waitReply(std::uint8_t identifier, Bytes& reply);
    // Send, then wait: a failed send gives `sendError` (0: mapped), a failed
    // wait sets the state to idle and gives the mapped error.
    HRESULT exchange(const Bytes& request, std::uint8_t identifier, Bytes& reply, long sendError);
    HRESULT cartridgeCheck(bool& supported);
    HRESULT loadDefinitions();
    struct KeyText {
        std::uint8_t key[3];
        std::string text;
    };
    HRESULT readMemory(std::uint8_t hi, std::uint8_t lo, std::size_t total, Bytes& block);
    HRESULT keyText(std::vector<KeyText>& cache, const std::uint8_t* key, std::uint8_t kind,
                    std::string& text);
    HRESULT readCodes(const DtcHeader& header);
    HRESULT addCode(const DtcFormat& format, const DtcRecord& record);
    HRESULT sampleInterval(long& interval);
    HRESULT readSample(long number);
    void clearPort();
    void onIncoming(Bytes message);
    void onPortError(HRESULT hr);
    void fire(DISPID id, const VARIANT* args = nullptr, UINT count = 0);
    void dropPending();
    // The pause between auto-mode polls, with the thread's messages flowing.
    void pauseWithMessages(DWORD ms);
    // The messages a reply wait takes besides its own window's.
    void dispatchLinkNotifications();

    HWND m_window = nullptr;
    DWORD m_sinkCookie = 0;
    kvcom::com_ptr<IDnvPortControl2> m_port;
    kvcom::com_ptr<CPortEventSink> m_sink;
    std::string m_location;
    std::wstring m_locationText; // as given, for the reopen of auto mode
    unsigned short m_portNumber = 0;
    long m_baud = 0;
    bool m_serial = false;
    long m_state = Idle;
    CFrameDecoder m_decoder;
    kvcom::com_ptr<IDnvPax1DTCCollection> m_codes;
    std::vector<KeyText> m_systemTexts;
    std::vector<KeyText> m_descriptorTexts;
    bool m_watchdogArmed = false;
    bool m_autoModeStopped = false;
    CSerialNotifications m_serialNotifications;
};

// A tester failure: its HRESULT with the string table's text as error information.
HRESULT pax1Error(long code);
// A port failure as this object reports it.
HRESULT mappedError(HRESULT hr);
// What a reply's fault is as this object's error.
HRESULT faultError(Fault fault);

} // namespace pax1
