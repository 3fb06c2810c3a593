#include "Bytes.h"

#include <cctype>

namespace j2534sim {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Bytes> parseHexBytes(std::string_view text) {
    Bytes out;
    int pending = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (pending >= 0)
                return std::nullopt; // odd digit count in a group
            continue;
        }
        int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        if (pending < 0) {
            pending = d;
        } else {
            out.push_back(uint8_t(pending * 16 + d));
            pending = -1;
        }
    }
    if (pending >= 0)
        return std::nullopt;
    return out;
}

std::optional<uint32_t> parseHex(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
        int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = v * 16 + uint32_t(d);
    }
    return v;
}

std::optional<uint32_t> parseDec(std::string_view text) {
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFull)
        return std::nullopt;
    return uint32_t(v);
}

std::string toHex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(size * 3);
    for (size_t i = 0; i < size; ++i) {
        if (i)
            s += ' ';
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

std::optional<uint16_t> parseDtc(std::string_view text) {
    if (text.size() != 5)
        return std::nullopt;
    static const char systems[] = "PCBU";
    int sys = -1;
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(text[0])) == systems[i])
            sys = i;
    if (sys < 0 || text[1] < '0' || text[1] > '3')
        return std::nullopt;
    uint32_t v = uint32_t(sys) << 14 | uint32_t(text[1] - '0') << 12;
    for (int i = 2; i < 5; ++i) {
        int d = hexDigit(text[i]);
        if (d < 0)
            return std::nullopt;
        v |= uint32_t(d) << (4 * (4 - i));
    }
    return uint16_t(v);
}

std::string formatDtc(uint16_t code) {
    static const char systems[] = "PCBU";
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s += systems[code >> 14];
    s += char('0' + ((code >> 12) & 3));
    s += digits[(code >> 8) & 15];
    s += digits[(code >> 4) & 15];
    s += digits[code & 15];
    return s;
}

} // namespace j2534sim
