#include "kvui/CTime.h"

#include <vector>
#include <wchar.h>

CString kvui::FormatTm(LPCTSTR format, const std::tm& tm) {
    if (!format || !*format)
        return CString();
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::vector<TCHAR> buf(size);
        size_t n = _tcsftime(buf.data(), buf.size(), format, &tm);
        if (n > 0 || size >= 65536)
            return CString(buf.data(), static_cast<int>(n));
    }
    return CString();
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int isDst) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = isDst;
    time_t t = std::mktime(&tm);
    m_time = t == static_cast<time_t>(-1) ? 0 : t;
}

CTime::CTime(const SYSTEMTIME& st, int isDst)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, isDst) {}

CTime::CTime(const FILETIME& ft, int isDst) {
    FILETIME local;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st))
        return;
    *this = CTime(st, isDst);
}

CTime CTime::GetCurrentTime() {
    return CTime(std::time(nullptr));
}

std::tm CTime::Local() const {
    std::tm tm{};
    time_t t = m_time;
    localtime_s(&tm, &t);
    return tm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    std::tm tm = Local();
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    return TRUE;
}

CString CTime::Format(LPCTSTR format) const {
    return kvui::FormatTm(format, Local());
}

CString CTime::FormatGmt(LPCTSTR format) const {
    std::tm tm{};
    time_t t = m_time;
    gmtime_s(&tm, &t);
    return kvui::FormatTm(format, tm);
}
