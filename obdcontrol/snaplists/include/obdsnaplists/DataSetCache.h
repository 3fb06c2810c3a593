// The view state and trigger settings of the last snaplists run, by snaplist
// id, so that running a snaplist again starts as the user left it. Holds at
// most ten entries; a new id pushes out the one stored longest ago (a
// lookup does not count).
#pragma once

#include "obdcore/TriggerSettings.h"
#include "obdcore/ViewSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace obdcontrol {

class CDataSetCache {
public:
    static constexpr std::size_t kCapacity = 10;

    // Copies of the stored values for the id; false (outputs untouched) when
    // the id has no entry.
    bool Lookup(std::int32_t snaplistId, CViewState& viewState, CTriggerSettings& trigger) const;
    void Store(std::int32_t snaplistId, const CViewState& viewState,
               const CTriggerSettings& trigger);
    std::size_t Count() const { return m_entries.size(); }
    // Forgets every entry and starts the stamps again.
    void Clear() {
        m_entries.clear();
        m_runningNumber = 0;
    }

private:
    struct Entry {
        std::int32_t snaplistId = 0;
        std::uint32_t number = 0;
        CViewState viewState;
        CTriggerSettings trigger;
    };
    Entry* Find(std::int32_t snaplistId) const;

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint32_t m_runningNumber = 0;
};

} // namespace obdcontrol
