#include "SnapshotFileList.h"

#include "AnalyzerIds.h"

namespace kvanalyzer {

CSnapshotFileList::CSnapshotFileList() : m_mutex(kSnapshotListMutexName) {}

bool CSnapshotFileList::ParseFileList(const std::uint8_t* reply, std::size_t length) {
    MutexLock lock(m_mutex);
    if (m_currentSource == static_cast<std::int32_t>(SnapshotSource::Internal))
        m_entries.clear();
    const bool ok = reply && ParseSnapshotList(reply, length, m_currentSource, m_entries);
    if (!ok)
        m_entries.clear();
    m_valid = ok;
    return ok;
}

bool CSnapshotFileList::GetList(std::vector<SnapshotEntry>& target) const {
    MutexLock lock(m_mutex);
    target.clear();
    if (m_valid)
        target = m_entries;
    return m_valid;
}

void CSnapshotFileList::Clear() {
    MutexLock lock(m_mutex);
    m_valid = false;
    m_entries.clear();
}

void CSnapshotFileList::SetCurrentSource(std::int32_t source) {
    MutexLock lock(m_mutex);
    m_currentSource = source;
}

std::int32_t CSnapshotFileList::CurrentSource() const {
    MutexLock lock(m_mutex);
    return m_currentSource;
}

} // namespace kvanalyzer
