// Byte strings and the hex notation the scenario files and the call log use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace j2534sim {

using Bytes = std::vector<uint8_t>;

// "01 0C" -> {0x01, 0x0C}; also accepts runs without blanks ("010C").
std::optional<Bytes> parseHexBytes(std::string_view text);
// Unsigned hex number ("7E8", "0x18DAF110"); nullopt when not hex.
std::optional<uint32_t> parseHex(std::string_view text);
// Unsigned decimal number; nullopt when not decimal.
std::optional<uint32_t> parseDec(std::string_view text);
// "01 0C 1A"
std::string toHex(const uint8_t* data, size_t size);
inline std::string toHex(const Bytes& b) {
    return toHex(b.data(), b.size());
}

// SAE J2012 code text ("P0301", "U0100") <-> its two bytes.
std::optional<uint16_t> parseDtc(std::string_view text);
std::string formatDtc(uint16_t code);

inline void putBe16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void putBe32(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline uint32_t getBe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace j2534sim
