#include "TraceLine.h"

#include <cstdarg>
#include <cwchar>

namespace adhoc {

void TraceLine(const wchar_t* level, const wchar_t* format, ...) {
    wchar_t message[kTraceMaxChars + 1];
    va_list args;
    va_start(args, format);
    // vswprintf fails on an over-long message instead of cutting it; the
    // part that fitted is kept.
    if (vswprintf(message, kTraceMaxChars + 1, format, args) < 0)
        message[kTraceMaxChars] = L'\0';
    va_end(args);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t line[kTraceMaxChars + 1];
    if (swprintf(line, kTraceMaxChars + 1, L"%ls[%04u-%02u-%02u %02u:%02u:%02u] %ls\n", level,
                 now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, message) < 0)
        line[kTraceMaxChars] = L'\0';
    OutputDebugStringW(line);
}

} // namespace adhoc
