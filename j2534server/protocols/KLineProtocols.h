#pragma once
// The K-line protocols: ISO 9141-2 and ISO 14230-4 (KWP2000).
#include "ObdProtocol.h"

namespace qm8800 {

class Iso9141Protocol : public ObdProtocol {
public:
    Iso9141Protocol(ProtocolHost& host, unsigned long baud_rate)
        : ObdProtocol(host, baud_rate, 51) {}
    void FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const override;
    unsigned long GetJ2534ProtocolId() const override { return ISO9141; }
    unsigned GetRequestSpacing() const override { return 60; }
    int GetProtocolKind() const override { return 3; }
    std::wstring GetName() const override { return L"ISO 9141"; }
    long InitializeChannel() override;
};

class Iso14230Protocol : public ObdProtocol {
public:
    Iso14230Protocol(ProtocolHost& host, unsigned long baud_rate, int options)
        : ObdProtocol(host, baud_rate, 51), m_fast_init((options & 1) != 0) {}
    void FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const override;
    unsigned long GetJ2534ProtocolId() const override { return ISO14230; }
    unsigned GetRequestSpacing() const override { return 60; }
    int GetProtocolKind() const override { return 4; }
    bool IsFastInit() const override { return m_fast_init; }
    std::wstring GetName() const override {
        return m_fast_init ? L"ISO 14230 Fast Init" : L"ISO 14230 5-Baud Init";
    }
    long InitializeChannel() override;

private:
    bool m_fast_init;
};

} // namespace qm8800
