#include "EvnFileBytes.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace evnbytes {

namespace {

const wchar_t* const kMonths[] = {L"January",   L"February", L"March",    L"April",
                                  L"May",       L"June",     L"July",     L"August",
                                  L"September", L"October",  L"November", L"December"};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

wchar_t LowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool ContainsNoCase(const char* bytes, std::size_t size, const char* what) {
    const std::size_t n = std::strlen(what);
    if (size < n)
        return false;
    for (std::size_t i = 0; i + n <= size; ++i) {
        std::size_t k = 0;
        while (k < n && LowerAscii(bytes[i + k]) == LowerAscii(what[k]))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool SameNoCase(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

bool IsEventFileTail(std::uint64_t fileSize, const char* tail, std::size_t tailSize) {
    return fileSize > kTrailerSize && tail && tailSize == kTrailerSize &&
           std::memcmp(tail, kTrailer, kTrailerSize) == 0;
}

StreamCheck CheckXmlStream(const char* bytes, std::size_t size) {
    if (size == 0)
        return StreamCheck::kEmpty;
    if (!bytes || size > kMaxStreamBytes)
        return StreamCheck::kRefused;
    // The streams are UTF-8 text; a NUL byte means another encoding, which
    // would slip past the checks below.
    if (std::memchr(bytes, '\0', size))
        return StreamCheck::kRefused;
    if (ContainsNoCase(bytes, size, "<!DOCTYPE") || ContainsNoCase(bytes, size, "<!ENTITY"))
        return StreamCheck::kRefused;
    return StreamCheck::kUsable;
}

std::size_t XmlBodyStart(const char* bytes, std::size_t size) {
    if (!bytes)
        return 0;
    std::size_t start = 0;
    if (size >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF)
        start = 3;
    if (size - start >= 5 && std::memcmp(bytes + start, "<?xml", 5) == 0) {
        const void* end = std::memchr(bytes + start, '>', size - start);
        if (end) {
            start = static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1;
            while (start < size && (bytes[start] == '\r' || bytes[start] == '\n'))
                ++start;
        }
    }
    return start;
}

int LeadingDecimal(const wchar_t* text) {
    if (!text)
        return 0;
    // Signed: -1 stays -1. The 32-bit range holds whatever wchar_t's long is.
    const long long value = std::wcstoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool ParseStoredTimestamp(const wchar_t* text, std::size_t length, StoredTime& time) {
    if (!text || length >= 40)
        return false;
    // A bounded, terminated copy: the text may hold a NUL of its own.
    wchar_t copy[40] = {};
    std::wmemcpy(copy, text, length);
    wchar_t month[16] = {};
    StoredTime t;
    wchar_t tail = 0;
    if (std::swscanf(copy, L"%15ls %d, %d %d:%d:%d%lc", month, &t.day, &t.year, &t.hour, &t.minute,
                     &t.second, &tail) != 6)
        return false;
    for (int m = 0; m < 12; ++m)
        if (SameNoCase(month, kMonths[m]))
            t.month = m + 1;
    // The calendar's bounds of the platform's dates: years 100 to 9999.
    if (t.month == 0 || t.year < 100 || t.year > 9999 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    time = t;
    return true;
}

} // namespace evnbytes
