// The engine analyzer's snapshot-list and tester-information replies: any
// bytes are read or refused, a refused list adds nothing, and what is kept
// holds only printable texts within their bound.
#include "core/AnalyzerRecords.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kvanalyzer;

namespace {
void checkText(const std::wstring& t) {
    if (t.size() > kMaxTextChars)
        std::abort();
    for (wchar_t c : t)
        if (c < 0x20 || c > 0x7E)
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SnapshotEntry> entries(1);
    const bool ok = ParseSnapshotList(data, size, 2, entries);
    if (!ok && entries.size() != 1)
        std::abort();
    if (entries.size() > 1 + kMaxSnapshotEntries)
        std::abort();
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const SnapshotEntry& e = entries[i];
        if (e.fileName.empty() || e.source != 2)
            std::abort();
        checkText(e.fileName);
        checkText(e.vehicle);
        checkText(e.notes);
        FormatAnalyzerDate(e.date);
    }
    TesterInfoRecord t;
    if (ParseTesterInfo(data, size, t)) {
        checkText(t.applicationName);
        checkText(t.bootName);
        if (FormatTesterId(t.testerId).size() != 12)
            std::abort();
        FormatAnalyzerDate(t.applicationDate);
    }
    return 0;
}
