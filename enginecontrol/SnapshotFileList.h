// The snapshot files of both memory sources as the analyzer listed them,
// filled by the reply handler and copied out by the control.
#pragma once

#include "NamedMutex.h"
#include "core/AnalyzerRecords.h"

#include <vector>

namespace kvanalyzer {

class CSnapshotFileList {
public:
    CSnapshotFileList();

    // Reply 69 for the current source: source 1 starts a new list, source 2
    // adds to it. A reply that cannot be read empties the list.
    bool ParseFileList(const std::uint8_t* reply, std::size_t length);
    bool GetList(std::vector<SnapshotEntry>& target) const;
    void Clear();

    void SetCurrentSource(std::int32_t source);
    std::int32_t CurrentSource() const;

private:
    NamedMutex m_mutex;
    std::int32_t m_currentSource = 1;
    bool m_valid = false;
    std::vector<SnapshotEntry> m_entries;
};

} // namespace kvanalyzer
