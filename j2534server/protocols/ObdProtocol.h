#pragma once
// One SAE J1979 physical layer on an open J2534 channel: framing, filters,
// channel initialisation, response timing and screening of received messages.
#include "ApplicationLog.h"
#include "EnumResult.h"
#include "J1979Message.h"
#include "J2534Calls.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qm8800 {

// What a protocol object needs of the engine that owns the channel.
class ProtocolHost {
public:
    virtual ~ProtocolHost() = default;
    virtual J2534Calls& Calls() = 0;
    virtual unsigned long ChannelId() const = 0;
    virtual bool IsChannelOpen() const = 0;
    virtual ApplicationLog& Log() = 0;
    virtual std::uint64_t NowMs() = 0;
};

class ObdProtocol {
public:
    ObdProtocol(ProtocolHost& host, unsigned long baud_rate, unsigned response_unit_ms);
    virtual ~ObdProtocol();
    ObdProtocol(const ObdProtocol&) = delete;
    ObdProtocol& operator=(const ObdProtocol&) = delete;

    virtual void FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const = 0;
    virtual unsigned long GetConnectFlags() const { return 0; }
    virtual int GetEcuIdType() const { return 1; }
    virtual unsigned long GetJ2534ProtocolId() const = 0;
    virtual unsigned GetRequestSpacing() const = 0;
    virtual int GetProtocolKind() const = 0;
    virtual bool IsFastInit() const { return false; }
    virtual std::wstring GetName() const = 0;
    virtual void StartResponsePeriod(std::uint8_t mode);
    virtual bool IsCan() const { return false; }
    // Ok with got: a positive response for the current request (response
    // filled); Ok without got: consumed; kResultIgnore (also for a message
    // with a wrong ProtocolID or DataSize, which is logged); a negative-response
    // code.
    virtual EnumResult ProcessMessage(const PASSTHRU_MSG& message, J1979Response* response,
                                      bool* got);
    virtual long ProbeEcus() { return ERR_FAILED; }
    virtual long InitializeChannel() = 0;

    std::uint64_t RemainingResponseTime();
    void ClearFilters();
    unsigned long BaudRate() const { return m_baud_rate; }
    unsigned ResponseUnit() const { return m_response_unit_ms; }
    std::uint8_t CurrentMode() const { return m_mode; }
    std::uint32_t CurrentExtension() const { return m_extension_ms; }

    static std::wstring FormatJ2534Status(long status);

protected:
    // Header bytes then the request bytes; no header on CAN (it has its id).
    void FormatWithHeader(const J1979Request& request, const std::uint8_t* header,
                          unsigned header_length, unsigned long tx_flags,
                          PASSTHRU_MSG* message) const;
    long StartFilter(unsigned long type, unsigned long protocol_id, unsigned long tx_flags,
                     const std::uint8_t* mask, const std::uint8_t* pattern,
                     const std::uint8_t* flow_control, unsigned length);
    // PASS_FILTER mask 00 FE 00, pattern 00 6A 00: second header byte $6A or $6B.
    long StartSharedPassFilter();
    long Ioctl(unsigned long ioctl_id, void* input, void* output);
    long SetConfig(unsigned long parameter, unsigned long value);
    long FiveBaudInit();
    void LogRemaining();
    void RestartResponsePeriod() { m_start_ms = m_host.NowMs(); }

    ProtocolHost& m_host;
    unsigned long m_baud_rate;
    unsigned m_response_unit_ms;
    std::uint8_t m_mode = 0;
    std::uint64_t m_start_ms = 0;
    std::uint32_t m_extension_ms = 0;
    std::uint32_t m_pending_extension_ms = 0;
    unsigned m_multi_frame_count = 0;
    std::map<std::uint32_t, std::uint32_t> m_pending_ecus;
};

// Kind 1 to 5 as in the connect table; the option selects fast init (kind 4,
// value 1) or 29-bit identifiers (kind 5, bit value 2). Null for another kind.
std::unique_ptr<ObdProtocol> CreateProtocol(int kind, int option, unsigned long baud_rate,
                                            ProtocolHost& host);

} // namespace qm8800
