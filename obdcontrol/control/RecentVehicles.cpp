#include "RecentVehicles.h"

#include <utility>

namespace obdcontrol {

void CRecentVehicles::Clear() {
    m_known = false;
    m_history.Clear();
}

void CRecentVehicles::Add(std::unique_ptr<CVehicleHistoryItem> item) {
    m_history.Add(std::move(item));
}

HRESULT CRecentVehicles::SetMostRecent(std::int32_t protocol, std::int32_t ecuIdType,
                                       std::int32_t baudRate, bool fastInit) {
    m_known = true;
    m_recent.fastInit = fastInit;
    if (protocol < 1 || protocol > 5) {
        m_known = false;
        return E_INVALIDARG;
    }
    m_recent.protocol = protocol;
    if (ecuIdType < 1 || ecuIdType > 3) {
        m_known = false;
        return E_INVALIDARG;
    }
    m_recent.ecuIdType = ecuIdType;
    m_recent.baudRate = baudRate;
    return S_OK;
}

void CRecentVehicles::Remember(const ProtocolHint& connected) {
    m_recent = connected;
    m_known = true;
}

void CRecentVehicles::AppendMenuWithMostRecent(HMENU menu) const {
    m_history.AppendMenuItems(TRUE, m_known, &menu);
}

void CRecentVehicles::AppendHistoryItems(HMENU menu) const {
    m_history.AppendMenuItems(FALSE, FALSE, &menu);
}

} // namespace obdcontrol
