/*
 * Reads caret-separated history records and month/day/year dates. ReadRecord splits the text into
 * fields, lets the line code in f[3] choose the kind of line and copies the fields that kind uses;
 * the date stays text there. ReadMonthDayYear moves one position through its text with Number,
 * Take and SkipBlanks, checks the ranges and counts days to get an OLE date. Calls share no
 * changing state.
 */
#include "HistoryRecord.h"

namespace kvhistory {

namespace {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Reads up to nine digits at text[at]; false when there is none.
bool Number(std::string_view text, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    // Nine digits always fit an int; a tenth stays unread and makes the caller's next check fail.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
        value = value * 10 + (text[at++] - '0');
    return at > start;
}

bool Take(std::string_view text, std::size_t& at, char ch) {
    if (at < text.size() && text[at] == ch) {
        ++at;
        return true;
    }
    return false;
}

void SkipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
}

// Days from 1 March of year 0 in the proleptic Gregorian calendar.
long long CivilDays(int year, int month, int day) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // Gives the days before the month, with March as 0: April is (153 + 2) / 5 = 31, May (306 + 2)
    // / 5 = 61.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long long>(era) * 146097 + dayOfEra;
}

// The month indexes the table, so it must be 1 to 12 already.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Leading zeros and outer blanks are accepted, so " 01 " is code 1; the nine-digit limit keeps the
// sum within a long.
bool IsLineCode(std::string_view field, long& code) {
    const std::string text = Trim(field);
    if (text.empty() || text.size() > 9)
        return false;
    code = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        code = code * 10 + (ch - '0');
    }
    return code == 0 || code == 1 || code == 4 || code == 5 || code == 6;
}

} // namespace

// "a^b^" gives "a", "b" and sixteen empty fields.
RecordFields SplitRecord(std::string_view record) {
    RecordFields fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kFieldCount && start <= record.size(); ++i) {
        const std::size_t caret = record.find('^', start);
        if (caret == std::string_view::npos || i + 1 == kFieldCount) {
            for (char ch : record.substr(start))
                if (ch != '^')
                    fields[i] += ch;
            break;
        }
        fields[i] = std::string(record.substr(start, caret - start));
        start = caret + 1;
    }
    return fields;
}

DateForm ReadMonthDayYear(std::string_view text, double& date) {
    std::size_t at = 0;
    SkipBlanks(text, at);
    int month = 0, day = 0, year = 0;
    // Up to the second slash a mismatch means some other form of text; after it, every failure is
    // an invalid date.
    if (!Number(text, at, month) || !Take(text, at, '/') || !Number(text, at, day) ||
        !Take(text, at, '/'))
        return DateForm::Other;
    const std::size_t yearStart = at;
    if (!Number(text, at, year))
        return DateForm::Invalid;
    // The number of digits decides, not the value: "29" is 2029 and "30" is 1930, but "0099" stays
    // 99 and is refused below.
    if (at - yearStart <= 2)
        year += year < 30 ? 2000 : 1900;
    int hour = 0, minute = 0, second = 0;
    SkipBlanks(text, at);
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (!Number(text, at, hour) || !Take(text, at, ':') || !Number(text, at, minute))
            return DateForm::Invalid;
        if (Take(text, at, ':') && !Number(text, at, second))
            return DateForm::Invalid;
        SkipBlanks(text, at);
        if (at + 1 < text.size() && (text[at + 1] == 'M' || text[at + 1] == 'm') &&
            (text[at] == 'A' || text[at] == 'a' || text[at] == 'P' || text[at] == 'p')) {
            if (hour < 1 || hour > 12)
                return DateForm::Invalid;
            const bool pm = text[at] == 'P' || text[at] == 'p';
            // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
            hour = hour % 12 + (pm ? 12 : 0);
            at += 2;
            SkipBlanks(text, at);
        }
    }
    // The month is tested before DaysInMonth uses it as an index.
    if (at != text.size() || month < 1 || month > 12 || year < 100 || year > 9999 || day < 1 ||
        day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return DateForm::Invalid;
    // 30 December 1899 is day 0; 6:00 on the day before is -1 days and 0.25, giving -1.25.
    const long long days = CivilDays(year, month, day) - CivilDays(1899, 12, 30);
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the whole days count down while the time still counts up.
    date = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return DateForm::MonthDayYear;
}

bool ReadRecord(std::string_view record, HistoryRecord& out) {
    // Cleared first, so a refused record leaves line.type at -1.
    out = HistoryRecord();
    const RecordFields f = SplitRecord(record);
    long code = 0;
    if (!IsLineCode(f[3], code))
        return false;
    out.roNumber = Trim(f[0]);
    out.dateText = Trim(f[1]);
    out.odometer = Trim(f[2]);
    out.visitText = f[16];
    out.multiLineText = f[17];
    HistoryLine& line = out.line;
    line.text = f[4];
    switch (code) {
    case 0:
        line.type = kPart;
        line.brand = f[8];
        line.code = f[7];
        line.partNumber = f[5];
        line.quantity = f[6];
        break;
    case 1:
        line.type = kLabor;
        line.hours = f[9];
        // Empty fields leave no stray slash: "A", "" and "B" become "A/B".
        for (std::size_t i = 10; i < 16; ++i) {
            if (f[i].empty())
                continue;
            if (!line.technicians.empty())
                line.technicians += '/';
            line.technicians += f[i];
        }
        break;
    case 4:
        line.type = kOneLineOther;
        break;
    case 5:
        line.type = kNote;
        break;
    // Only code 6 gets here, as IsLineCode refused the rest.
    default:
        line.type = kOneLine;
        break;
    }
    return true;
}

} // namespace kvhistory
