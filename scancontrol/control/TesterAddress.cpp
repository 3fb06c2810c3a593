#include "TesterAddress.h"

namespace scan {
namespace {

int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// One three-character group, or -1.
int group(std::wstring_view g) {
    std::wstring_view digits = g;
    int base = 10;
    if (g.substr(0, 2) == L"0x" || g.substr(0, 2) == L"0X") {
        digits = g.substr(2);
        base = 16;
    } else if (g[0] == L'$' || g[0] == L'x' || g[0] == L'X') {
        digits = g.substr(1);
        base = 16;
    }
    if (digits.empty())
        return -1;
    int value = 0;
    for (wchar_t c : digits) {
        const int d = hexDigit(c);
        if (d < 0 || d >= base)
            return -1;
        value = value * base + d;
    }
    return value < 256 ? value : -1;
}

} // namespace

std::optional<std::uint32_t> ParseTesterAddress(std::wstring_view text) {
    if (text.size() != 15 || text[3] != L'.' || text[7] != L'.' || text[11] != L'.')
        return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int g = group(text.substr(static_cast<std::size_t>(i) * 4, 3));
        if (g < 0)
            return std::nullopt;
        value = value << 8 | static_cast<std::uint32_t>(g);
    }
    return value;
}

} // namespace scan
