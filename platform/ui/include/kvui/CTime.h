// Calendar time as seconds since 1970 (UTC), shown in local time.
#pragma once

#include "kvui/CString.h"

#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
    LONG GetDays() const { return static_cast<LONG>(m_span / 86400); }
    LONG GetTotalHours() const { return static_cast<LONG>(m_span / 3600); }
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    LONG GetTotalMinutes() const { return static_cast<LONG>(m_span / 60); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    time_t GetTotalSeconds() const { return m_span; }
    int GetSeconds() const { return static_cast<int>(m_span - GetTotalMinutes() * 60); }
    bool operator==(const CTimeSpan& o) const { return m_span == o.m_span; }
    bool operator<(const CTimeSpan& o) const { return m_span < o.m_span; }
    CTimeSpan operator+(const CTimeSpan& o) const { return m_span + o.m_span; }
    CTimeSpan operator-(const CTimeSpan& o) const { return m_span - o.m_span; }

private:
    time_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(time_t value) : m_time(value) {}
    // Local time; isDst -1 lets the runtime decide.
    CTime(int year, int month, int day, int hour, int minute, int second, int isDst = -1);
    CTime(const SYSTEMTIME& value, int isDst = -1);
    CTime(const FILETIME& value, int isDst = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    int GetDayOfWeek() const { return Local().tm_wday + 1; }
    BOOL GetAsSystemTime(SYSTEMTIME& out) const;

    // strftime codes in local time / UTC.
    CString Format(LPCTSTR format) const;
    CString FormatGmt(LPCTSTR format) const;

    CTimeSpan operator-(const CTime& o) const { return m_time - o.m_time; }
    CTime operator+(const CTimeSpan& s) const { return m_time + s.GetTotalSeconds(); }
    CTime operator-(const CTimeSpan& s) const { return m_time - s.GetTotalSeconds(); }
    CTime& operator+=(const CTimeSpan& s) {
        m_time += s.GetTotalSeconds();
        return *this;
    }
    bool operator==(const CTime& o) const { return m_time == o.m_time; }
    bool operator!=(const CTime& o) const { return m_time != o.m_time; }
    bool operator<(const CTime& o) const { return m_time < o.m_time; }
    bool operator>(const CTime& o) const { return m_time > o.m_time; }
    bool operator<=(const CTime& o) const { return m_time <= o.m_time; }
    bool operator>=(const CTime& o) const { return m_time >= o.m_time; }

private:
    std::tm Local() const;
    time_t m_time = 0;
};

namespace kvui {
// strftime into a CString (narrow or wide by TCHAR).
CString FormatTm(LPCTSTR format, const std::tm& tm);
} // namespace kvui
