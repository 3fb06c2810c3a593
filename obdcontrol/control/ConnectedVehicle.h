// What the control knows of the vehicle it talks to: the protocol the data
// server found (or a stored record holds), the VIN, and their texts for the
// status strip. Plain data without a window, testable alone.
#pragma once

#include "ProtocolHint.h"

#include "obdshared/CWString.h"

#include <cstdint>

namespace obdcontrol {

class CConnectedVehicle {
public:
    // The data server's protocol facts: a protocol outside 1-5 or an ECU id
    // type outside 1-3 is kept as 0 (unknown).
    void SetProtocol(std::int32_t protocol, std::int32_t ecuIdType, bool fastInit,
                     std::int32_t baudRate);
    // A stored record's facts as they were saved.
    void Restore(std::int32_t protocol, std::int32_t ecuIdType, bool fastInit,
                 std::int32_t baudRate, const CWString& vin);
    // Forgets the protocol and the VIN.
    void Clear();
    void SetVin(const CWString& vin) { m_vin = vin; }

    std::int32_t Protocol() const { return m_protocol; }
    std::int32_t EcuIdType() const { return m_ecuIdType; }
    std::int32_t BaudRate() const { return m_baudRate; }
    bool FastInit() const { return m_fastInit; }
    // The vehicle talks ISO 15765.
    bool IsCan() const { return m_isCan; }
    const CWString& Vin() const { return m_vin; }
    ProtocolHint Hint() const {
        return ProtocolHint{m_protocol, m_ecuIdType, m_baudRate, m_fastInit};
    }

    // "J1850 VPW", "ISO 15765 (CAN) 11-Bit 500K" and the like; "<unknown>"
    // for no protocol.
    CWString ProtocolText() const;
    // The VIN, or "<unknown>".
    CWString VinText() const;

private:
    std::int32_t m_protocol = 0, m_ecuIdType = 0, m_baudRate = 0;
    bool m_fastInit = false, m_isCan = false;
    CWString m_vin;
};

} // namespace obdcontrol
