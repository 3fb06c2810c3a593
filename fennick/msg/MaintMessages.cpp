#include "msg/MaintMessages.h"

#include <cstddef>

namespace fennick::msg {

namespace {

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int hexDigit(char c) noexcept {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value token that starts at `at`: up to the next blank, at most
// kMonitorValue characters, hexadecimal digits only and within 32 bits.
bool hexValue(std::string_view text, std::size_t at, std::uint32_t& out) noexcept {
    std::size_t end = at;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    const std::size_t length = end - at;
    if (length == 0 || length > kMonitorValue)
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = at; i < end; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFu)
            return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// Where the tag's value starts in `line`: the tag must start a token and stand
// outside a quoted text, so a description cannot pose as a tag.
std::size_t findTag(std::string_view line, std::string_view tag) noexcept {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || (i > 0 && !isBlank(line[i - 1])))
            continue;
        if (line.substr(i, tag.size()) == tag)
            return i + tag.size();
    }
    return std::string_view::npos;
}

bool readHexTag(std::string_view line, std::string_view tag, std::uint32_t& out) noexcept {
    out = 0;
    const std::size_t at = findTag(line, tag);
    return at != std::string_view::npos && hexValue(line, at, out);
}

// The text after the tag's opening quote up to the next quote.
bool readQuotedTag(std::string_view line, std::string_view tag, std::string& out) {
    out.clear();
    const std::size_t at = findTag(line, tag);
    if (at == std::string_view::npos || at >= line.size() || line[at] != '"')
        return false;
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos)
        return false;
    const std::size_t length = close - at - 1;
    out.assign(line.substr(at + 1, length < kImageText ? length : kImageText));
    return true;
}

VersionEntry parseEntry(std::string_view line) {
    VersionEntry e;
    bool ok = true;
    auto hex = [&](std::string_view tag, std::uint32_t& field) {
        ok = readHexTag(line, tag, field) && ok;
    };
    auto date = [&](std::string_view tag, int& field) {
        std::uint32_t v = 0;
        // A date part beyond any calendar's reach counts as missing.
        const bool got = readHexTag(line, tag, v) && v <= 0xFFFF;
        field = got ? static_cast<int>(v) : 0;
        ok = got && ok;
    };
    hex("OEM:", e.oem);
    hex("PRODUCT:", e.product);
    hex("VERSION:", e.version);
    hex("RELEASE:", e.release);
    date("MONTH:", e.time.month);
    date("DAY:", e.time.day);
    date("YEAR:", e.time.year);
    date("HOUR:", e.time.hour);
    date("MINUTE:", e.time.minute);
    date("SECOND:", e.time.second);
    hex("LANGID:", e.language);
    ok = readQuotedTag(line, "PRODDESC:", e.productDescription) && ok;
    ok = readQuotedTag(line, "VERSDESC:", e.versionDescription) && ok;
    hex("IMAGESIZE:", e.imageSize);
    hex("LOADADDR:", e.loadAddress);
    hex("RELTYPE:", e.releaseType);
    hex("ENGMODE:", e.engineerMode);
    hex("CONFIG:", e.configuration);
    hex("HELPID:", e.helpId);
    e.complete = ok;
    return e;
}

bool readDate(Reader& r, DateTime& out) noexcept {
    std::uint8_t month = 0, day = 0;
    std::uint16_t year = 0;
    if (!r.u8(month) || !r.u8(day) || !r.u16(year))
        return false;
    out.month = month;
    out.day = day;
    out.year = year;
    return true;
}

} // namespace

bool parseCardReport(std::string_view report, CardReport& out) {
    out = CardReport{};
    const std::size_t man = report.find("MAN:");
    if (man == std::string_view::npos)
        return false;
    const std::string_view rest = report.substr(man);
    std::uint32_t code = 0;
    if (hexValue(rest, 4, code)) {
        out.hasManufacturer = true;
        out.manufacturer = code;
    }
    const std::size_t size = rest.find("SIZE:");
    std::uint32_t words = 0;
    // The card size is a count of 16-bit words; twice it must fit a long.
    if (size != std::string_view::npos && hexValue(rest, size + 5, words) && words <= 0x3FFFFFFFu) {
        out.hasSize = true;
        out.sizeBytes = words * 2;
    }
    return true;
}

