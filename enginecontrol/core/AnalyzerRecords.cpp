/*
 * Parses the analyzer's replies into records and formats or orders their fields. FieldReader walks
 * a borrowed byte span, and its reads move forward only when they succeed, so a short reply shows
 * up as a false return instead of a read past the end. The two parsers chain these reads in the
 * order of the fields and build their result in a local object, which reaches the caller only once
 * everything has been read.
 */
#include "AnalyzerRecords.h"

#include <cstdio>
#include <cstring>

namespace kvanalyzer {

bool FieldReader::Byte(std::uint8_t& out) {
    return Bytes(&out, 1);
}

// On failure neither the position nor the output changes. The span is not owned, so the reply must
// outlive the reader.
bool FieldReader::Bytes(std::uint8_t* out, std::size_t n) {
    if (m_left < n)
        return false;
    std::memcpy(out, m_data, n);
    m_data += n;
    m_left -= n;
    return true;
}

bool FieldReader::Text(std::wstring& out) {
    // The search is bounded by the bytes left; a text without its NUL fails rather than running
    // on.
    const void* nul = std::memchr(m_data, 0, m_left);
    if (!nul)
        return false;
    const std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - m_data);
    out.clear();
    // Only printable ASCII is kept, the same in every ANSI code page.
    for (std::size_t i = 0; i < n && i < kMaxTextChars; ++i) {
        const std::uint8_t c = m_data[i];
        // Anything outside 0x20-0x7E becomes a blank, so positions in the text are kept.
        out.push_back(c < 0x20 || c > 0x7E ? L' ' : static_cast<wchar_t>(c));
    }
    // Skips the whole text and its NUL, even where only the first 1023 characters were kept;
    // otherwise the next field would start inside this one.
    m_data += n + 1;
    m_left -= n + 1;
    return true;
}

bool FieldReader::Date(AnalyzerDate& out) {
    std::uint8_t b[7];
    if (!Bytes(b, sizeof b))
        return false;
    // The year is big-endian: 0x07 0xE8 is 2024, stored as 124, and month 3 is stored as 2.
    const int month = b[0], day = b[1], year = (b[2] << 8) | b[3];
    out = AnalyzerDate{};
    // Out-of-range values do not fail the read; they only clear a flag, so the fields behind the
    // date can still be read. The day is checked against 31 whatever the month.
    out.dateValid =
        month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1980 && year <= 2098;
    out.timeValid = b[4] <= 23 && b[5] <= 59 && b[6] <= 59;
    out.month = month - 1;
    out.day = day;
    out.year = year - 1900;
    out.hour = b[4];
    out.minute = b[5];
    out.second = b[6];
    return true;
}

std::wstring FormatAnalyzerDate(const AnalyzerDate& d) {
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month indexes the table below, so its range is checked here even for a date marked
    // valid.
    if (!d.dateValid || d.month < 0 || d.month > 11)
        return {};
    char text[64];
    if (d.timeValid)
        std::snprintf(text, sizeof text, "%02d %s %d %02d:%02d:%02d", d.day, months[d.month],
                      d.year + 1900, d.hour, d.minute, d.second);
    else
        std::snprintf(text, sizeof text, "%02d %s %d", d.day, months[d.month], d.year + 1900);
    return std::wstring(text, text + std::strlen(text));
}

int CompareAnalyzerDates(const AnalyzerDate& a, const AnalyzerDate& b) {
    auto order = [](int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); };
    // Two entries that both lack a valid date are not yet equal: they go on to the time
    // comparison.
    if (a.dateValid != b.dateValid)
        return a.dateValid ? 1 : -1;
    if (a.dateValid) {
        for (int c : {order(a.year, b.year), order(a.month, b.month), order(a.day, b.day)})
            if (c)
                return c;
    }
    if (a.timeValid != b.timeValid)
        return a.timeValid ? 1 : -1;
    if (a.timeValid) {
        for (int c : {order(a.hour, b.hour), order(a.minute, b.minute), order(a.second, b.second)})
            if (c)
                return c;
    }
    return 0;
}

std::wstring FormatTesterId(const std::uint8_t (&id)[6]) {
    char text[16];
    // Two digits per byte, so 0x0A gives "0A" and the text is always 12 characters long.
    std::snprintf(text, sizeof text, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", id[0], id[1], id[2], id[3],
                  id[4], id[5]);
    return std::wstring(text, text + 12);
}

bool ParseSnapshotList(const std::uint8_t* reply, std::size_t length, std::int32_t source,
                       std::vector<SnapshotEntry>& entries) {
    // Four leading bytes and the two-byte count must be there, which is why the count's read below
    // needs no check.
    if (length < 6)
        return false;
    FieldReader r(reply + 4, length - 4);
    std::uint8_t count[2];
    r.Bytes(count, 2);
    const unsigned n = static_cast<unsigned>((count[0] << 8) | count[1]);
    if (n > kMaxSnapshotEntries)
        return false;
    // Collected apart, so that a bad entry halfway leaves the caller's list as it was.
    std::vector<SnapshotEntry> read;
    for (unsigned i = 0; i < n; ++i) {
        std::uint8_t kind = 0;
        SnapshotEntry e;
        if (!r.Byte(kind) || (kind != 1 && kind != 2))
            return false;
        if (!r.Text(e.fileName) || !r.Date(e.date) || !r.Text(e.vehicle) || !r.Text(e.third) ||
            !r.Text(e.notes))
            return false;
        // Entries of kind 2 are left out, but only after their fields are read, since the next
        // entry starts behind them. Their file name may be empty.
        if (kind == 2)
            continue;
        if (e.fileName.empty())
            return false;
        e.source = source;
        e.kind = 1;
        read.push_back(std::move(e));
    }
    entries.insert(entries.end(), std::make_move_iterator(read.begin()),
                   std::make_move_iterator(read.end()));
    return true;
}

bool ParseTesterInfo(const std::uint8_t* data, std::size_t length, TesterInfoRecord& out) {
    if (length < 6)
        return false;
    FieldReader r(data, length);
    TesterInfoRecord t;
    if (!r.Bytes(t.testerId, 6) || !r.Text(t.applicationName) || !r.Text(t.applicationVersion) ||
        !r.Date(t.applicationDate) || !r.Text(t.bootVersion) || !r.Date(t.bootDate) ||
        !r.Text(t.bootName) || !r.Text(t.dvomVersion) || !r.Date(t.dvomDate))
        return false;
    out = std::move(t);
    return true;
}

} // namespace kvanalyzer
