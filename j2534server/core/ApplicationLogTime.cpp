// The log's ties to Windows' local time: the default clock and the start line.
#include "ApplicationLog.h"

#include "ModuleText.h"
#include "StringIds.h"

#include <windows.h>

namespace qm8800 {

void ApplicationLog::SystemLocalTime(SYSTEMTIME* now) {
    GetLocalTime(now);
}

void ApplicationLog::LogStart() {
    if (!m_enabled)
        return;
    try {
        SYSTEMTIME now{};
        m_local_time(&now);
        Add(kText, FormatStartLine(now));
    } catch (...) {
    }
}

std::wstring ApplicationLog::FormatStartLine(const SYSTEMTIME& now) {
    // A proper 12-hour clock: 0 is 12 AM, 12 is 12 PM.
    const int hour24 = now.wHour % 24;
    const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    const wchar_t* half = hour24 < 12 ? L"AM" : L"PM";
    return FormatText(IDS_LOG_START, int(now.wMonth), int(now.wDay), int(now.wYear), hour12,
                      int(now.wMinute), int(now.wSecond), half);
}

} // namespace qm8800
