#include "AnalyzerTesterInfo.h"

#include "AnalyzerIds.h"

namespace kvanalyzer {

CAnalyzerTesterInfo::CAnalyzerTesterInfo() : m_mutex(kTesterInfoMutexName) {}

bool CAnalyzerTesterInfo::Parse(const std::uint8_t* data, std::size_t length) {
    MutexLock lock(m_mutex);
    m_valid = data && ParseTesterInfo(data, length, m_record);
    return m_valid;
}

bool CAnalyzerTesterInfo::Get(TesterInfoRecord& target) const {
    MutexLock lock(m_mutex);
    if (m_valid)
        target = m_record;
    return m_valid;
}

void CAnalyzerTesterInfo::Clear() {
    MutexLock lock(m_mutex);
    m_valid = false;
}

} // namespace kvanalyzer
