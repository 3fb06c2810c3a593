// The recent vehicles the host hands the control (AddVehicleHistory), at
// most ten in the order added, and their items in the recent-vehicles menu.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "obdshared/CWString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace obdcontrol {

struct CVehicleHistoryItem {
    CWString vin;
    CWString vehicleDescription;
    CWString customerDescription;
    std::int32_t protocol = 0;
    std::int32_t ecuIdType = 0;
    std::int32_t baudRate = 0;
    std::int32_t fastInit = 0;
    // Not above 0.01: no time stamp.
    DATE timeStamp = 0;
};

class CVehicleHistoryList {
public:
    static constexpr std::size_t kCapacity = 10;

    // Takes the entry unless the list is full; a refused entry is discarded.
    void Add(std::unique_ptr<CVehicleHistoryItem> item);
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Null for an index outside the list.
    CVehicleHistoryItem* GetItem(int index) const;
    CVehicleHistoryItem* GetFirst();
    CVehicleHistoryItem* GetNext();

    // The menu's "Most Recent Vehicle" header (32809, grayed unless
    // enabled) when asked for, then one item per entry with a text, ids from
    // 219, the entry's index as item data.
    void AppendMenuItems(BOOL addHeader, BOOL enableHeader, HMENU* menu) const;
    // The menu text of entry k (empty: the entry gets no item).
    CWString MenuText(int index) const;

private:
    std::vector<std::unique_ptr<CVehicleHistoryItem>> m_items;
    std::size_t m_cursor = 0;
};

} // namespace obdcontrol
