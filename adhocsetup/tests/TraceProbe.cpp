// Writes a known sequence of trace lines, for the test that runs it under
// its own debugger.
#include "TraceLine.h"

#include <string>

int wmain() {
    adhoc::TraceLine(adhoc::kTraceDebug, L"first %d", 1);
    adhoc::TraceLine(adhoc::kTraceError, L"second %ls", L"two");
    adhoc::TraceLine(adhoc::kTraceInfo, L"%ls", std::wstring(2000, L'x').c_str());
    adhoc::TraceLine(adhoc::kTraceWarning, L"last");
    return 0;
}
