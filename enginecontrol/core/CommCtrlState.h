// The engine analyzer control's settings and states that its COM methods
// check before they act: the connection state, the analyzer's address, the
// live mode and its activation, the capture time of the record and its data
// type. Plain C++, so that each rule is checked without a window.
#pragma once

#include <cstdint>
#include <string>

namespace kvanalyzer {

enum ConnectionState : long { kNotConnected = 0, kConnecting = 1, kConnected = 2 };

enum class CallResult { Ok, Fail, InvalidArg };

constexpr long kAnalyzerRecordDataType = 8;

class CCommCtrlState {
public:
    long State() const { return m_state; }
    void SetState(long state) { m_state = state; }
    bool Connected() const { return m_state == kConnected; }

    // Refused while connecting or connected (the old address stays); a text
    // that is not "ddd.ddd.ddd.ddd" leaves no address defined.
    CallResult PutTesterAddress(const wchar_t* text);
    bool AddressDefined() const { return m_addressDefined; }
    std::uint32_t Address() const { return m_address; }
    // The text last accepted; HasAddressText false when none was.
    const std::wstring& AddressText() const { return m_addressText; }
    bool HasAddressText() const { return m_hasAddressText; }

    // Live mode is fixed once ActivateLiveMode has run.
    CallResult PutLiveMode(bool live);
    bool LiveMode() const { return m_liveMode; }
    bool Activated() const { return m_activated; }
    // The checks of ActivateLiveMode before it builds its windows.
    CallResult Activate();
    // OpenConnection needs an address.
    CallResult CanOpen() const { return m_addressDefined ? CallResult::Ok : CallResult::Fail; }

    bool ValidImage(bool screenWindowExists) const { return screenWindowExists && Connected(); }

    // Suspending stamps the capture time, resuming clears it; both need a
    // connected analyzer.
    CallResult Suspend(double now);
    CallResult Resume();
    void SetCaptureTime(double when) { m_captureTime = when; }
    double CaptureTime() const { return m_captureTime; }
    // The time the host is told: now while none is set. The record keeps
    // its own (0 while none is set), so what is saved is not a guess.
    double TimeStampForHost(double now) const { return m_captureTime != 0 ? m_captureTime : now; }

    static CallResult SetRecordDataType(long type) {
        return type == kAnalyzerRecordDataType ? CallResult::Ok : CallResult::InvalidArg;
    }

private:
    long m_state = kNotConnected;
    std::wstring m_addressText;
    bool m_hasAddressText = false;
    std::uint32_t m_address = 0;
    bool m_addressDefined = false;
    bool m_activated = false;
    bool m_liveMode = false;
    double m_captureTime = 0;
};

} // namespace kvanalyzer
