// Note streams built byte by byte in the tests: little-endian numbers and
// counted UTF-16LE texts, and the DATE the fixtures carry.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace notebytes {

struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& u16(std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
        return *this;
    }
    Bytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& raw(std::initializer_list<std::uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    Bytes& text(const char* s) { // count, UTF-16LE, 00 00
        const std::uint32_t n = std::uint32_t(std::strlen(s));
        u32(n * 2 + 2);
        for (const char* p = s; *p; ++p)
            u16(static_cast<unsigned char>(*p));
        return u16(0);
    }
};

// 46000.5 as a DATE.
inline constexpr std::initializer_list<std::uint8_t> kDate = {0, 0, 0, 0, 0x10, 0x76, 0xe6, 0x40};

} // namespace notebytes
