// The record header's value texts of "StorageHeader": the leading decimal
// number of "RecordDataType" and "RecordChecked" and the stored form of
// "Timestamp". The input is the text (one character per byte pair); a time
// stamp read is a date and time of the calendar, and nothing is read past the
// text's length.
#include "EvnFileBytes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<wchar_t> text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    // Exactly as long as the text: a read past it is seen.
    std::vector<wchar_t> terminated(text);
    terminated.push_back(L'\0');
    (void)evnbytes::LeadingDecimal(terminated.data());

    evnbytes::StoredTime time;
    if (evnbytes::ParseStoredTimestamp(text.empty() ? nullptr : text.data(), text.size(), time)) {
        if (text.size() >= 40 || time.month < 1 || time.month > 12 || time.day < 1 ||
            time.day > 31 || time.year < 100 || time.year > 9999 || time.hour < 0 ||
            time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
            time.second > 59)
            std::abort();
    }
    return 0;
}
