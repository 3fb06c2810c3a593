#pragma once
// ISO 15765-4 (OBD on CAN), 11-bit or 29-bit identifiers.
#include "ObdProtocol.h"

#include <vector>

namespace qm8800 {

class Iso15765Protocol : public ObdProtocol {
public:
    static constexpr int kOption29Bit = 2;

    Iso15765Protocol(ProtocolHost& host, unsigned long baud_rate, int flags)
        : ObdProtocol(host, baud_rate, 50), m_is_29bit((flags & kOption29Bit) != 0) {}

    void FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const override;
    unsigned long GetConnectFlags() const override { return m_is_29bit ? CAN_29BIT_ID : 0; }
    int GetEcuIdType() const override { return m_is_29bit ? 3 : 2; }
    unsigned long GetJ2534ProtocolId() const override { return ISO15765; }
    unsigned GetRequestSpacing() const override { return 30; }
    int GetProtocolKind() const override { return 5; }
    std::wstring GetName() const override {
        return m_is_29bit ? L"ISO 15765 (CAN) 29-Bit" : L"ISO 15765 (CAN) 11-Bit";
    }
    bool IsCan() const override { return true; }
    EnumResult ProcessMessage(const PASSTHRU_MSG& message, J1979Response* response,
                              bool* got) override;
    void StartResponsePeriod(std::uint8_t mode) override;
    // On a raw CAN channel (29-bit): which ECUs answer a functional request.
    long ProbeEcus() override;
    long InitializeChannel() override;

    const std::vector<std::uint8_t>& ProbedAddresses() const { return m_addresses; }

private:
    long ProbeOnChannel();
    EnumResult OnNegativeResponse(std::uint32_t ecu, std::uint8_t code, bool* got);
    void OnPositiveResponse(std::uint32_t ecu);
    // A message from an ECU with a first frame outstanding ends the longer wait
    // of that message, whichever request it answers.
    void EndMultiFrame(std::uint32_t ecu);

    bool m_is_29bit;
    std::vector<std::uint8_t> m_addresses;
    std::map<std::uint32_t, unsigned> m_first_frames; // per ECU, since the request
};

} // namespace qm8800
