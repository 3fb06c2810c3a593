// Automation dates (days since 30 Dec 1899, time as the fraction) with a
// status, parsed and formatted by oleaut32 in the user's locale, and spans.
#pragma once

#include "kvui/CString.h"

class COleDateTimeSpan;

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE value) : m_dt(value) {}
    COleDateTime(const VARIANT& value);
    COleDateTime(time_t value);
    COleDateTime(const SYSTEMTIME& value);
    COleDateTime(const FILETIME& value);
    COleDateTime(int year, int month, int day, int hour, int minute, int second) {
        SetDateTime(year, month, day, hour, minute, second);
    }

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // 0 on success; an impossible date or time makes the value invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) {
        return SetDateTime(1899, 12, 30, hour, minute, second);
    }

    // Parts of a valid value; -1 (AFX_OLE_DATETIME_ERROR) when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    int GetDayOfYear() const; // 1 = 1 January
    BOOL GetAsSystemTime(SYSTEMTIME& out) const;

    // VarDateFromStr; on failure the value is invalid and FALSE returned.
    BOOL ParseDateTime(LPCTSTR text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT);
    // VarBstrFromDate in the given locale (empty when not valid).
    CString Format(DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    // strftime codes ("%m/%d/%Y %H:%M:%S", "%B %d, %Y"); empty when not valid.
    CString Format(LPCTSTR format) const;
    CString Format(UINT formatId) const;

    COleDateTime& operator=(DATE value) {
        m_dt = value;
        m_status = valid;
        return *this;
    }
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& o) const {
        return m_status == o.m_status && m_dt == o.m_dt;
    }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const { return Linear() < o.Linear(); }
    bool operator>(const COleDateTime& o) const { return Linear() > o.Linear(); }
    bool operator<=(const COleDateTime& o) const { return Linear() <= o.Linear(); }
    bool operator>=(const COleDateTime& o) const { return Linear() >= o.Linear(); }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    struct Parts {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    bool Split(Parts& out) const;
    // DATE stores the time as an unsigned fraction even before 1899: this is
    // the value as a plain number of days, for arithmetic and ordering.
    double Linear() const;
    static DATE FromLinear(double days);
    friend class COleDateTimeSpan;
};

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds) {
        SetDateTimeSpan(days, hours, minutes, seconds);
    }
    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;
    operator double() const { return m_span; }

    // %D days, %H hours, %M minutes, %S seconds, %% percent.
    CString Format(LPCTSTR format) const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& o) const { return m_span + o.m_span; }
    COleDateTimeSpan operator-(const COleDateTimeSpan& o) const { return m_span - o.m_span; }
    COleDateTimeSpan operator-() const { return -m_span; }
    bool operator==(const COleDateTimeSpan& o) const { return m_span == o.m_span; }
    bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
    bool operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    long long TotalRoundedSeconds() const;
};

#define AFX_OLE_DATETIME_ERROR (-1)
