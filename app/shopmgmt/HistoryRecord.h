// The partners' vehicle-history records: one line of an earlier visit as a
// text of "^"-separated fields. Plain C++ without window or COM code, so the
// record reading also builds natively for fuzzing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kvhistory {

// Kinds of history lines; each has its picture on the history page.
enum LineKind : long {
    kVisitText = 0,
    kLabor = 1,
    kMultiLineVisitText = 2,
    kPart = 3,
    kNote = 4,
    kOneLine = 5,
    kOneLineOther = 6,
};

inline constexpr std::size_t kFieldCount = 18;
using RecordFields = std::array<std::string, kFieldCount>;

// Each field runs up to the next "^"; the last one is the rest of the record
// without its carets (a partner ends every field with one). Fields the
// record lacks are empty.
RecordFields SplitRecord(std::string_view record);

enum class DateForm {
    MonthDayYear, // read
    Invalid,      // numbers in the month/day/year form that make no date
    Other,        // another kind of text: the caller may read it otherwise
};

// "month/day/year[ hour:minute[:second][ AM|PM]]", the form the partners
// write whatever the user's locale, as an OLE date (days since 30 December
// 1899, the time as the fraction). Two-digit years fall in 1930 to 2029.
DateForm ReadMonthDayYear(std::string_view text, double& date);

// The line one record adds to its visit.
struct HistoryLine {
    long type = -1;
    std::string text;
    std::string hours, technicians;                // labor
    std::string brand, code, partNumber, quantity; // part
};

struct HistoryRecord {
    std::string roNumber, dateText, odometer; // the visit's keys, blanks trimmed
    std::string visitText;                    // field 17, kept once per visit
    std::string multiLineText;                // field 18
    HistoryLine line;
};

// FALSE when the record's line code is not one of 0, 1, 4, 5 and 6 (an
// empty code included): such a record adds nothing.
bool ReadRecord(std::string_view record, HistoryRecord& out);

} // namespace kvhistory
