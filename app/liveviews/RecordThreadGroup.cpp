/*
 * Keeps record ids in a deque from oldest to latest use, so that adding one past the limit gives
 * back the oldest for the caller to close.
 */
#include "RecordThreadGroup.h"

#include <algorithm>

std::vector<int> CRecordThreadGroup::Add(int recordId) {
    // Taking out an earlier entry first keeps an id from standing twice.
    Remove(recordId);
    m_records.push_back(recordId);
    std::vector<int> evicted;
    while (m_records.size() > m_limit) {
        evicted.push_back(m_records.front());
        m_records.pop_front();
    }
    return evicted;
}

void CRecordThreadGroup::Touch(int recordId) {
    if (Remove(recordId))
        m_records.push_back(recordId);
}

bool CRecordThreadGroup::Contains(int recordId) const {
    return std::find(m_records.begin(), m_records.end(), recordId) != m_records.end();
}

bool CRecordThreadGroup::Remove(int recordId) {
    auto it = std::find(m_records.begin(), m_records.end(), recordId);
    if (it == m_records.end())
        return false;
    m_records.erase(it);
    return true;
}
