#include "obdsnaplists/DataSetCache.h"

#include <algorithm>

namespace obdcontrol {

CDataSetCache::Entry* CDataSetCache::Find(std::int32_t snaplistId) const {
    for (const auto& entry : entries_)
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
    ++runningNumber_;
    Entry* entry = Find(snaplistId);
    if (!entry) {
        if (entries_.size() >= kCapacity) {
            auto oldest = std::min_element(
                entries_.begin(), entries_.end(),
                [](const auto& a, const auto& b) { return a->number < b->number; });
            entries_.erase(oldest);
        }
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->snaplistId = snaplistId;
    }
    entry->number = runningNumber_;
    entry->viewState = viewState;
    entry->trigger = trigger;
}

} // namespace obdcontrol
