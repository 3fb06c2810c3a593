#include "kvui/COleDateTime.h"
#include "kvui/CTime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kMinDate = -657434.0;         // 1 January 100
constexpr double kMaxDate = 2958465.999994213; // 31 December 9999 23:59:59
constexpr long long kDaysTo1970 = 25569;       // 30 Dec 1899 .. 1 Jan 1970

// Proleptic Gregorian calendar <-> days since 1 January 1970.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

class Bstr {
public:
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(m_b); }
    BSTR* put() { return &m_b; }
    BSTR get() const { return m_b; }

private:
    BSTR m_b = nullptr;
};

} // namespace

COleDateTime::COleDateTime(const VARIANT& value) {
    VARIANT copy;
    ::VariantInit(&copy);
    if (SUCCEEDED(::VariantChangeType(&copy, const_cast<VARIANT*>(&value), 0, VT_DATE))) {
        m_dt = copy.date;
    } else {
        m_dt = 0;
        m_status = invalid;
    }
    ::VariantClear(&copy);
}

COleDateTime::COleDateTime(time_t value) {
    std::tm tm{};
    if (localtime_s(&tm, &value) != 0) {
        m_status = invalid;
        return;
    }
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime::COleDateTime(const FILETIME& ft) {
    SYSTEMTIME st;
    if (!::FileTimeToSystemTime(&ft, &st)) {
        m_status = invalid;
        return;
    }
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    double days = static_cast<double>(DaysFromCivil(year, month, day) + kDaysTo1970);
    double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
    m_dt = FromLinear(days + frac);
    m_status = valid;
    return 0;
}

double COleDateTime::Linear() const {
    double whole = std::trunc(m_dt);
    return whole + std::fabs(m_dt - whole);
}

DATE COleDateTime::FromLinear(double days) {
    if (days >= 0)
        return days;
    double whole = std::floor(days);
    double frac = days - whole;
    return frac == 0 ? whole : whole - frac;
}

bool COleDateTime::Split(Parts& p) const {
    if (m_status != valid || m_dt < kMinDate || m_dt > kMaxDate)
        return false;
    // Nearest whole second, as the value is shown.
    long long secs = static_cast<long long>(std::floor(Linear() * 86400.0 + 0.5));
    long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    long long ofDay = secs - days * 86400;
    long long unixDays = days - kDaysTo1970;
    CivilFromDays(unixDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(ofDay / 3600);
    p.minute = static_cast<int>(ofDay / 60 % 60);
    p.second = static_cast<int>(ofDay % 60);
    p.dayOfWeek = static_cast<int>(((unixDays % 7) + 11) % 7) + 1; // 1 Jan 1970: Thursday = 5
    p.dayOfYear = static_cast<int>(unixDays - DaysFromCivil(p.year, 1, 1)) + 1;
    return true;
}

int COleDateTime::GetYear() const {
    Parts p;
    return Split(p) ? p.year : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMonth() const {
    Parts p;
    return Split(p) ? p.month : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDay() const {
    Parts p;
    return Split(p) ? p.day : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetHour() const {
    Parts p;
    return Split(p) ? p.hour : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMinute() const {
    Parts p;
    return Split(p) ? p.minute : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetSecond() const {
    Parts p;
    return Split(p) ? p.second : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfWeek() const {
    Parts p;
    return Split(p) ? p.dayOfWeek : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfYear() const {
    Parts p;
    return Split(p) ? p.dayOfYear : AFX_OLE_DATETIME_ERROR;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    Parts p;
    if (!Split(p))
        return FALSE;
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDay = static_cast<WORD>(p.day);
    st.wDayOfWeek = static_cast<WORD>(p.dayOfWeek - 1);
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    return TRUE;
}

BOOL COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, LCID lcid) {
    CStringW wide(text ? text : _T(""));
    DATE parsed = 0;
    HRESULT hr = ::VarDateFromStr(const_cast<LPOLESTR>(wide.GetString()), lcid, flags, &parsed);
    if (FAILED(hr)) {
        m_dt = 0;
        m_status = invalid;
        return FALSE;
    }
    m_dt = parsed;
    m_status = valid;
    return TRUE;
}

CString COleDateTime::Format(DWORD flags, LCID lcid) const {
    if (m_status != valid)
        return CString();
    Bstr out;
    if (FAILED(::VarBstrFromDate(m_dt, lcid, flags, out.put())) || !out.get())
        return CString();
    return CString(out.get());
}

CString COleDateTime::Format(LPCTSTR format) const {
    Parts p;
    if (!Split(p))
        return CString();
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_wday = p.dayOfWeek - 1;
    tm.tm_yday = p.dayOfYear - 1;
    tm.tm_isdst = -1;
    return kvui::FormatTm(format, tm);
}

CString COleDateTime::Format(UINT formatId) const {
    CString fmt;
    fmt.LoadString(formatId);
    return Format(static_cast<LPCTSTR>(fmt));
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime r;
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
        r.m_status = invalid;
        return r;
    }
    r.m_dt = FromLinear(Linear() + span.m_span);
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
    return *this + COleDateTimeSpan(-span);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) {
    return *this = *this + span;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) {
    return *this = *this - span;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    COleDateTimeSpan r;
    if (m_status != valid || other.m_status != valid) {
        r.m_status = COleDateTimeSpan::invalid;
        return r;
    }
    r.m_span = Linear() - other.Linear();
    return r;
}

void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds) {
    m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    m_status = valid;
}

long long COleDateTimeSpan::TotalRoundedSeconds() const {
    return std::llround(m_span * 86400.0);
}

long COleDateTimeSpan::GetDays() const {
    return static_cast<long>(TotalRoundedSeconds() / 86400);
}
long COleDateTimeSpan::GetHours() const {
    return static_cast<long>(TotalRoundedSeconds() / 3600 % 24);
}
long COleDateTimeSpan::GetMinutes() const {
    return static_cast<long>(TotalRoundedSeconds() / 60 % 60);
}
long COleDateTimeSpan::GetSeconds() const {
    return static_cast<long>(TotalRoundedSeconds() % 60);
}

CString COleDateTimeSpan::Format(LPCTSTR format) const {
    CString out;
    if (m_status != valid || !format)
        return out;
    for (const TCHAR* p = format; *p; ++p) {
        if (*p != _T('%') || !p[1]) {
            out += *p;
            continue;
        }
        CString part;
        switch (*++p) {
        case _T('D'):
            part.Format(_T("%ld"), GetDays());
            break;
        case _T('H'):
            part.Format(_T("%02ld"), GetHours());
            break;
        case _T('M'):
            part.Format(_T("%02ld"), GetMinutes());
            break;
        case _T('S'):
            part.Format(_T("%02ld"), GetSeconds());
            break;
        default:
            part = *p;
            break;
        }
        out += part;
    }
    return out;
}
