// The fields of the analyzer's snapshot-list and tester-information replies
// (texts up to a NUL, 7-byte dates) and the records made of them. Plain C++
// over byte spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvanalyzer {

constexpr std::size_t kMaxTextChars = 1023;
constexpr unsigned kMaxSnapshotEntries = 1054;

enum class SnapshotSource : std::int32_t { Internal = 1, Card = 2 };

// A calendar time as the analyzer sends it; month 0-11, years since 1900.
struct AnalyzerDate {
    bool dateValid = false;
    bool timeValid = false;
    int second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
    int daylight = -1;
};

struct SnapshotEntry {
    AnalyzerDate date;
    std::wstring fileName;
    std::wstring vehicle;
    std::wstring third; // kept, not shown
    std::wstring notes;
    std::int32_t selected = 0;
    std::int32_t source = 1;
    std::int32_t kind = 1;
};

struct TesterInfoRecord {
    std::uint8_t testerId[6] = {};
    std::wstring applicationName;
    std::wstring applicationVersion;
    AnalyzerDate applicationDate;
    std::wstring bootVersion;
    AnalyzerDate bootDate;
    std::wstring bootName;
    std::wstring dvomVersion;
    AnalyzerDate dvomDate;
};

// Reads fields from a reply, each counting against the bytes left.
class FieldReader {
public:
    FieldReader(const std::uint8_t* data, std::size_t length) : m_data(data), m_left(length) {}
    bool Byte(std::uint8_t& out);
    bool Bytes(std::uint8_t* out, std::size_t n);
    bool Text(std::wstring& out);
    bool Date(AnalyzerDate& out);
    std::size_t Left() const { return m_left; }

private:
    const std::uint8_t* m_data;
    std::size_t m_left;
};

// "%d %b %Y %H:%M:%S" (or without the time) with English month names; empty
// without a valid date.
std::wstring FormatAnalyzerDate(const AnalyzerDate& d);
// Entries without a valid date first, then by date, then those without a
// valid time, then by time. Negative, 0 or positive.
int CompareAnalyzerDates(const AnalyzerDate& a, const AnalyzerDate& b);
// The tester id as six "%2.2X" groups.
std::wstring FormatTesterId(const std::uint8_t (&id)[6]);

// Reply 69 (the whole reply, id and status included): appends its files,
// marked with source, to entries. False when the reply cannot be read.
bool ParseSnapshotList(const std::uint8_t* reply, std::size_t length, std::int32_t source,
                       std::vector<SnapshotEntry>& entries);
// Reply 67 from byte 4.
bool ParseTesterInfo(const std::uint8_t* data, std::size_t length, TesterInfoRecord& out);

} // namespace kvanalyzer
