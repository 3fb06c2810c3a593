// The analyzer's own description (tester id, software versions and dates)
// from its last tester-information reply.
#pragma once

#include "NamedMutex.h"
#include "core/AnalyzerRecords.h"

namespace kvanalyzer {

class CAnalyzerTesterInfo {
public:
    CAnalyzerTesterInfo();

    // Reply 67 from byte 4. A reply that cannot be read leaves the record as
    // it was and the store invalid.
    bool Parse(const std::uint8_t* data, std::size_t length);
    bool Get(TesterInfoRecord& target) const;
    void Clear();

private:
    NamedMutex m_mutex;
    bool m_valid = false;
    TesterInfoRecord m_record;
};

} // namespace kvanalyzer
