/*
 * Reads text tables whose first line holds a record count and one more word, followed by that many
 * records of whitespace-separated items, one record to a line. The three readers share
 * readRecords(), which gets its lines from Lines, checks the number of items and leaves their
 * meaning to a small function for each kind of record. Reading stops at the first bad line and
 * returns its status and number. The other functions tie entries to records, look entries up,
 * clean item text and build file names.
 */
#include "pax1/DefinitionFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pax1 {
namespace {

// The parse functions below index their items without a check of their own; they rely on
// readRecord() having made sure of exactly these counts.
constexpr std::size_t kParItems = 14;
constexpr std::size_t kEnmItems = 3;
constexpr std::size_t kKeyedItems = 2;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// The file cut into lines of items; lines without items are passed over, as
// a reader of whitespace-separated items would.
class Lines {
public:
    // Keeps a view, not a copy: the bytes must outlive this object and the items it hands out.
    Lines(std::string_view bytes, std::size_t maxItem) : m_bytes(bytes), m_maxItem(maxItem) {}

    // The items of the next line that has any; false at the end.
    bool next(std::vector<std::string_view>& items, bool& tooLong) {
        items.clear();
        tooLong = false;
        while (m_at < m_bytes.size()) {
            std::size_t end = m_bytes.find('\n', m_at);
            if (end == std::string_view::npos)
                end = m_bytes.size();
            std::size_t i = m_at;
            // Steps past the newline. After a last line without one this is the size plus 1, which
            // ends the loop as well.
            m_at = end + 1;
            ++m_line;
            while (i < end) {
                while (i < end && isSpace(m_bytes[i]))
                    ++i;
                const std::size_t start = i;
                while (i < end && !isSpace(m_bytes[i]))
                    ++i;
                if (i == start)
                    continue;
                // An overlong item is flagged and left out, so callers must look at tooLong before
                // they count the items.
                if (i - start > m_maxItem)
                    tooLong = true;
                else
                    items.push_back(m_bytes.substr(start, i - start));
            }
            if (!items.empty() || tooLong)
                return true;
        }
        return false;
    }
    std::size_t line() const { return m_line; }

private:
    std::string_view m_bytes;
    std::size_t m_maxItem;
    std::size_t m_at = 0;
    std::size_t m_line = 0;
};

bool parseUnsigned(std::string_view item, unsigned long long limit, unsigned long long& value,
                   int base = 10) {
    // Sixteen digits at most keep v within 64 bits even in base 16, where sixteen f's give exactly
    // 2^64 - 1, so the limit can be tested after the loop.
    if (item.empty() || item.size() > 16)
        return false;
    unsigned long long v = 0;
    for (char c : item) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (v > limit)
        return false;
    value = v;
    return true;
}

bool parseUnsigned16(std::string_view item, unsigned& value) {
    unsigned long long v = 0;
    if (!parseUnsigned(item, 0xFFFF, v))
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

// A whole item as a finite real that fits a 4-byte real.
bool parseReal(std::string_view item, float& value) {
    const std::string text(item);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Refuses an item without a number, one with characters left over such as 1.5x, and the
    // infinities and NaN that strtod accepts.
    if (end == text.c_str() || *end || errno == ERANGE || !std::isfinite(v) ||
        std::fabs(v) > 3.4e38)
        return false;
    value = static_cast<float>(v);
    return true;
}

ReadResult failed(ReadStatus status, std::size_t line) {
    return ReadResult{status, line ? line : 1};
}

// The header: a count within the limits and one word.
ReadResult readHeader(Lines& lines, const ReadLimits& limits, unsigned& count) {
    std::vector<std::string_view> items;
    bool tooLong = false;
    if (!lines.next(items, tooLong))
        return failed(ReadStatus::Short, lines.line());
    if (tooLong)
        return failed(ReadStatus::TooLong, lines.line());
    if (items.size() < 2)
        return failed(ReadStatus::Short, lines.line());
    unsigned long long v = 0;
    // A count of 0 is refused, and so is one above maxCount, which also bounds the memory
    // readRecords() reserves.
    if (items.size() > 2 || !parseUnsigned(items[0], 0xFFFFFFFFull, v) || v < 1 ||
        v > limits.maxCount)
        return failed(ReadStatus::BadFormat, lines.line());
    count = static_cast<unsigned>(v);
    return {};
}

// The next record of exactly `expected` items.
ReadResult readRecord(Lines& lines, std::size_t expected, std::vector<std::string_view>& items) {
    bool tooLong = false;
    if (!lines.next(items, tooLong))
        return failed(ReadStatus::Short, lines.line() + 1);
    if (tooLong)
        return failed(ReadStatus::TooLong, lines.line());
    if (items.size() < expected)
        return failed(ReadStatus::Short, lines.line());
    if (items.size() > expected)
        return failed(ReadStatus::BadFormat, lines.line());
    return {};
}

} // namespace

char parseTypeCode(std::string_view item) {
    static const char kTypes[] = "0246BDEFKLNSTWX";
    // The NUL test matters because strchr would find the terminator of kTypes and match it.
    if (item.size() != 1 || !item[0])
        return 0;
    char c = item[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return std::strchr(kTypes, c) ? c : 0;
}

// Takes the single digit after the first point: "%6.2f" gives 2, "%.12f" gives 1, and "%d" or a
// point at the end gives 0.
int formatDecimalDigit(std::string_view format) {
    const std::size_t dot = format.find('.');
    if (dot == std::string_view::npos || dot + 1 >= format.size())
        return 0;
    const char c = format[dot + 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

namespace {

// The header, then `count` records of `itemCount` items each made into a
// Record by `parse` (false: a bad item).
template <class Record, class Parse>
ReadResult readRecords(std::string_view bytes, const ReadLimits& limits, std::size_t itemCount,
                       std::vector<Record>& out, Parse parse) {
    // Emptied first and filled at the very end, so a bad record leaves `out` empty, not half
    // filled. Lines after the last counted record are not looked at.
    out.clear();
    Lines lines(bytes, limits.maxItem);
    unsigned count = 0;
    if (ReadResult r = readHeader(lines, limits, count); !r)
        return r;
    std::vector<Record> records;
    records.reserve(count);
    std::vector<std::string_view> items;
    for (unsigned n = 0; n < count; ++n) {
        if (ReadResult r = readRecord(lines, itemCount, items); !r)
            return r;
        Record record;
        if (!parse(items, record))
            return failed(ReadStatus::BadFormat, lines.line());
        records.push_back(std::move(record));
    }
    out = std::move(records);
    return {};
}

} // namespace

ReadResult readParFile(std::string_view bytes, const ReadLimits& limits,
                       std::vector<ParRecord>& out) {
    return readRecords(bytes, limits, kParItems, out,
                       [](const std::vector<std::string_view>& items, ParRecord& p) {
                           p.type = parseTypeCode(items[1]);
                           if (!p.type || !parseUnsigned16(items[0], p.number) ||
                               !parseUnsigned16(items[4], p.enumStart) ||
                               !parseUnsigned16(items[5], p.enumCount) ||
                               !parseReal(items[8], p.offset) || !parseReal(items[9], p.scale) ||
                               !parseReal(items[11], p.scaleMinimum) ||
                               !parseReal(items[12], p.scaleRange))
                               return false;
                           p.name = items[2];
                           p.secondName = items[3];
                           p.trueText = items[6];
                           p.falseText = items[7];
                           p.format = items[10];
                           p.units = items[13];
                           return true;
                       });
}

ReadResult readEnmFile(std::string_view bytes, const ReadLimits& limits,
                       std::vector<EnmRecord>& out) {
    const bool signedValues = limits.signedValues;
    return readRecords(
        bytes, limits, kEnmItems, out,
        [signedValues](const std::vector<std::string_view>& items, EnmRecord& e) {
            unsigned long long number = 0, value = 0;
            std::string_view valueItem = items[1];
            // The sign is taken off here because parseUnsigned() refuses it. A lone "-" stays as
            // it is and fails, and so does "-5" without signedValues. The magnitude may reach
            // 0xFFFFFFFF, which a long long holds with either sign.
            const bool negative = signedValues && valueItem.size() > 1 && valueItem[0] == '-';
            if (negative)
                valueItem.remove_prefix(1);
            if (!parseUnsigned(items[0], 0xFFFFFFFFull, number) ||
                !parseUnsigned(valueItem, 0xFFFFFFFFull, value))
                return false;
            e.number = static_cast<unsigned>(number);
            e.value = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
            e.text = items[2];
            return true;
        });
}

ReadResult readKeyedFile(std::string_view bytes, const ReadLimits& limits,
                         std::vector<KeyedText>& out) {
    return readRecords(bytes, limits, kKeyedItems, out,
                       [](const std::vector<std::string_view>& items, KeyedText& k) {
                           unsigned long long key = 0;
                           std::string_view keyItem = items[0];
                           // Keys are hexadecimal with or without the prefix: 0x1F and 1F both
                           // give 31. A bare 0x is left whole and fails at the x.
                           if (keyItem.size() > 2 && keyItem[0] == '0' &&
                               (keyItem[1] == 'x' || keyItem[1] == 'X'))
                               keyItem.remove_prefix(2);
                           if (!parseUnsigned(keyItem, 0xFFFFFFFFull, key, 16))
                               return false;
                           k.key = static_cast<unsigned>(key);
                           k.text = items[1];
                           return true;
                       });
}

// Entries of one number are expected side by side; enumStart becomes the index of the run's first
// entry. For entries numbered 7, 7, 9, record 7 starts at 0 and its count grows by 2, record 9
// starts at 2 and its count grows by 1. If several records share a number, the first one takes the
// entries.
void linkEnumerations(std::vector<ParRecord>& records, const std::vector<EnmRecord>& entries) {
    bool newRun = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ParRecord* owner = nullptr;
        for (ParRecord& p : records)
            if (p.number == entries[i].number) {
                owner = &p;
                break;
            }
        // An entry without a record leaves newRun alone: it is still true from the start of that
        // run, so the next run with an owner sets its enumStart.
        if (!owner)
            continue;
        if (newRun)
            owner->enumStart = static_cast<unsigned>(i);
        ++owner->enumCount;
        if (i + 1 < entries.size())
            newRun = entries[i + 1].number != entries[i].number;
    }
}

// Stored values are whole and the one looked for is a real, hence the tolerance: 2.05 finds 2,
// while 2.5 finds nothing. The first match wins, and the pointer leads into `entries`, so it lasts
// only while that vector is unchanged.
const EnmRecord* findEnumeration(const std::vector<EnmRecord>& entries, unsigned number,
                                 double value) {
    for (const EnmRecord& e : entries) {
        const double ev = static_cast<double>(e.value);
        if (e.number == number && ev > value - 0.1 && ev < value + 0.1)
            return &e;
    }
    return nullptr;
}

std::string cleanText(std::string_view item, bool slashes, OemToAnsi convert) {
    std::string text(item);
    for (char& c : text) {
        if (c == '_')
            c = ' ';
        else if (c == '-' && slashes)
            c = '/';
    }
    if (convert)
        convert(text);
    // Done after the conversion, which would otherwise be applied to the byte put in here as well.
    for (char& c : text)
        if (c == '$')
            c = static_cast<char>(0xB0); // the degree sign of the ANSI code page
    return text;
}

std::string hexFileName(unsigned id, std::string_view extension) {
    // A 32-bit id needs at most eight digits and the NUL, so the name is not cut short. An id of
    // 26 with ".txt" gives "1a.txt".
    char name[16] = {};
    std::snprintf(name, sizeof name, "%x", id);
    return std::string(name) + std::string(extension);
}

} // namespace pax1
