// The recent vehicles the host hands the control, newest last.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "obdshared/CWString.h"

struct CVehicleHistoryEntry {
    CWString vin;
    CWString vehicleDescription;
    CWString customerDescription;
    std::int32_t protocol = 0;
    std::int32_t ecuIdType = 0;
    std::int32_t baudRate = 0;
    std::int16_t fastInit = 0;
    DATE timeStamp = 0;
};

class CVehicleHistoryList {
public:
    static constexpr std::size_t kCapacity = 10;
    // FALSE (and the list unchanged) when it already holds kCapacity entries.
    bool Add(CVehicleHistoryEntry entry) {
        if (entries_.size() >= kCapacity)
            return false;
        entries_.push_back(std::move(entry));
        return true;
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    const CVehicleHistoryEntry* At(std::size_t i) const {
        return i < entries_.size() ? &entries_[i] : nullptr;
    }

private:
    std::vector<CVehicleHistoryEntry> entries_;
};
