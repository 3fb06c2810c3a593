// The partners' vehicle-history records through the record reader and the
// month/day/year date reading: nothing is read past the record, every field
// is a piece of it, and a date that reads lies in the OLE date range.
#include "HistoryRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the input leaves the allocation.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view record(bytes);

    const kvhistory::RecordFields fields = kvhistory::SplitRecord(record);
    std::size_t carets = 0;
    for (char ch : record)
        carets += ch == '^';
    std::size_t total = 0;
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        if (fields[i].find('^') != std::string::npos)
            std::abort();
        total += fields[i].size();
    }
    total += fields.back().size();
    if (total > size - carets)
        std::abort();

    kvhistory::HistoryRecord read;
    if (kvhistory::ReadRecord(record, read)) {
        const long type = read.line.type;
        if (type != kvhistory::kPart && type != kvhistory::kLabor && type != kvhistory::kNote &&
            type != kvhistory::kOneLine && type != kvhistory::kOneLineOther)
            std::abort();
        if (read.line.technicians.size() > size || read.multiLineText != fields[17])
            std::abort();
    }

    double date = 0;
    if (kvhistory::ReadMonthDayYear(record, date) == kvhistory::DateForm::MonthDayYear &&
        (date < -657435.0 || date > 2958466.0))
        std::abort();
    if (kvhistory::ReadMonthDayYear(fields[1], date) == kvhistory::DateForm::MonthDayYear &&
        (date < -657435.0 || date > 2958466.0))
        std::abort();
    return 0;
}