const char* cardManufacturerName(std::uint32_t code) noexcept {
    switch (code) {
    case 0x01:
        return "AMD";
    case 0x04:
    case 0xB0:
        return "TOSHIBA";
    case 0x1F:
        return "ATMEL";
    case 0x89:
        return "INTEL";
    case 0xBF:
        return "SST";
    default:
        return "UNKNOWN";
    }
}

VersionReportStatus parseVersionReport(std::string_view report, std::vector<VersionEntry>& out) {
    out.clear();
    const std::size_t tag = report.find("COUNT:");
    if (tag == std::string_view::npos)
        return VersionReportStatus::NoCount;
    std::size_t at = tag + 6;
    std::uint64_t count = 0;
    bool digits = false;
    while (at < report.size() && report[at] >= '0' && report[at] <= '9') {
        // Counts beyond the report's lines are caught below; only keep it bounded.
        if (count < 0xFFFFFFFFu)
            count = count * 10 + static_cast<unsigned>(report[at] - '0');
        digits = true;
        ++at;
    }
    if (!digits)
        return VersionReportStatus::NoCount;
    // The rest of the COUNT line belongs to no entry.
    std::size_t lineEnd = report.find('\n', at);
    std::size_t pos = lineEnd == std::string_view::npos ? report.size() : lineEnd + 1;
    while (out.size() < count) {
        // The next line that holds anything but blanks and the prompt.
        std::string_view line;
        while (pos < report.size()) {
            lineEnd = report.find('\n', pos);
            const std::size_t end = lineEnd == std::string_view::npos ? report.size() : lineEnd;
            const std::string_view candidate = report.substr(pos, end - pos);
            pos = end == report.size() ? end : end + 1;
            bool empty = true;
            for (char c : candidate)
                if (!isBlank(c) && c != '>')
                    empty = false;
            if (!empty) {
                line = candidate;
                break;
            }
        }
        if (line.empty())
            return VersionReportStatus::MissingEntry;
        out.push_back(parseEntry(line));
    }
    return VersionReportStatus::Ok;
}

Decode decodeTesterProperties(ByteSpan payload, TesterProperties& out) {
    TesterProperties p;
    Reader r(payload);
    std::uint16_t memory = 0;
    r.u8(p.protocolId);
    r.u8(p.language);
    r.skip(4);
    r.u16(p.deviceType);
    r.u32(p.cardSize);
    r.u8(p.imageCount);
    r.u16(memory);
    readDate(r, p.osDate);
    r.text(kTesterText, p.osDescription);
    r.text(kTesterText, p.osVersion);
    r.u16(p.hardwareId);
    readDate(r, p.ioDate);
    r.skip(6);
    r.u8(p.currentImage);
    if (!r.ok())
        return Decode::Truncated;
    p.memoryBytes = std::uint32_t{memory} * 65536u;
    out = std::move(p);
    return Decode::Ok;
}

Decode decodeTesterOwner(ByteSpan payload, TesterOwner& out) {
    TesterOwner o;
    Reader r(payload);
    r.text(kTesterText, o.destination);
    r.u32(o.serialNumber);
    r.text(kTesterText, o.dealerNumber);
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(o);
    return Decode::Ok;
}

Decode decodeSoftwareImage(ByteSpan reply, VersionEntry& out) {
    VersionEntry e;
    Reader r(reply);
    std::uint16_t w = 0;
    std::uint8_t b = 0;
    auto word = [&](std::uint32_t& field) {
        r.u16(w);
        field = w;
    };
    auto byte = [&](int& field) {
        r.u8(b);
        field = b;
    };
    r.skip(5); // code, status and one byte not interpreted
    word(e.oem);
    word(e.product);
    word(e.version);
    word(e.release);
    byte(e.time.month);
    byte(e.time.day);
    r.u16(w);
    e.time.year = w;
    byte(e.time.hour);
    byte(e.time.minute);
    byte(e.time.second);
    word(e.language);
    r.u32(e.loadAddress);
    r.u32(e.imageSize);
    word(e.releaseType);
    r.skip(2);
    r.u8(b);
    e.engineerMode = b;
    r.u32(e.configuration);
    r.u32(e.helpId);
    r.skip(3); // offsets 43-45
    r.text(kImageText, e.productDescription);
    r.text(kImageText, e.versionDescription);
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(e);
    return Decode::Ok;
}

} // namespace fennick::msg
