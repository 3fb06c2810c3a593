/*
 * Keeps the view state and trigger settings of up to kCapacity snaplists, found by id. Store
 * stamps the entry with a rising number, and Lookup copies the stored values out without touching
 * that number.
 */
#include "obdsnaplists/DataSetCache.h"

#include <algorithm>

namespace obdcontrol {

CDataSetCache::Entry* CDataSetCache::Find(std::int32_t snaplistId) const {
    for (const auto& entry : m_entries)
        if (entry->snaplistId == snaplistId)
            return entry.get();
    return nullptr;
}

bool CDataSetCache::Lookup(std::int32_t snaplistId, CViewState& viewState,
                           CTriggerSettings& trigger) const {
    const Entry* entry = Find(snaplistId);
    if (!entry)
        return false;
    viewState = entry->viewState;
    trigger = entry->trigger;
    return true;
}

void CDataSetCache::Store(std::int32_t snaplistId, const CViewState& viewState,
                          const CTriggerSettings& trigger) {
    ++m_runningNumber;
    Entry* entry = Find(snaplistId);
    if (!entry) {
        // The entry stored longest ago makes room, however often it was looked up. With stamps 4,
        // 9 and 6 in a full cache, 4 goes; storing an id again renews its stamp.
        if (m_entries.size() >= kCapacity) {
            auto oldest = std::min_element(
                m_entries.begin(), m_entries.end(),
                [](const auto& a, const auto& b) { return a->number < b->number; });
            m_entries.erase(oldest);
        }
        m_entries.push_back(std::make_unique<Entry>());
        entry = m_entries.back().get();
        entry->snaplistId = snaplistId;
    }
    entry->number = m_runningNumber;
    entry->viewState = viewState;
    entry->trigger = trigger;
}

} // namespace obdcontrol
