// The vehicles the control remembers for connecting again: the recent
// vehicles the host hands it (at most ten) and the protocol of the most
// recent vehicle, which the host sets or a connection leaves behind. Plain
// data without a window, so the connection's choices can be tested alone.
#pragma once

#include "ProtocolHint.h"

#include "obdsnaplists/VehicleHistoryList.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace obdcontrol {

class CRecentVehicles {
public:
    static constexpr long kMaxItems = 10;

    // Forgets the history and the most recent vehicle.
    void Clear();
    void Add(std::unique_ptr<CVehicleHistoryItem> item);
    // Null for an index outside the history.
    const CVehicleHistoryItem* Item(int index) const { return m_history.GetItem(index); }

    // The host's most recent vehicle counts as known from here on, even while
    // its protocol is still to be checked (the menu shown meanwhile offers it).
    void MarkMostRecentKnown() { m_known = true; }
    // The host's most recent vehicle: protocol 1-5 and ECU id type 1-3, else
    // E_INVALIDARG and no longer known (the fast-init flag is kept either way,
    // the protocol when only the id type is wrong).
    HRESULT SetMostRecent(std::int32_t protocol, std::int32_t ecuIdType, std::int32_t baudRate,
                          bool fastInit);
    // The vehicle just connected becomes the most recent one.
    void Remember(const ProtocolHint& connected);
    bool MostRecentKnown() const { return m_known; }
    const ProtocolHint& MostRecent() const { return m_recent; }

    // The recent-vehicles menu: "Most Recent Vehicle" (enabled when its
    // protocol is known), then the history's items.
    void AppendMenuWithMostRecent(HMENU menu) const;
    // The history's items alone (ids from 219, the index as item data).
    void AppendHistoryItems(HMENU menu) const;

private:
    CVehicleHistoryList m_history;
    bool m_known = false;
    ProtocolHint m_recent;
};

} // namespace obdcontrol
