/*
 * Keeps the protocol facts and VIN and builds their display texts. Facts come in through
 * SetProtocol, which filters them, or Restore, which does not; both derive the CAN flag from the
 * stored protocol, so it must change along with it.
 */
#include "ConnectedVehicle.h"

#include "ObdControlIds.h"

namespace obdcontrol {

void CConnectedVehicle::SetProtocol(std::int32_t protocol, std::int32_t ecuIdType, bool fastInit,
                                    std::int32_t baudRate) {
    m_fastInit = fastInit;
    m_baudRate = baudRate;
    m_protocol = (protocol >= 1 && protocol <= 5) ? protocol : 0;
    m_ecuIdType = (ecuIdType >= 1 && ecuIdType <= 3) ? ecuIdType : 0;
    m_isCan = m_protocol == 5;
}

// Values are not range-checked here: a saved protocol of 9 stays 9, and ProtocolText then falls to
// its default text.
void CConnectedVehicle::Restore(std::int32_t protocol, std::int32_t ecuIdType, bool fastInit,
                                std::int32_t baudRate, const CWString& vin) {
    m_protocol = protocol;
    m_ecuIdType = ecuIdType;
    m_fastInit = fastInit;
    m_baudRate = baudRate;
    m_isCan = m_protocol == 5;
    m_vin = vin;
}

void CConnectedVehicle::Clear() {
    m_vin.clear();
    m_protocol = m_ecuIdType = m_baudRate = 0;
    m_fastInit = m_isCan = false;
}

CWString CConnectedVehicle::ProtocolText() const {
    CWString text;
    switch (m_protocol) {
    case 1:
        return CWString(L"J1850 VPW");
    case 2:
        return CWString(L"J1850 PWM");
    case 3:
        return CWString(L"ISO 9141");
    case 4:
        text = L"ISO 14230";
        if (m_fastInit)
            text = text + L" " + CWString(IDS_FAST_INIT);
        return text;
    case 5:
        text = L"ISO 15765 (CAN)";
        if (m_ecuIdType == 2)
            text = text + L" 11-Bit";
        else if (m_ecuIdType == 3)
            text = text + L" 29-Bit";
        if (m_baudRate > 0) {
            CWString rate;
            // Rates below 100000 are shown in full, so 83333 stays "83333"; from there on they are
            // cut to whole thousands, so 500000 becomes "500K".
            if (m_baudRate < 100000)
                rate.Format(L"%d", m_baudRate);
            else
                rate.Format(L"%dK", m_baudRate / 1000);
            text = text + L" " + rate;
        }
        return text;
    default:
        return CWString(L"<unknown>");
    }
}

CWString CConnectedVehicle::VinText() const {
    return m_vin.empty() ? CWString(L"<unknown>") : m_vin;
}

} // namespace obdcontrol
