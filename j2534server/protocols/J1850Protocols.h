#pragma once
// The J1850 protocols: VPW (10.4 kbit/s) and PWM (41.6 kbit/s).
#include "ObdProtocol.h"

namespace qm8800 {

class J1850Protocol : public ObdProtocol {
public:
    J1850Protocol(ProtocolHost& host, unsigned long baud_rate)
        : ObdProtocol(host, baud_rate, 100) {}
    unsigned GetRequestSpacing() const override { return 0; }
};

class J1850VpwProtocol : public J1850Protocol {
public:
    using J1850Protocol::J1850Protocol;
    void FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const override;
    unsigned long GetJ2534ProtocolId() const override { return J1850VPW; }
    int GetProtocolKind() const override { return 1; }
    std::wstring GetName() const override { return L"J1850 VPW"; }
    long InitializeChannel() override { return StartSharedPassFilter(); }
};

class J1850PwmProtocol : public J1850Protocol {
public:
    using J1850Protocol::J1850Protocol;
    void FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const override;
    unsigned long GetJ2534ProtocolId() const override { return J1850PWM; }
    int GetProtocolKind() const override { return 2; }
    std::wstring GetName() const override { return L"J1850 PWM"; }
    long InitializeChannel() override;
};

} // namespace qm8800
